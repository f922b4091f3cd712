#include "app/mainwindow.h"
#include "app/scalepolicy.h"
#include "app/toolkitcompat.h"
#include "app/windowplacement.h"
#include "modaldialogs.h"
#include "questions.h"
#include "simulation/advicemapclass.h"
#include "simulation/coldspotclass.h"
#include "simulation/coldspotlink.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <memory>

// The program as it starts on real screens: each test runs again in a child
// process on a virtual X display of the screen, resolution and Xft.dpi its
// row names, started the way the entry point starts the program (scale
// decision before the application object). Without a window manager frames
// are the windows themselves and the available area is the whole screen.

namespace {

struct Shown
{
    QString title;
    QRect frame;
    QRect area;
    QSize size;
    qreal ratio = 0;
};

Shown describe(QWidget *window)
{
    Shown shown;
    shown.title = window->windowTitle();
    shown.frame = window->frameGeometry();
    const QWindow *handle = window->windowHandle();
    const QScreen *screen = handle ? handle->screen() : QGuiApplication::primaryScreen();
    shown.area = screen->availableGeometry();
    shown.size = window->size();
    shown.ratio = window->devicePixelRatioF();
    return shown;
}

QString where(const Shown &shown)
{
    return QStringLiteral("%1 at %2,%3 %4x%5 in %6,%7 %8x%9")
        .arg(shown.title)
        .arg(shown.frame.x())
        .arg(shown.frame.y())
        .arg(shown.frame.width())
        .arg(shown.frame.height())
        .arg(shown.area.x())
        .arg(shown.area.y())
        .arg(shown.area.width())
        .arg(shown.area.height());
}

// As the entry point does it, on a fresh settings folder.
std::unique_ptr<MainWindow> firstStart()
{
    QFile::remove(TestSupport::settingsFile());
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->readSettings();
    return window;
}

void addExactRows()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("xftDpi");
}

// The About box and, behind its four screws, the hidden dialog; `more`
// runs on the About box before it closes.
void throughAbout(ModalDialogs &dialogs, Shown &about, Shown &hidden,
                  const std::function<void(QWidget *)> &more = {})
{
    dialogs.next([&dialogs, &about, &hidden, more](QWidget *dialog) {
        about = describe(dialog);
        for (const char *screw : {"hiddenButtonA", "hiddenButtonB", "hiddenButtonC"})
            dialog->findChild<QAbstractButton *>(QString::fromLatin1(screw))->click();
        dialogs.next([&hidden](QWidget *inner) {
            hidden = describe(inner);
            inner->close();
        });
        dialog->findChild<QAbstractButton *>(QStringLiteral("hiddenButtonD"))->click();
        if (more)
            more(dialog);
        dialog->close();
    });
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void exactAtOrdinaryResolution_data();
    void exactAtOrdinaryResolution();
    void scaledByServerResolution_data();
    void scaledByServerResolution();
    void everyWindowOnEveryScreen_data();
    void everyWindowOnEveryScreen();
    void noGlDriverAtStart();

private:
    // False in the parent, which has run the test in a child on the display.
    bool onDisplay(const QString &screen, int dpi, int xftDpi);
};

bool TestScreens::onDisplay(const QString &screen, int dpi, int xftDpi)
{
    TestSupport::XDisplay display;
    display.screen = screen;
    display.dpi = dpi;
    display.xftDpi = xftDpi;
    return TestSupport::runsOnXDisplay("TestScreens", display);
}

void TestScreens::exactAtOrdinaryResolution_data()
{
    addExactRows();
    QTest::newRow("Xvfb -dpi 96") << "1280x1024" << 96 << 0;
    QTest::newRow("Xvfb -dpi 100") << "1280x1024" << 100 << 0;
    QTest::newRow("Xft.dpi 96 on a 144-dpi server") << "1280x1024" << 144 << 96;
    QTest::newRow("Xft.dpi 100 on a 192-dpi server") << "1280x1024" << 192 << 100;
}

