// Start-up cost of the program against a bare toolkit window.
//
// Without arguments this is the driver: it starts itself several times as
// "app" (the main window built as the entry point does, shown with the
// simulation window, settings restored from an empty store) and as "bare"
// (one empty 512 x 672 main window). Each child quits once its windows have
// painted their first frame. The driver prints the median wall time and the
// peak resident memory of both. It fails nothing: the offscreen platform
// leaves out the X server, so the start-up a user sees is measured by
// startup_x11.
//
// "bench_startup stages" runs the program's start in steps instead, each
// timed in the child from the driver's fork: the application object, the
// first font, the main form alone on a bare window (with the time until each
// next object it adds, summed per class), the simulation form alone, then the
// main window as the entry point builds it (its forms built once already),
// shown with its settings, until both windows have painted. The steps are
// not the program's order, so their sum is not its start-up; they say where
// the time of each part goes.
#include "app/mainwindow.h"
#include "app/toolkitcompat.h"
#include "simulation/simulationclass.h"
#include "ui_MainDialog.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Quits the application once every watched window has been painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::vector<QWidget *> windows) : pending(std::move(windows))
    {
        for (QWidget *w : pending)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            pending.erase(std::remove(pending.begin(), pending.end(), watched), pending.end());
            if (pending.empty())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QWidget *> pending;
};

int runApp(int argc, char **argv)
{
    prepareWindowSurfaces();
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    window.readSettings();
    window.setFocus();
    std::vector<QWidget *> watched{&window};
    if (window.simulationWindow()->isVisible())
        watched.push_back(window.simulationWindow());
    FirstPaint done(watched);
    return app.exec();
}

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The time from each object a form adds until the next, per class: what
// building that object and setting its properties took. The class is read
// when the next object comes, as the object is still in its base class's
// constructor when it is added.
class BuildTimeline : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            close();
            current = static_cast<QChildEvent *>(event)->child();
            since = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }
    void close()
    {
        if (since != Clock::time_point())
            perClass[current ? QString::fromLatin1(current->metaObject()->className())
                             : QStringLiteral("(deleted)")] += millisSince(since);
        since = Clock::time_point();
    }
    QMap<QString, double> perClass;

private:
    QPointer<QObject> current;
    Clock::time_point since;
};

// One line per step, "name milliseconds", on standard output.
int runStages(int argc, char **argv, Clock::time_point forked)
{
    std::vector<std::pair<std::string, double>> steps;
    // With BENCH_STAGES_TRACE set, each step is also named on standard error
    // as it ends, between what LD_DEBUG or QT_DEBUG_PLUGINS print there.
    const bool trace = qEnvironmentVariableIsSet("BENCH_STAGES_TRACE");
    const auto step = [&](const char *name) {
        steps.emplace_back(name, millisSince(forked));
        if (trace)
            std::fprintf(stderr, "--- step %s\n", name);
    };
    step("main");
    prepareWindowSurfaces();
    QApplication app(argc, argv);
    step("application");
    QFontMetrics(QApplication::font()).height();
    step("font");
    // The window icon, read as the form reads it: the first picture makes the
    // toolkit load its image-format plug-ins.
    QIcon(QStringLiteral(":/res/resources/SD.png")).pixmap(16);
    step("first picture");
    BuildTimeline timeline;
    {
        QMainWindow bare;
        Ui_MainDialog form;
        app.installEventFilter(&timeline);
        form.setupUi(&bare);
        timeline.close();
        app.removeEventFilter(&timeline);
        step("main form");
        form.retranslateUi(&bare);
        step("main form texts again");
    }
    {
        // The same form once more: what is left once the code it runs has
        // been loaded, bound and touched.
        QMainWindow bare;
        Ui_MainDialog form;
        form.setupUi(&bare);
        step("main form, a second one");
    }
    {
        QDialog bare;
        Ui_SimulationDialog form;
        form.setupUi(&bare);
        step("simulation form");
    }
    {
        // What the menu icons cost when read whole, as the form once did.
        QIcon icons[9];
        const char *names[] = {"open",   "save", "saveas", "print", "exportpdf",
                               "export", "exit", "help",   "about"};
        for (int i = 0; i < 9; ++i)
            icons[i].addFile(QStringLiteral(":/res/resources/%1.png").arg(QLatin1String(names[i])));
        step("menu icons read whole");
    }
    MainWindow window;
    step("main window");
    window.show();
    window.readSettings();
    window.setFocus();
    step("shown");
    std::vector<QWidget *> watched{&window};
    if (window.simulationWindow()->isVisible())
        watched.push_back(window.simulationWindow());
    FirstPaint done(watched);
    const int result = app.exec();
    step("painted");
    for (const auto &s : steps)
        std::printf("%s\t%.3f\n", s.first.c_str(), s.second);
    for (auto it = timeline.perClass.cbegin(); it != timeline.perClass.cend(); ++it)
        std::printf("class %s\t%.3f\n", qPrintable(it.key()), it.value());
    return result;
}

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(512, 672);
    window.show();
    FirstPaint done({&window});
    return app.exec();
}

