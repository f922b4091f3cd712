// A private X server for the end-to-end tests, and the few xdotool calls
// they drive the program with. There is no window manager, so input focus
// is given by hand.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class XSession
{
public:
    ~XSession() { stop(); }

    // A display named in KLIMORA_TEST_DISPLAY (say ":98") is taken as given,
    // for machines where displays are handed out; otherwise -displayfd lets
    // the server pick a free one and tell us which. -noreset: by default the
    // server resets when its last client leaves, and a program started during
    // that reset cannot connect.
    bool start()
    {
        const QString fixed = QString::fromLocal8Bit(qgetenv("KLIMORA_TEST_DISPLAY"));
        QStringList args;
        if (fixed.isEmpty())
            args << QStringLiteral("-displayfd") << QStringLiteral("1");
        else
            args << fixed;
        args << QStringLiteral("-screen") << QStringLiteral("0") << QStringLiteral("1280x1024x24")
             << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-noreset");
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.start(QStringLiteral("Xvfb"), args);
        if (!server.waitForStarted(5000))
            return false;
        if (!fixed.isEmpty()) {
            display = fixed;
            return waitForServer(10000);
        }
        QElapsedTimer clock;
        clock.start();
        while (!server.canReadLine() && clock.elapsed() < 10000)
            server.waitForReadyRead(200);
        display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
        return display.size() > 1;
    }

    void stop()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
    }

    QString name() const { return display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    QString xdotool(const QStringList &args, int *exitCode = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(15000);
        if (exitCode)
            *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window with exactly this title, or an empty string.
    QString waitForWindow(const QString &title, int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QString ids =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).first();
            if (clock.elapsed() >= timeoutMs)
                return QString();
            QTest::qWait(200);
        }
    }

    // Gone only when two searches in a row find no such window: a search that
    // meets another window as it is destroyed (a dialog closing over this one)
    // can come back empty although this window is still there.
    bool waitForWindowGone(const QString &title, int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        int absent = 0;
        for (;;) {
            absent = waitForWindow(title, 0).isEmpty() ? absent + 1 : 0;
            if (absent == 2)
                return true;
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(200);
        }
    }

    void keys(const QString &window, const QString &keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }

private:
    bool waitForServer(int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (server.state() != QProcess::Running)
                return false;
            int code = -1;
            xdotool({QStringLiteral("getdisplaygeometry")}, &code);
            if (code == 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QProcess server;
    QString display;
};