// The first start's and the dialogs' sizes, in pixels of the screen.
void TestScreens::exactAtOrdinaryResolution()
{
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    QFETCH(int, xftDpi);
    if (!onDisplay(screen, dpi, xftDpi))
        return;

    const auto window = firstStart();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatioF(), 1.0);
    // 9-point text as at 96 dpi, not at the server's resolution.
    QCOMPARE(window->logicalDpiY(), 96);
    QTRY_COMPARE(window->geometry(),
                 QRect(71, 115, 482, qMax(584, window->minimumSize().height())));
    // The figures are those of the usual desktop font, 9-point DejaVu Sans;
    // where lines are rounded to the nearest pixel tst_textfit checks the fit.
    const QFontInfo font(window->font());
    if (lineHeightsRoundedUp && font.family() == QStringLiteral("DejaVu Sans") &&
        font.pointSize() == 9)
        QTRY_COMPARE(window->size(), QSize(482, 665));

    ModalDialogs dialogs;
    Shown help, about, hidden;
    dialogs.next([&](QWidget *dialog) {
        help = describe(dialog);
        dialog->close();
    });
    window->s_help();
    QCOMPARE(help.size, QSize(600, 600));
    QCOMPARE(help.ratio, 1.0);

    throughAbout(dialogs, about, hidden);
    window->s_about();
    QCOMPARE(about.size, QSize(480, 480));
    QCOMPARE(hidden.size, QSize(360, 192));
    QCOMPARE(about.ratio, 1.0);
}

void TestScreens::scaledByServerResolution_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("ratio");
    // The server's size in millimetres is rounded, so the toolkit's factor
    // is a little off the nominal one; it stays as the toolkit computes it.
    QTest::newRow("-dpi 120 on 1920x1080") << "1920x1080" << 120 << 1.25;
    QTest::newRow("-dpi 144 on 1920x1080") << "1920x1080" << 144 << 1.5;
    QTest::newRow("-dpi 192 on 2560x1440") << "2560x1440" << 192 << 2.0;
}

// Other factors stay: 1.5 is not rounded to 2, and the first start still
// takes the default geometry.
void TestScreens::scaledByServerResolution()
{
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    QFETCH(double, ratio);
    if (!onDisplay(screen, dpi, 0))
        return;

    QVERIFY(qEnvironmentVariableIsEmpty("QT_FONT_DPI"));
    const auto window = firstStart();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY2(qAbs(window->devicePixelRatioF() - ratio) < 0.01,
             qPrintable(QString::number(window->devicePixelRatioF())));
    // Device pixels are whole: the logical size may come back a pixel off.
    QTRY_VERIFY(qAbs(window->x() - 71) <= 1);
    QVERIFY2(qAbs(window->width() - 482) <= 1, qPrintable(QString::number(window->width())));
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
}

void TestScreens::everyWindowOnEveryScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("xftDpi");
    QTest::addColumn<double>("ratio");
    QTest::newRow("1024x768") << "1024x768" << 0 << 1.0;
    QTest::newRow("1280x800") << "1280x800" << 0 << 1.0;
    QTest::newRow("1366x768") << "1366x768" << 0 << 1.0;
    QTest::newRow("1920x1080 at 1.25") << "1920x1080" << 120 << 1.25;
    QTest::newRow("1920x1080 at 1.5") << "1920x1080" << 144 << 1.5;
    QTest::newRow("2560x1440 at 1.25") << "2560x1440" << 120 << 1.25;
    QTest::newRow("2560x1440 at 2") << "2560x1440" << 192 << 2.0;
    QTest::newRow("3840x2160 at 2") << "3840x2160" << 192 << 2.0;
    QTest::newRow("3840x2160 at 3") << "3840x2160" << 288 << 3.0;
}

