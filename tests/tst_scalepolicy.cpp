/*
 * Table tests for the functions behind the program's scaling: the resolution that counts, whether
 * it is taken as scale 1, the factor a toolkit has to be told, the parsing of Xft.dpi and the
 * guess at the platform. Each test slot fetches the row its _data partner added and hands the
 * values over as arguments or in a ScaleInputs. The tests themselves read neither a display nor
 * the environment, so the rows give the same result on any machine. In these tables 0 stands for a
 * resolution that is not set or not known.
 */
#include "app/scalepolicy.h"
#include "coretestsupport.h"

// The scale decision alone: which reported resolutions are taken as exactly
// the scale of 1, what counts as Xft.dpi, and when the program will run on X11.

class TestScalePolicy : public QObject
{
    Q_OBJECT

private slots:
    void exactScale_data();
    void exactScale();
    void missingServerScale_data();
    void missingServerScale();
    void xftDpi_data();
    void xftDpi();
    void screenResolution_data();
    void screenResolution();
    void platform_data();
    void platform();
};

// The factor is the reported resolution divided by 96, and it counts as exact from 0.9 to 1.1,
// both ends included. The reported value is Xft.dpi where that is not 0, otherwise the screen's
// own.
void TestScalePolicy::exactScale_data()
{
    QTest::addColumn<bool>("userSetScaling");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<int>("xftDpi");
    QTest::addColumn<double>("screenDpi");
    QTest::addColumn<double>("reported");
    QTest::addColumn<bool>("exact");
    // The X screen's own resolution where Xft.dpi is not set (Qt 5's way).
    QTest::newRow("96 dpi") << false << true << 0 << 96.0 << 96.0 << true;
    QTest::newRow("Xvfb -dpi 96 at 1366 pixels (96.1)")
        << false << true << 0 << 96.11 << 96.11 << true;
    QTest::newRow("Xvfb -dpi 96 at 1280 pixels (95.9)")
        << false << true << 0 << 95.91 << 95.91 << true;
    QTest::newRow("100 dpi, Xvfb's default") << false << true << 0 << 100.0 << 100.0 << true;
    // 86.4 / 96 is 0.9, the lower end, and still exact; 86 / 96 is about 0.896 and is not. At the
    // upper end 105.6 / 96 is 1.1, while 106 / 96 is about 1.104.
    QTest::newRow("factor 0.9 (86.4 dpi)") << false << true << 0 << 86.4 << 86.4 << true;
    QTest::newRow("below 0.9 (86 dpi)") << false << true << 0 << 86.0 << 86.0 << false;
    QTest::newRow("factor 1.1 (105.6 dpi)") << false << true << 0 << 105.6 << 105.6 << true;
    QTest::newRow("above 1.1 (106 dpi)") << false << true << 0 << 106.0 << 106.0 << false;
    QTest::newRow("72 dpi") << false << true << 0 << 72.0 << 72.0 << false;
    QTest::newRow("120 dpi: 1.25 stays") << false << true << 0 << 120.0 << 120.0 << false;
    QTest::newRow("144 dpi: 1.5 stays") << false << true << 0 << 144.0 << 144.0 << false;
    QTest::newRow("192 dpi: 2 stays") << false << true << 0 << 192.0 << 192.0 << false;
    QTest::newRow("288 dpi: 3 stays") << false << true << 0 << 288.0 << 288.0 << false;
    // Xft.dpi wins over the screen's own resolution.
    QTest::newRow("Xft.dpi 96 on a 192-dpi screen") << false << true << 96 << 192.0 << 96.0 << true;
    // 100 is reported, and 100 / 96 is about 1.04, hence exact; the screen alone would have given
    // 144 / 96 = 1.5. The next row is the reverse: a 96-dpi screen is not exact because Xft.dpi
    // says 120.
    QTest::newRow("Xft.dpi 100 on a 144-dpi screen")
        << false << true << 100 << 144.0 << 100.0 << true;
    QTest::newRow("Xft.dpi 120 on a 96-dpi screen")
        << false << true << 120 << 96.0 << 120.0 << false;
    QTest::newRow("Xft.dpi 144") << false << true << 144 << 100.0 << 144.0 << false;
    QTest::newRow("Xft.dpi 192") << false << true << 192 << 100.0 << 192.0 << false;
    // With both sources at 0 there is nothing to judge, and an unknown resolution must not pass as
    // scale 1.
    QTest::newRow("nothing known") << false << true << 0 << 0.0 << 0.0 << false;
    // Never against the user's own setting, never off X11.
    QTest::newRow("set by the user") << true << true << 0 << 100.0 << 100.0 << false;
    // The reported value is still 100 here, as in the row above: the user's setting and the
    // platform change the decision, not the resolution that is reported.
    QTest::newRow("not on X11") << false << false << 0 << 100.0 << 100.0 << false;
    QTest::newRow("not on X11, Xft.dpi 96") << false << false << 96 << 96.0 << 96.0 << false;
}

