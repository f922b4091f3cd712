// Start-up as a user sees it: from starting the process until its windows are
// on a real X server, for the program (main and simulation window) against a
// bare 512 x 672 window started the same way. The program never loads the GL
// driver that the toolkit loads for a bare window, so the bare window is also
// timed without it: that ratio shows what the program's own work costs.
//
// usage: startup_x11 [RUNS [PROGRAM BARE]]
//
// The tool starts its own Xvfb and watches the root window: a window counts
// as mapped at its MapNotify and as drawn at the first DAMAGE report on it,
// that is when its client first put pixels into it. No sleeps, no polling of
// the clients. Runs alternate between the two and the medians are compared.
// Every run starts with an empty settings folder; the clients are killed once
// their windows are drawn. Prints figures only; it fails only when a run
// shows no windows.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
    double mapped = -1;
    double drawn = -1;
};

class Watcher
{
public:
    Watcher(Display *display, int damageEvent) : dpy(display), damageBase(damageEvent)
    {
        root = DefaultRootWindow(dpy);
        XSelectInput(dpy, root, SubstructureNotifyMask);
        XSync(dpy, False);
    }

    // Starts `path` and waits until `expected` of its top-level windows are
    // mapped and drawn; -1 figures when that does not happen within 30 s.
    Times run(const std::string &path, int expected, const std::vector<std::string> &env)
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
            execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }

        Times result;
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (!waitForEvent(deadline))
                break;
            XEvent event;
            XNextEvent(dpy, &event);
            handle(event);
            std::vector<double> mapped, drawn;
            for (const auto &w : windows) {
                if (w.second.mapped)
                    mapped.push_back(millisSince(start, w.second.mappedAt));
                if (w.second.mapped && w.second.drawn)
                    drawn.push_back(millisSince(start, w.second.drawnAt));
            }
            if (int(drawn.size()) >= expected) {
                std::sort(mapped.begin(), mapped.end());
                std::sort(drawn.begin(), drawn.end());
                result.mapped = mapped[expected - 1];
                result.drawn = drawn[expected - 1];
                break;
            }
        }

        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        waitUntilGone();
        return result;
    }

private:
    struct Window_
    {
        bool mapped = false;
        bool drawn = false;
        Clock::time_point mappedAt, drawnAt;
    };

    bool waitForEvent(Clock::time_point deadline)
    {
        while (!XPending(dpy)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
        return true;
    }

    void handle(const XEvent &event)
    {
        const Clock::time_point now = Clock::now();
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            windows[event.xcreatewindow.window] = Window_();
            XDamageCreate(dpy, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(dpy);
        } else if (event.type == MapNotify) {
            auto it = windows.find(event.xmap.window);
            if (it != windows.end() && !it->second.mapped) {
                it->second.mapped = true;
                it->second.mappedAt = now;
            }
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        } else if (event.type == damageBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            auto it = windows.find(damage.drawable);
            if (it != windows.end() && it->second.mapped && !it->second.drawn) {
                it->second.drawn = true;
                it->second.drawnAt = now;
            }
        }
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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

    std::vector<std::string> noGlEnv = env;
    noGlEnv.push_back("QT_XCB_GL_INTEGRATION=none");

    enum Client
    {
        Program,
        Bare,
        BareNoGl
    };
    struct Figures
    {
        std::vector<double> mapped, drawn;
    } figures[3];
    const char *names[3] = {"program", "bare", "bare without GL"};

    Watcher watcher(dpy, damageEvent);
    bool failed = false;
    auto once = [&](Client client, bool keep) {
        const Times t = client == Program ? watcher.run(program, 2, env)
                                          : watcher.run(bare, 1, client == Bare ? env : noGlEnv);
        if (t.drawn < 0) {
            std::fprintf(stderr, "startup_x11: %s showed no windows\n", names[client]);
            failed = true;
            return;
        }
        if (!keep)
            return;
        figures[client].mapped.push_back(t.mapped);
        figures[client].drawn.push_back(t.drawn);
    };
    for (Client c : {Program, Bare, BareNoGl})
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

    const Figures &app = figures[Program], &bareGl = figures[Bare], &bareNoGl = figures[BareNoGl];
    const double mappedRatio = median(app.mapped) / median(bareGl.mapped);
    const double drawnRatio = median(app.drawn) / median(bareGl.drawn);
    std::printf("startup under Xvfb, median of %d interleaved runs:\n", runs);
    std::printf("  windows mapped: program %.1f ms, bare window %.1f ms, ratio %.2f\n",
                median(app.mapped), median(bareGl.mapped), mappedRatio);
    std::printf("  windows drawn:  program %.1f ms, bare window %.1f ms, ratio %.2f\n",
                median(app.drawn), median(bareGl.drawn), drawnRatio);
    std::printf("  bare window without GL: mapped %.1f ms (ratio %.2f), drawn %.1f ms (ratio "
                "%.2f)\n",
                median(bareNoGl.mapped), median(app.mapped) / median(bareNoGl.mapped),
                median(bareNoGl.drawn), median(app.drawn) / median(bareNoGl.drawn));
    std::printf("  target (drawn, at most 1.3): %s\n", drawnRatio <= 1.3 ? "met" : "MISSED");
    return 0;
}
