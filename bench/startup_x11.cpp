// Start-up as a user sees it: from starting the process until its windows
// have settled on a real X server, for the program (main and simulation
// window) against a bare 512 x 672 raster window started the same way, and
// against the same window showing one label (what any window with text pays
// for fonts).
//
// usage: startup_x11 [RUNS [PROGRAM BARE]]
//
// The tool starts its own Xvfb and watches the root window. A client's
// windows count as settled at the last DAMAGE report on them once none has
// come for 200 ms: the last frame the user waits for. The first report is
// printed too; the X server sends one itself when a just-mapped window is
// resized, before the client painted anything. No sleeps in the timing, no
// polling of the clients. Runs interleave the three clients, first one
// rotating; medians and interquartile ranges are compared, and the peak
// resident memory of each run is taken from the kernel when it ends. Every
// run starts with an empty settings folder. Prints figures only; it fails
// only when a run shows no windows.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string ownDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

// Xvfb on a display it picks itself; returns the display name.
std::string startXvfb(pid_t *server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    *server = fork();
    if (*server == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    // A window may vanish between its CreateNotify and our request on it.
    return 0;
}

struct Times
{
    double firstDamage = -1;
    double settled = -1;
    long peakKiB = -1;
};

// Quiet this long after a damage report: the windows have settled.
constexpr auto Quiet = std::chrono::milliseconds(200);

class Watcher
{
public:
    Watcher(Display *display, int damageEvent) : dpy(display), damageBase(damageEvent)
    {
        root = DefaultRootWindow(dpy);
        XSelectInput(dpy, root, SubstructureNotifyMask);
        XSync(dpy, False);
    }

    // Starts `path` with `args` and waits until `expected` of its top-level
    // windows are mapped and drawn and no damage came for Quiet; -1 figures
    // when that does not happen within 30 s.
    Times run(const std::string &path, const std::vector<std::string> &args, int expected,
              const std::vector<std::string> &env)
    {
        windows.clear();
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            for (const std::string &e : env)
                putenv(const_cast<char *>(e.c_str()));
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char *> argv{const_cast<char *>(path.c_str())};
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }

        Times result;
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        bool drawnAll = false;
        Clock::time_point firstAt{}, lastAt{};
        for (;;) {
            const Clock::time_point until =
                drawnAll ? std::min(deadline, lastAt + Quiet) : deadline;
            if (!waitForEvent(until)) {
                if (drawnAll && Clock::now() < deadline) {
                    result.firstDamage = millisSince(start, firstAt);
                    result.settled = millisSince(start, lastAt);
                }
                break;
            }
            XEvent event;
            XNextEvent(dpy, &event);
            if (!handle(event))
                continue;
            int drawn = 0;
            bool first = true;
            for (const auto &w : windows) {
                if (!w.second.mapped || !w.second.drawn)
                    continue;
                ++drawn;
                if (first || w.second.firstAt < firstAt)
                    firstAt = w.second.firstAt;
                lastAt = first ? w.second.lastAt : std::max(lastAt, w.second.lastAt);
                first = false;
            }
            drawnAll = drawn >= expected;
        }

        kill(child, SIGKILL);
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child)
            result.peakKiB = usage.ru_maxrss;
        waitUntilGone();
        return result;
    }

private:
    struct Window_
    {
        bool mapped = false;
        bool drawn = false;
        Clock::time_point firstAt, lastAt;
    };

    bool waitForEvent(Clock::time_point until)
    {
        while (!XPending(dpy)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, int(left.count()) + 1);
        }
        return true;
    }

    // True when a mapped window got damage.
    bool handle(const XEvent &event)
    {
        const Clock::time_point now = Clock::now();
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            windows[event.xcreatewindow.window] = Window_();
            // Every frame, not only the first: the last one is what counts.
            XDamageCreate(dpy, event.xcreatewindow.window, XDamageReportRawRectangles);
            XFlush(dpy);
        } else if (event.type == MapNotify) {
            auto it = windows.find(event.xmap.window);
            if (it != windows.end())
                it->second.mapped = true;
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        } else if (event.type == damageBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            auto it = windows.find(damage.drawable);
            if (it != windows.end() && it->second.mapped) {
                if (!it->second.drawn)
                    it->second.firstAt = now;
                it->second.drawn = true;
                it->second.lastAt = now;
                return true;
            }
        }
        return false;
    }

    // The next run must not see this one's windows.
    void waitUntilGone()
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (!windows.empty() && waitForEvent(deadline)) {
            XEvent event;
            XNextEvent(dpy, &event);
            handle(event);
        }
    }

    Display *dpy;
    int damageBase;
    Window root;
    std::map<Window, Window_> windows;
};

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t below = size_t(at);
    const double above = below + 1 < v.size() ? v[below + 1] : v[below];
    return v[below] + (at - double(below)) * (above - v[below]);
}

