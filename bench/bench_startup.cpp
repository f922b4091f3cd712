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
#include "app/mainwindow.h"
#include "app/toolkitcompat.h"
#include "simulation/simulationclass.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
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

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "app") == 0)
        return runApp(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return runBare(argc, argv);

    // An empty settings store, never the user's own.
    QTemporaryDir sandbox;
    const QByteArray root = QFile::encodeName(sandbox.path());
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const int runs = 15;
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
