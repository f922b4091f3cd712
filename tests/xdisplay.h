#ifndef KLIMORA_XDISPLAY_H
#define KLIMORA_XDISPLAY_H

// Test rows that need a real X server run again in a child process on a
// virtual display. A program starts one server per display configuration and
// keeps it until it ends; a child runs every row of a function that needs
// the same configuration, so a row costs neither a server nor a process of
// its own.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>

namespace TestSupport {

// A virtual X display for one test: its screen, resolution and Xft.dpi.
struct XDisplay
{
    QString screen = QStringLiteral("1280x1024"); // "WIDTHxHEIGHT"
    int dpi = 0;                                  // the server's -dpi; 0: its default (100)
    int xftDpi = 0;                               // Xft.dpi in the X resources; 0: none

    QString key() const { return QStringLiteral("%1/%2/%3").arg(screen).arg(dpi).arg(xftDpi); }
};

// True in a child process that runAgainOnXDisplay started.
inline bool isXDisplayChild()
{
    return qEnvironmentVariableIsSet("KLIMORA_XVFB_CHILD");
}

namespace XDisplayDetail {

// One Xvfb, kept for the whole program. It runs below a shell that waits
// on our pipe, so the server ends with this process even when it crashes.
// -noreset: the program's scale decision connects and disconnects just
// before the toolkit connects, and a server resetting after its last client
// left could not take the toolkit's connection.
class Server
{
public:
    QString start(const XDisplay &display)
    {
        QStringList args{
            QStringLiteral("-c"),        QStringLiteral("Xvfb \"$@\" & read line; kill $!; wait"),
            QStringLiteral("sh"),        QStringLiteral("-displayfd"),
            QStringLiteral("1"),         QStringLiteral("-screen"),
            QStringLiteral("0"),         display.screen + QStringLiteral("x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset")};
        if (display.dpi > 0)
            args << QStringLiteral("-dpi") << QString::number(display.dpi);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("sh"), args);
        QString said;
        QElapsedTimer clock;
        clock.start();
        while (name.isEmpty() && process.state() != QProcess::NotRunning &&
               clock.elapsed() < 20000) {
            if (!process.canReadLine() && !process.waitForReadyRead(200))
                continue;
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            bool number = false;
            line.toInt(&number);
            if (number)
                name = QLatin1Char(':') + line;
            else
                said += line + QLatin1Char('\n');
        }
        if (name.isEmpty())
            return QStringLiteral("Xvfb did not start: ") + said;
        // The resources as xrdb would set them, before any client reads them.
        if (display.xftDpi > 0) {
            QProcess xprop;
            xprop.setProcessEnvironment(environment());
            xprop.setProcessChannelMode(QProcess::MergedChannels);
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("-f"),
                         QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"),
                         QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
                         QStringLiteral("Xft.dpi:\t%1").arg(display.xftDpi)});
            if (!xprop.waitForFinished(20000) || xprop.exitCode() != 0)
                return QStringLiteral("xprop failed: ") + QString::fromLocal8Bit(xprop.readAll());
        }
        return QString();
    }

    ~Server()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(1000);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        return env;
    }

private:
    QProcess process;
    QString name;
};

// What a child printed, and which rows of which function it was given.
struct Run
{
    QString function;
    QString key;
    QStringList output;
    bool clean = false; // ended normally, as its rows' results say
};

struct State
{
    QTemporaryDir dir;
    std::map<QString, std::unique_ptr<Server>> servers; // by XDisplay::key
    std::vector<Run> runs;
    int plans = 0;
};

inline State *&statePointer()
{
    static State *s = nullptr;
    return s;
}

inline State &state()
{
    State *&s = statePointer();
    if (!s) {
        s = new State;
        // Servers and files go with the application object, while the
        // process still has all it needs to wait for the servers.
        qAddPostRoutine([] {
            delete statePointer();
            statePointer() = nullptr;
        });
    }
    return *s;
}

inline bool isResultLine(const QString &line)
{
    static const char *const kinds[] = {"PASS   :", "FAIL!  :", "SKIP   :", "XFAIL  :", "XPASS  :",
                                        "BPASS  :", "BFAIL  :", "BXPASS :", "BXFAIL :"};
    for (const char *kind : kinds)
        if (line.startsWith(QLatin1String(kind)))
            return true;
    return false;
}

// The lines a row printed, up to and with its result and where it failed;
// empty when the run has no result for it.
inline QStringList rowLines(const Run &run, const QString &resultName)
{
    QStringList lines;
    for (int i = 0; i < run.output.size(); ++i) {
        const QString &line = run.output.at(i);
        if (!isResultLine(line)) {
            lines << line;
            continue;
        }
        if (line.mid(9).startsWith(resultName)) {
            // With what Qt Test indents below it: compared values, location.
            lines << line;
            while (++i < run.output.size() && run.output.at(i).startsWith(QLatin1String("   ")))
                lines << run.output.at(i);
            return lines;
        }
        lines.clear();
    }
    return QStringList();
}

// What follows the last result: the summary and any sanitizer report at exit.
inline QString epilogue(const Run &run)
{
    int last = run.output.size();
    while (last > 0 && !isResultLine(run.output.at(last - 1)))
        --last;
    return run.output.mid(last).join(QLatin1Char('\n'));
}