void TestScalePolicy::exactScale()
{
    QFETCH(bool, userSetScaling);
    QFETCH(bool, x11);
    QFETCH(int, xftDpi);
    QFETCH(double, screenDpi);
    QFETCH(double, reported);
    QFETCH(bool, exact);
    ScaleInputs inputs;
    inputs.userSetScaling = userSetScaling;
    inputs.x11 = x11;
    inputs.xftDpi = xftDpi;
    inputs.screenDpi = screenDpi;
    // The resolution is checked before the decision built on it, so a failure shows which of the
    // two went wrong.
    QCOMPARE(reportedDpi(inputs), reported);
    QCOMPARE(useExactScale(inputs), exact);
}

// A toolkit that reads only Xft.dpi is told the screen's factor by the
// program, so both versions scale alike.
void TestScalePolicy::missingServerScale_data()
{
    // readsScreen says whether the toolkit takes the screen's resolution into account by itself. A
    // factor of 0.0 means there is nothing to tell it; otherwise the factor is screenDpi / 96, for
    // example 120 / 96 = 1.25.
    QTest::addColumn<bool>("readsScreen");
    QTest::addColumn<bool>("userSetScaling");
    QTest::addColumn<int>("xftDpi");
    QTest::addColumn<double>("screenDpi");
    QTest::addColumn<double>("factor");
    QTest::newRow("144 dpi, toolkit ignores it") << false << false << 0 << 144.0 << 1.5;
    QTest::newRow("120 dpi, toolkit ignores it") << false << false << 0 << 120.0 << 1.25;
    QTest::newRow("192 dpi, toolkit ignores it") << false << false << 0 << 192.0 << 2.0;
    QTest::newRow("144 dpi, toolkit reads it") << true << false << 0 << 144.0 << 0.0;
    // 100 / 96 lies within the band taken as exact, so no factor is handed on, although the
    // toolkit would ignore the resolution.
    QTest::newRow("100 dpi is exact, nothing asked") << false << false << 0 << 100.0 << 0.0;
    // A set Xft.dpi is enough to rule out a factor: the toolkit would already scale by 144, and
    // the screen's 96 plays no part.
    QTest::newRow("Xft.dpi set, the toolkit follows it") << false << false << 144 << 96.0 << 0.0;
    QTest::newRow("set by the user") << false << true << 0 << 144.0 << 0.0;
    QTest::newRow("resolution unknown") << false << false << 0 << 0.0 << 0.0;
}

void TestScalePolicy::missingServerScale()
{
    QFETCH(bool, readsScreen);
    QFETCH(bool, userSetScaling);
    QFETCH(int, xftDpi);
    QFETCH(double, screenDpi);
    QFETCH(double, factor);
    ScaleInputs inputs;
    // Fixed for the whole table, which covers X11 alone.
    inputs.x11 = true;
    inputs.userSetScaling = userSetScaling;
    inputs.xftDpi = xftDpi;
    inputs.screenDpi = screenDpi;
    // The leading :: is needed: inside the class the plain name finds the test slot, which hides
    // the function under test.
    QCOMPARE(::missingServerScale(inputs, readsScreen), factor);
}

// 0 is the answer wherever no usable entry is found. A usable entry starts its line with
// "Xft.dpi:" and has a whole number above 0 behind it.
void TestScalePolicy::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb writes it") << QByteArray("Xft.dpi:\t120\n") << 120;
    QTest::newRow("among others") << QByteArray(
                                         "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n")
                                  << 144;
    QTest::newRow("space, no line end") << QByteArray("Xft.dpi: 96") << 96;
    QTest::newRow("the last one wins") << QByteArray("Xft.dpi:\t120\nXft.dpi:\t96\n") << 96;
    // "viel" is not a number, so the second line is ignored and does not reset the 120 found
    // before it.
    QTest::newRow("a broken later one is passed over")
        << QByteArray("Xft.dpi:\t120\nXft.dpi:\tviel\n") << 120;
    // The fraction is not cut off to 120; the whole entry counts as unusable.
    QTest::newRow("not a whole number") << QByteArray("Xft.dpi:\t120.5\n") << 0;
    QTest::newRow("zero") << QByteArray("Xft.dpi:\t0\n") << 0;
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0;
    QTest::newRow("another resource's dpi") << QByteArray("*dpi:\t120\nXterm.dpi:\t96\n") << 0;
    // The colon has to follow the name directly, and the name has to stand at the very start of
    // the line, as the next row shows.
    QTest::newRow("space before the colon") << QByteArray("Xft.dpi :\t120\n") << 0;
    QTest::newRow("indented") << QByteArray("  Xft.dpi:\t120\n") << 0;
    QTest::newRow("no colon") << QByteArray("Xft.dpi\n") << 0;
}