// The screens people have, scaled by Xft.dpi as desktops do: at first start both
// windows, and then every dialog the program opens, lie wholly on the screen.
void TestScreens::everyWindowOnEveryScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, xftDpi);
    QFETCH(double, ratio);
    if (!onDisplay(screen, 96, xftDpi))
        return;

    const auto window = firstStart();
    SimulationClass *simulation = window->simulationWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(QTest::qWaitForWindowExposed(simulation));
    QCOMPARE(window->devicePixelRatioF(), ratio);
    const QRect area = window->screen()->availableGeometry();
    auto inside = [&](const Shown &shown) {
        QVERIFY2(shown.area.contains(shown.frame), qPrintable(where(shown)));
    };

    // The default geometry, moved only as far as the screen needs: to the
    // left edge where both windows fit side by side only narrowed.
    QTRY_COMPARE(window->x(), 482 + 16 + 628 > area.width() ? 0 : 71);
    QCOMPARE(window->width(), 482);
    // At a fractional scale the placement keeps a pixel off the bottom edge
    // for the toolkit's rounding.
    const int lowest = area.bottom() + 1 - window->height() - (ratio == qRound(ratio) ? 0 : 1);
    QTRY_COMPARE(window->y(), qMin(115, lowest));
    inside(describe(window.get()));
    inside(describe(simulation));
    // Beside the main window on every one of these screens.
    QVERIFY(simulation->isDocked());
    QVERIFY(!simulation->isDockedOverMain());
    QCOMPARE(simulation->pos(), dockPointRight(window->frameGeometry(), window->width()));

    ModalDialogs dialogs;
    Shown help, about, hidden, licence, preview;
    dialogs.next([&](QWidget *dialog) {
        help = describe(dialog);
        dialog->close();
    });
    window->s_help();
    inside(help);

    throughAbout(dialogs, about, hidden, [&licence](QWidget *dialog) {
        dialog->findChild<QAbstractButton *>(QStringLiteral("buttonLicence"))->click();
        auto *licenceWindow = dialog->findChild<QMainWindow *>();
        if (licenceWindow && QTest::qWaitForWindowExposed(licenceWindow))
            licence = describe(licenceWindow);
    });
    window->s_about();
    inside(about);
    QCOMPARE(hidden.title, QStringLiteral("You found a secret..."));
    inside(hidden);
    QCOMPARE(licence.title, QStringLiteral("Klimora Licence"));
    inside(licence);

    dialogs.next([&](QWidget *dialog) {
        preview = describe(dialog);
        dialog->close();
    });
    window->s_printProject();
    QCOMPARE(preview.title, QStringLiteral("Klimora Druckvorschau"));
    inside(preview);

    // An edit not yet saved: "Öffnen" asks first; the box is shown as the
    // program would show it, and closed.
    window->findChild<QLineEdit *>(QStringLiteral("editName"))->setText(QStringLiteral("Keller"));
    Questions questions;
    Shown question;
    questions.answerOnScreen([&](QMessageBox *box) { question = describe(box); });
    window->s_openProject();
    QCOMPARE(question.title, QStringLiteral("Ungespeicherte Änderungen"));
    inside(question);

    window->s_showAdviceMap();
    AdviceMapClass *map = window->adviceMapWindow();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    inside(describe(map));
    map->close();

    window->coldSpotLink()->open();
    ColdSpotClass *coldSpot = window->coldSpotLink()->window();
    QVERIFY(QTest::qWaitForWindowExposed(coldSpot));
    inside(describe(coldSpot));
    QVERIFY(coldSpot->size().expandedTo(coldSpot->minimumSizeHint()) == coldSpot->size());
    coldSpot->close();
}

// The program draws nothing with OpenGL; loading the GL driver for its first
// window cost more than a third of its start-up.
void TestScreens::noGlDriverAtStart()
{
    if (!onDisplay(QStringLiteral("1280x1024"), 96, 0))
        return;

    const auto window = firstStart();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(QTest::qWaitForWindowExposed(window->simulationWindow()));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt"));
    for (const char *gl : {"glintegration", "/dri/", "libGLX_mesa"})
        QVERIFY2(!mapped.contains(gl), gl);
}

int main(int argc, char *argv[])
{
    TestSupport::prepareEnvironment();
    // As the entry point does before the application object exists.
    prepareScreenScaling();
    prepareWindowSurfaces();
    applyScalePolicy(argc, argv);
    QApplication app(argc, argv);
    TestSupport::pointSettingsToSandbox();
    TestScreens tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_screens.moc"
