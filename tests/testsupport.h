#ifndef KLIMORA_TESTSUPPORT_H
#define KLIMORA_TESTSUPPORT_H

#include "coretestsupport.h"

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

// A virtual X display for one test: its screen, resolution and Xft.dpi.
struct XDisplay
{
    QString screen = QStringLiteral("1280x1024"); // "WIDTHxHEIGHT"
    int dpi = 0;                                  // the server's -dpi; 0: its default (100)
    int xftDpi = 0;                               // Xft.dpi in the X resources; 0: none
};

// True in the child process that runAgainOnXDisplay started.
inline bool isXDisplayChild()
{
    return qEnvironmentVariableIsSet("KLIMORA_XVFB_CHILD");
}

// Runs the current test function (and data row) of `testClass` again in a
// child process on a virtual X display, and fails when it fails there. The
// server runs with -noreset: the program's scale decision connects and
// disconnects just before the toolkit connects, and a server resetting after
// its last client left could not take the toolkit's connection.
inline void runAgainOnXDisplay(const char *testClass, const XDisplay &display)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // QTest::qSkip, not QSKIP: Qt 6's QSKIP warns under -Wpedantic in every
    // test that includes this header.
    if (xvfbRun.isEmpty())
        return QTest::qSkip("xvfb-run is not installed", __FILE__, __LINE__);
    if (display.xftDpi > 0 && QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        return QTest::qSkip("xprop is not installed", __FILE__, __LINE__);
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    QString passed = QStringLiteral("PASS   : %1::").arg(QString::fromLatin1(testClass)) + function;
    if (QTest::currentDataTag()) {
        const QString tag = QString::fromLocal8Bit(QTest::currentDataTag());
        function += QLatin1Char(':') + tag;
        passed += QLatin1Char('(') + tag + QLatin1Char(')');
    } else {
        passed += QStringLiteral("()");
    }
    QString server = QStringLiteral("-screen 0 %1x24 -noreset").arg(display.screen);
    if (display.dpi > 0)
        server += QStringLiteral(" -dpi %1").arg(display.dpi);
    // xprop sets the resources as xrdb would, before the test starts.
    const QString command =
        display.xftDpi > 0
            ? QStringLiteral("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "
                             "'Xft.dpi:\t%1' && exec \"$0\" \"$@\"")
                  .arg(display.xftDpi)
            : QStringLiteral("exec \"$0\" \"$@\"");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KLIMORA_XVFB_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun,
                {QStringLiteral("-a"), QStringLiteral("-s"), server, QStringLiteral("sh"),
                 QStringLiteral("-c"), command, QCoreApplication::applicationFilePath(), function});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    QVERIFY2(output.contains(passed.toLocal8Bit()), output.constData());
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