struct Run
{
    double millis;
    long maxRssKb;
};

Run runChild(const char *self, const char *mode)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, mode, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s run failed (status %d)\n", mode, status);
        std::exit(2);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the stages child and reads its lines: step -> milliseconds.
std::vector<std::pair<std::string, double>> runStagesChild(const char *self)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    const auto forked = Clock::now();
    const std::string stamp = std::to_string(forked.time_since_epoch().count());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "stages", stamp.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "stages run failed (status %d)\n", status);
        std::exit(2);
    }
    std::vector<std::pair<std::string, double>> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end - from);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            lines.emplace_back(line.substr(0, tab), std::atof(line.c_str() + tab + 1));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

int stages(const char *self, int runs)
{
    runStagesChild(self); // warm the file cache
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> values;
    for (int i = 0; i < runs; ++i) {
        for (const auto &line : runStagesChild(self)) {
            if (!values.count(line.first))
                order.push_back(line.first);
            values[line.first].push_back(line.second);
        }
    }
    std::printf("median of %d runs, milliseconds from fork (steps) or spent (classes):\n", runs);
    double previous = 0;
    for (const std::string &name : order) {
        const double value = median(values[name]);
        if (name.rfind("class ", 0) == 0) {
            if (value >= 0.05)
                std::printf("  %-34s %7.2f\n", name.c_str(), value);
            continue;
        }
        std::printf("%-36s %7.2f  (+%.2f)\n", name.c_str(), value, value - previous);
        previous = value;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "app") == 0)
        return runApp(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return runBare(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "stages") == 0) {
        const Clock::time_point forked{Clock::duration(std::atoll(argv[2]))};
        int childArgc = 1;
        return runStages(childArgc, argv, forked);
    }

    // An empty settings store, never the user's own.
    QTemporaryDir sandbox;
    const QByteArray root = QFile::encodeName(sandbox.path());
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const int runs = 15;
    if (argc > 1 && std::strcmp(argv[1], "stages") == 0)
        return stages(argv[0], runs);
    std::vector<double> appTime, bareTime;
    std::vector<long> appRss, bareRss;
    runChild(argv[0], "bare"); // warm the file cache for both
    runChild(argv[0], "app");
    for (int i = 0; i < runs; ++i) {
        QDir(sandbox.path() + QStringLiteral("/config")).removeRecursively();
        const Run app = runChild(argv[0], "app");
        const Run bare = runChild(argv[0], "bare");
        appTime.push_back(app.millis);
        appRss.push_back(app.maxRssKb);
        bareTime.push_back(bare.millis);
        bareRss.push_back(bare.maxRssKb);
    }
    const double timeRatio = median(appTime) / median(bareTime);
    const double rssRatio = double(median(appRss)) / double(median(bareRss));
    std::printf("startup: program %.1f ms, bare window %.1f ms, ratio %.2f (median of %d)\n",
                median(appTime), median(bareTime), timeRatio, runs);
    std::printf("startup: peak RSS program %ld kB, bare window %ld kB, ratio %.2f\n",
                median(appRss), median(bareRss), rssRatio);
    return 0;
}