void TestScalePolicy::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(parseXftDpi(resources), dpi);
}

void TestScalePolicy::screenResolution_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("millimetres");
    QTest::addColumn<double>("dpi");
    // Xvfb rounds the size in millimetres it derives from -dpi.
    QTest::newRow("Xvfb 1280 at -dpi 100") << 1280 << 325 << 100.03;
    QTest::newRow("Xvfb 1366 at -dpi 96") << 1366 << 361 << 96.11;
    QTest::newRow("Xvfb 3840 at -dpi 192") << 3840 << 508 << 192.0;
    // A size of 0 mm gives 0.0, the value for unknown, instead of a division by zero.
    QTest::newRow("size unknown") << 1920 << 0 << 0.0;
    QTest::newRow("no pixels") << 0 << 300 << 0.0;
}

void TestScalePolicy::screenResolution()
{
    QFETCH(int, pixels);
    QFETCH(int, millimetres);
    QFETCH(double, dpi);
    // The expected figures are rounded or cut to two decimals, hence the tolerance: 1280 * 25.4 /
    // 325 is about 100.037 and has to match 100.03.
    QVERIFY2(qAbs(screenDpi(pixels, millimetres) - dpi) < 0.01,
             qPrintable(QString::number(screenDpi(pixels, millimetres))));
}

// The columns stand in order of precedence for an explicit choice: the argument beats
// QT_QPA_PLATFORM, and either beats what the session variables suggest.
void TestScalePolicy::platform_data()
{
    QTest::addColumn<QByteArray>("argument"); // -platform
    QTest::addColumn<QByteArray>("qpa");      // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("session");  // XDG_SESSION_TYPE
    QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
    QTest::addColumn<QByteArray>("display");  // DISPLAY
    QTest::addColumn<bool>("x11");
    QTest::newRow("X session") << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray()
                               << QByteArray(":0") << true;
    QTest::newRow("plain X display")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray(":1") << true;
    QTest::newRow("no display at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << false;
    // WAYLAND_DISPLAY is enough to count as Wayland without a session type. That DISPLAY is set as
    // well changes nothing, because XWayland provides it there too.
    QTest::newRow("Wayland display only") << QByteArray() << QByteArray() << QByteArray()
                                          << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("xcb asked for on Wayland")
        << QByteArray() << QByteArray("xcb") << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << true;
    // What follows the colon are options for the plugin; the name before it decides.
    QTest::newRow("xcb with options") << QByteArray() << QByteArray("xcb:nograb") << QByteArray()
                                      << QByteArray() << QByteArray(":0") << true;
    // In a list separated by semicolons the first name decides, so this row and the next differ
    // only in the order and give opposite results.
    QTest::newRow("xcb first") << QByteArray() << QByteArray("xcb;wayland") << QByteArray()
                               << QByteArray() << QByteArray(":0") << true;
    QTest::newRow("wayland first") << QByteArray() << QByteArray("wayland;xcb") << QByteArray()
                                   << QByteArray() << QByteArray(":0") << false;
    // A usable DISPLAY does not matter once another platform has been asked for by name.
    QTest::newRow("offscreen (the tests)")
        << QByteArray() << QByteArray("offscreen") << QByteArray() << QByteArray()
        << QByteArray(":0") << false;
    QTest::newRow("-platform wins over the variable")
        << QByteArray("offscreen") << QByteArray("xcb") << QByteArray() << QByteArray()
        << QByteArray(":0") << false;
    QTest::newRow("-platform xcb") << QByteArray("xcb") << QByteArray() << QByteArray("wayland")
                                   << QByteArray("wayland-0") << QByteArray(":0") << true;
}

void TestScalePolicy::platform()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(bool, x11);
    QCOMPARE(willRunOnX11(argument, qpa, session, wayland, display), x11);
}

KLIMORA_CORE_TEST_MAIN(TestScalePolicy)
#include "tst_scalepolicy.moc"
