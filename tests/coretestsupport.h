#ifndef KLIMORA_CORETESTSUPPORT_H
#define KLIMORA_CORETESTSUPPORT_H

// What every test needs, without a widget: tests of the plain code start no
// widget application and include only this.

#include "params/parameterset.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// Points home, configuration and the settings store into a fresh temporary
// folder before the application object exists, so no test can reach the
// real user's files, whether it runs under CTest or by hand.
inline QTemporaryDir &sandbox()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/klimora-test-XXXXXX"));
    return dir;
}

inline void prepareEnvironment()
{
    const QString root = sandbox().path();
    for (const char *sub : {"home", "config", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void pointSettingsToSandbox()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       sandbox().path() + QStringLiteral("/config"));
}

inline QString settingsFile()
{
    return sandbox().path() + QStringLiteral("/config/Veltrix GmbH/Klimora.ini");
}

// As root every folder is writable; these run as another user who may write
// what is writable for all but create nothing in a read-only folder.
// 1 when the job succeeded, 0 when it failed, -1 when it could not run.
inline int runAsOtherUser(const std::function<bool()> &job)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(job() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status) == 0 ? 1 : 0;
}

// Mounts made from now on are this process's own: none reaches the machine,
// and none of the machine's reaches here. Empty when entered, else why not.
inline QString enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own here (unshare: %1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private here (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// A tiny tmpfs of its own, to meet a full or read-only file system for
// real. Mounting needs root and a machine that allows it; `error()` says why
// not, and the caller skips.
class ScratchFileSystem
{
public:
    explicit ScratchFileSystem(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (!dir.isValid())
            reason = QStringLiteral("no temporary folder");
        else if (::mount("klimora-test", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                         options.constData()) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        else
            mounted = true;
    }
    ~ScratchFileSystem()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    ScratchFileSystem(const ScratchFileSystem &) = delete;
    ScratchFileSystem &operator=(const ScratchFileSystem &) = delete;

    bool isMounted() const { return mounted; }
    QString error() const
    {
        return QStringLiteral("mounting a small tmpfs is not allowed here (%1)").arg(reason);
    }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    // Takes every free block, so the next byte written anywhere fails.
    bool fill()
    {
        QFile filler(dir.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {
        }
        return true;
    }

    bool remountReadOnly()
    {
        return ::mount("klimora-test", QFile::encodeName(dir.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir dir;
    QString reason;
    bool mounted = false;
};

// The default record for another device: name and place as given.
inline ParameterSet device(const char *name, const char *place)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, QString::fromLatin1(name), Record::NameWidth);
    copyLatin1(record.place, QString::fromLatin1(place), Record::PlaceWidth);
    return record;
}

} // namespace TestSupport

#define KLIMORA_CORE_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestSupport::prepareEnvironment();                                                         \
        QCoreApplication app(argc, argv);                                                          \
        TestSupport::pointSettingsToSandbox();                                                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#endif