double median(const std::vector<double> &v)
{
    return quantile(v, 0.5);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string dir = ownDirectory();
    const std::string program = argc > 3 ? argv[2] : dir + "/../Klimora-Vuvir";
    const std::string bare = argc > 3 ? argv[3] : dir + "/bare_window";

    char sandboxTemplate[] = "/tmp/klimora-startup-XXXXXX";
    const char *sandbox = mkdtemp(sandboxTemplate);
    if (!sandbox) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string root(sandbox);

    pid_t server = 0;
    const std::string displayName = startXvfb(&server);
    Display *dpy = displayName.empty() ? nullptr : XOpenDisplay(displayName.c_str());
    int damageEvent = 0, damageError = 0;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_x11: no X server with the DAMAGE extension (Xvfb needed)\n");
        if (server > 0)
            kill(server, SIGTERM);
        std::filesystem::remove_all(root);
        return 2;
    }
    XSetErrorHandler(ignoreErrors);

    // An empty settings folder: the program never writes one, as it is killed.
    const std::vector<std::string> env = {
        "DISPLAY=" + displayName,
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + root,
        "XDG_CONFIG_HOME=" + root + "/config",
        "XDG_RUNTIME_DIR=" + root,
    };

    // The bare windows as raster windows, as the program's are: without the
    // GL driver that the toolkit loads for a bare window's first window.
    std::vector<std::string> rasterEnv = env;
    rasterEnv.push_back("QT_XCB_GL_INTEGRATION=none");

    enum Client
    {
        Program,
        Bare,
        BareLabel
    };
    struct Figures
    {
        std::vector<double> first, settled, peakMiB;
    } figures[3];
    const char *names[3] = {"program", "bare window", "bare window with a label"};

    Watcher watcher(dpy, damageEvent);
    bool failed = false;
    auto once = [&](Client client, bool keep) {
        const Times t = client == Program ? watcher.run(program, {}, 2, env)
                        : client == Bare  ? watcher.run(bare, {}, 1, rasterEnv)
                                          : watcher.run(bare, {"--label"}, 1, rasterEnv);
        if (t.settled < 0) {
            std::fprintf(stderr, "startup_x11: %s showed no windows\n", names[client]);
            failed = true;
            return;
        }
        if (!keep)
            return;
        figures[client].first.push_back(t.firstDamage);
        figures[client].settled.push_back(t.settled);
        figures[client].peakMiB.push_back(t.peakKiB / 1024.0);
    };
    for (Client c : {Program, Bare, BareLabel})
        once(c, false); // warm the file cache for all
    for (int i = 0; i < runs && !failed; ++i) {
        // Rotate which goes first, so none always follows another.
        for (int k = 0; k < 3; ++k)
            once(Client((i + k) % 3), true);
    }

    XCloseDisplay(dpy);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::filesystem::remove_all(root);
    if (failed)
        return 2;

    const auto row = [&](const char *what, std::vector<double> Figures::*series, const char *unit) {
        std::printf("  %s:\n", what);
        for (int c = 0; c < 3; ++c) {
            const std::vector<double> &v = figures[c].*series;
            std::printf("    %-26s %7.1f %s (IQR %.1f to %.1f)", names[c], median(v), unit,
                        quantile(v, 0.25), quantile(v, 0.75));
            if (c > 0)
                std::printf(", program %.2fx", median(figures[Program].*series) / median(v));
            std::printf("\n");
        }
    };
    std::printf("startup under Xvfb, %d interleaved runs of each, medians:\n", runs);
    row("settled (last frame, then 200 ms without damage)", &Figures::settled, "ms");
    row("first damage", &Figures::first, "ms");
    row("peak resident memory", &Figures::peakMiB, "MiB");
    const double timeRatio = median(figures[Program].settled) / median(figures[Bare].settled);
    const double memoryRatio = median(figures[Program].peakMiB) / median(figures[Bare].peakMiB);
    std::printf("  goal, settled at most 1.7x the bare window: %.2fx, %s\n", timeRatio,
                timeRatio <= 1.7 ? "met" : "MISSED");
    std::printf("  goal, memory at most 1.38x the bare window: %.2fx, %s\n", memoryRatio,
                memoryRatio <= 1.38 ? "met" : "MISSED");
    return 0;
}
