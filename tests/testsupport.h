#ifndef KLIMORA_TESTSUPPORT_H
#define KLIMORA_TESTSUPPORT_H

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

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

} // namespace TestSupport

#define KLIMORA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestSupport::prepareEnvironment();                                                         \
        QApplication app(argc, argv);                                                              \
        TestSupport::pointSettingsToSandbox();                                                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#endif