inline void runChild(const char *testClass, const QString &function, const XDisplay &display,
                     const QStringList &rows, const QString &planFile)
{
    State &s = state();
    std::unique_ptr<Server> &server = s.servers[display.key()];
    Run run{function, display.key(), {}, false};
    if (!server) {
        server = std::make_unique<Server>();
        const QString error = server->start(display);
        if (!error.isEmpty()) {
            server.reset();
            run.output << QStringLiteral("FAIL!  : %1::%2 %3")
                              .arg(QString::fromLatin1(testClass), function, error);
            s.runs.push_back(run);
            return;
        }
    }
    QProcess child;
    QProcessEnvironment env = server->environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KLIMORA_XVFB_CHILD"), display.key());
    env.insert(QStringLiteral("KLIMORA_XVFB_PLAN"), planFile);
    // Windows without the GL driver, as the program draws them
    // (prepareWindowSurfaces); the toolkit would otherwise load Mesa for
    // the first window.
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), rows);
    const bool finished = child.waitForFinished(300000);
    if (!finished)
        child.kill();
    child.waitForFinished(5000);
    run.output = QString::fromLocal8Bit(child.readAll()).split(QLatin1Char('\n'));
    if (!finished)
        run.output << QStringLiteral("(the child did not finish within 300 s)");
    // Qt Test's exit code counts the failed rows; anything else (a sanitizer
    // report at exit, a crash) concerns every row of the child.
    int failed = 0;
    for (const QString &line : run.output)
        if (line.startsWith(QLatin1String("FAIL!  :")) ||
            line.startsWith(QLatin1String("XPASS  :")))
            ++failed;
    run.clean = finished && child.exitStatus() == QProcess::NormalExit &&
                child.exitCode() == qMin(failed, 127);
    s.runs.push_back(run);
}

// The rows of `function` that earlier children skipped because they need the
// display `key`, as "function:tag".
inline QStringList plannedRows(const QString &function, const QString &key)
{
    QStringList rows;
    const QDir dir(state().dir.path());
    for (const QString &name : dir.entryList({QStringLiteral("plan-*")}, QDir::Files)) {
        QFile plan(dir.filePath(name));
        if (!plan.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : plan.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 3 && QString::fromUtf8(fields.at(0)) == key &&
                QString::fromUtf8(fields.at(1)) == function)
                rows << function + QLatin1Char(':') + QString::fromUtf8(fields.at(2));
        }
    }
    rows.removeDuplicates();
    return rows;
}

} // namespace XDisplayDetail

// Runs the current test row of `testClass` again in a child process on a
// virtual X display, and fails when it fails there. The first row of a
// function that asks starts a child with the whole function; rows that need
// another display skip there (see runsOnXDisplay), and a later child runs
// them together.
inline void runAgainOnXDisplay(const char *testClass, const XDisplay &display)
{
    using namespace XDisplayDetail;
    if (isXDisplayChild())
        return QTest::qFail("already on a virtual display", __FILE__, __LINE__);
    // QTest::qSkip, not QSKIP: Qt 6's QSKIP warns under -Wpedantic in every
    // test that includes this header.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return QTest::qSkip("Xvfb is not installed", __FILE__, __LINE__);
    if (display.xftDpi > 0 && QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        return QTest::qSkip("xprop is not installed", __FILE__, __LINE__);

    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const char *tag = QTest::currentDataTag();
    const QString row = tag ? function + QLatin1Char(':') + QString::fromLocal8Bit(tag) : function;
    const QString resultName = QStringLiteral("%1::%2(%3)")
                                   .arg(QString::fromLatin1(testClass), function,
                                        tag ? QString::fromLocal8Bit(tag) : QString());
    State &s = state();
    const auto find = [&]() -> const Run * {
        for (const Run &run : s.runs)
            if (run.function == function && run.key == display.key() &&
                !rowLines(run, resultName).isEmpty())
                return &run;
        return nullptr;
    };

    const Run *run = find();
    if (!run) {
        bool asked = false;
        for (const Run &r : s.runs)
            asked = asked || r.function == function;
        QStringList rows = asked ? plannedRows(function, display.key()) : QStringList{function};
        if (!rows.contains(row) && !rows.contains(function))
            rows << row;
        const QString plan = s.dir.filePath(QStringLiteral("plan-%1").arg(++s.plans));
        runChild(testClass, function, display, rows, plan);
        run = find();
    }
    if (!run) {
        const Run &last = s.runs.back();
        QFAIL(qPrintable(QStringLiteral("no result from the child on the virtual display %1:\n")
                             .arg(display.key()) +
                         last.output.join(QLatin1Char('\n'))));
    }
    const QStringList lines = rowLines(*run, resultName);
    const QString where = QStringLiteral("on the virtual display %1:\n").arg(display.key());
    const bool passed = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line.startsWith(QLatin1String("PASS   : ") + resultName);
    });
    if (!passed)
        QFAIL(qPrintable(where + lines.join(QLatin1Char('\n'))));
    if (!run->clean)
        QFAIL(qPrintable(where + QStringLiteral("the child failed after the row passed:\n") +
                         epilogue(*run)));
}

// For rows that each name their display: true in the child started for this
// display, where the row is to run. In a child for another display the row
// is skipped and noted, so the parent can give it a child of its own. In the
// parent the row runs in a child (runAgainOnXDisplay) and the answer is false.
inline bool runsOnXDisplay(const char *testClass, const XDisplay &display)
{
    if (!isXDisplayChild()) {
        runAgainOnXDisplay(testClass, display);
        return false;
    }
    if (qgetenv("KLIMORA_XVFB_CHILD") == display.key().toLocal8Bit())
        return true;
    QFile plan(QFile::decodeName(qgetenv("KLIMORA_XVFB_PLAN")));
    if (plan.open(QIODevice::Append)) {
        const char *tag = QTest::currentDataTag();
        plan.write(display.key().toUtf8() + '\t' + QTest::currentTestFunction() + '\t' +
                   QByteArray(tag ? tag : "") + '\n');
    }
    QTest::qSkip("runs in the child for its own display", __FILE__, __LINE__);
    return false;
}

} // namespace TestSupport

#endif
