#ifndef KLIMORA_TESTSUPPORT_H
#define KLIMORA_TESTSUPPORT_H

#include "app/toolkitcompat.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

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

// The one object of that name below `root`; null when there is none or more.
template <typename T = QObject> T *uniqueChild(QObject *root, const QString &name)
{
    const QList<T *> found = root->findChildren<T *>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

inline QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// Where a widget sits in a grid layout below `root`: x = column, y = row,
// width = column span, height = row span; null when it is not in that grid.
inline QRect gridCell(QObject *root, const QString &layout, const QString &widget,
                      Qt::Alignment *alignment = nullptr)
{
    auto *grid = root->findChild<QGridLayout *>(layout);
    auto *w = root->findChild<QWidget *>(widget);
    const int index = grid && w ? grid->indexOf(w) : -1;
    if (index < 0)
        return QRect();
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (alignment)
        *alignment = grid->itemAt(index)->alignment();
    return QRect(column, row, columnSpan, rowSpan);
}

// Data rows (name, className) for checking the class of each named child.
template <std::size_t N> void addClassRows(const char *(&table)[N][2])
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

struct GridRow
{
    const char *layout, *widget;
    int row, column, rowSpan, columnSpan;
};

// Data rows (layout, widget, cell) in the form `gridCell` answers.
template <std::size_t N> void addGridCellRows(const GridRow (&table)[N])
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QRect>("cell");
    for (const GridRow &r : table)
        QTest::newRow(r.widget) << QString::fromLatin1(r.layout) << QString::fromLatin1(r.widget)
                                << QRect(r.column, r.row, r.columnSpan, r.rowSpan);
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

} // namespace TestSupport

#define KLIMORA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestSupport::prepareEnvironment();                                                         \
        QApplication app(argc, argv);                                                              \
        matchQt5LineHeights();                                                                     \
        TestSupport::pointSettingsToSandbox();                                                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#endif
