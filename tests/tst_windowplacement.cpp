/*
 * Checks with plain rectangles, without opening a window, how frames are fitted into the available
 * screen areas, docked side by side and given a minimum size. Each _data slot fills a table, and
 * Qt Test runs the slot of the matching name once per row, so expected values are literals that
 * can be worked out by hand. The every-screen tests share the first-start frames and the screen
 * table; the docked one passes the result of fitFrameToScreens on to placeDocked. Rectangles are
 * outer frames, but docking counts from the client width, and the border constants convert between
 * the two.
 */
#include "app/windowplacement.h"
#include "coretestsupport.h"

// The placement rules alone: fitting a frame into the screens, the dock
// points on both sides, docking on every common screen (at its scale, in
// logical pixels, below a 40-pixel task bar) and on two screens, and the main
// window's minimum.

Q_DECLARE_METATYPE(DockSide)

namespace {

// The window manager's frame in these tables: 1-pixel borders, a 20-pixel
// title bar and a 5-pixel bottom edge.
constexpr int BorderWidth = 2;
constexpr int BorderHeight = 25;

// First start: the default geometry puts the client at 71, 115, 482 wide;
// the form's minimum makes it 643 high.
const QRect firstMain(70, 95, 482 + BorderWidth, 643 + BorderHeight);
// The height, 668, equals that of the first-start frame, so on a low screen the main window can
// only move up, not shrink. The width could still go from 484 to 466.
const QSize minimumMain(464 + BorderWidth, 643 + BorderHeight);
// The frame is 630 x 487. Beside a 484-pixel main frame the gap is 482 + 16 - 484 = 14 pixels, so
// the pair needs 484 + 14 + 630 = 1128 pixels, which of the screens below only the 1024-pixel one
// lacks.
const QSize simulation(628 + BorderWidth, 462 + BorderHeight);
// Lets the frame narrow to 504 pixels. The pair then needs 484 + 14 + 504 = 1002 pixels, which is
// why it can still stand side by side on 1024.
const QSize simulationMinimum(502 + BorderWidth, 399 + BorderHeight);

// Each common screen in logical pixels, with 40 device pixels of task bar.
struct Screen
{
    const char *name;
    QRect available;
};
const Screen screens[] = {
    {"1024x768", QRect(0, 0, 1024, 728)},         {"1280x800", QRect(0, 0, 1280, 760)},
    {"1366x768", QRect(0, 0, 1366, 728)},         {"1920x1080 at 1.25", QRect(0, 0, 1536, 832)},
    {"1920x1080 at 1.5", QRect(0, 0, 1280, 693)}, {"2560x1440 at 1.25", QRect(0, 0, 2048, 1120)},
    {"2560x1440 at 2", QRect(0, 0, 1280, 700)},   {"3840x2160 at 2", QRect(0, 0, 1920, 1060)},
    {"3840x2160 at 3", QRect(0, 0, 1280, 707)},
};

QVector<QRect> areas(std::initializer_list<QRect> list)
{
    return QVector<QRect>(list);
}

} // namespace

// The class is declared in a source file, so its moc output has to be included at the end of that
// same file.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitFrame_data();
    void fitFrame();
    void undockedEveryScreen_data();
    void undockedEveryScreen();
    void dockPoints_data();
    void dockPoints();
    void dockedEveryScreen_data();
    void dockedEveryScreen();
    void docking_data();
    void docking();
    void mainMinimum_data();
    void mainMinimum();
};

void TestWindowPlacement::fitFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("fitted");
    // Two screens side by side, the second one primary; the left one's
    // task bar takes its bottom 40 pixels.
    QTest::newRow("fits") << QRect(63, 85, 498, 622) << QSize() << QRect(63, 85, 498, 622);
    // The frame covers 320 pixels of the left screen and 178 of the right one, and is expected on
    // the left: 1920 - 498 = 1422.
    QTest::newRow("partly off the right edge, moved in")
        << QRect(1600, 85, 498, 622) << QSize() << QRect(1422, 85, 498, 622);
    // The bottom edge may reach 1040, the top of the task bar: 1040 - 622 = 418.
    QTest::newRow("partly below the task bar, moved up")
        << QRect(63, 500, 498, 622) << QSize() << QRect(63, 418, 498, 622);
    QTest::newRow("partly off the top left corner")
        << QRect(-20, -30, 498, 622) << QSize() << QRect(0, 0, 498, 622);
    QTest::newRow("larger than its screen")
        << QRect(0, 0, 40000, 40000) << QSize() << QRect(0, 0, 1920, 1040);
    // The height is cut to the screen's 1040, which leaves 0 as the only possible top; x and width
    // already fit and stay.
    QTest::newRow("taller than its screen, kept in it")
        << QRect(100, 500, 400, 1500) << QSize() << QRect(100, 0, 400, 1040);
    // The minimum wins over the screen: 1200 is kept although only 1040 are available. The top
    // goes to 0, so the excess hangs out at the bottom and the title bar stays reachable.
    QTest::newRow("taller, but not below its minimum")
        << QRect(100, 500, 400, 1500) << QSize(300, 1200) << QRect(100, 0, 400, 1200);
    // Only the axis that does not fit changes: the width is cut to 1280 and x goes to the screen's
    // left edge, while y and height stay.
    QTest::newRow("too large on the second screen")
        << QRect(2000, 10, 3000, 500) << QSize() << QRect(1920, 10, 1280, 500);
    // With no screen touched, the primary one is used, and each coordinate is clamped to the
    // nearest one inside it, here its top left corner.
    QTest::newRow("far outside, moved to the primary screen")
        << QRect(-9000, -9000, 400, 300) << QSize() << QRect(1920, 0, 400, 300);
    // The same clamping from the other side: y becomes 1024 - 300 = 724, and x rises from 500 to
    // 1920 because the primary screen starts there.
    QTest::newRow("below every screen")
        << QRect(500, 5000, 400, 300) << QSize() << QRect(1920, 724, 400, 300);
    // The width and height of this rectangle exceed the range of int, so sums and areas must not
    // be computed in int. It covers both screens, and the left one is expected, which has the
    // larger area: 1920 x 1040 against 1280 x 1024.
    QTest::newRow("extreme coordinates")
        << QRect(QPoint(-2147483647, -2147483647), QPoint(2147483646, 2147483646)) << QSize()
        << QRect(0, 0, 1920, 1040);
    // A negative width makes the rectangle invalid in Qt's sense; it has to come back unchanged
    // rather than be moved or enlarged.
    QTest::newRow("invalid stays") << QRect(10, 10, -5, 20) << QSize() << QRect(10, 10, -5, 20);
}

void TestWindowPlacement::fitFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, fitted);
    const QVector<QRect> available{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    // The 1 is the index of the primary screen, the right one. It matters for the rows whose frame
    // touches neither screen.
    QCOMPARE(fitFrameToScreens(frame, available, 1, minimum), fitted);
}

void TestWindowPlacement::undockedEveryScreen_data()
{
    QTest::addColumn<QRect>("available");
    for (const Screen &screen : screens)
        QTest::newRow(screen.name) << screen.available;
}

// First start with docking off: both default frames are fitted alone.
void TestWindowPlacement::undockedEveryScreen()
{
    QFETCH(QRect, available);
    const QRect main = fitFrameToScreens(firstMain, {available}, 0, minimumMain);
    QVERIFY(available.contains(main));
    // Holds for every screen in the table because each is at least 693 high and the frame needs
    // 668.
    QCOMPARE(main.size(), firstMain.size());
    // Only as far up as the screen needs.
    QCOMPARE(main.y(), qMin(firstMain.y(), available.bottom() + 1 - firstMain.height()));
    // The frame ends at 70 + 484 = 554, inside even the narrowest screen, so x must not change.
    QCOMPARE(main.x(), firstMain.x());

    // Ends at 561 + 644 = 1205, so it has to move left on the 1024-pixel screen only. Its bottom
    // at 601 fits everywhere.
    const QRect defaultSimulation(561, 101, 644, 500);
    const QRect sim = fitFrameToScreens(defaultSimulation, {available}, 0, simulationMinimum);
    QVERIFY(available.contains(sim));
    // Moving must be enough: the size may not drop towards the minimum, since 644 x 500 fits every
    // screen here.
    QCOMPARE(sim.size(), defaultSimulation.size());
    if (available.contains(defaultSimulation))
        QCOMPARE(sim, defaultSimulation);
}

void TestWindowPlacement::dockPoints_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("simulationWidth");
    QTest::addColumn<QPoint>("right");
    // The right point is frame x + client width + 16 and frame y + 16: 63 + 482 + 16 = 561 and 85
    // + 16 = 101. The left x is the frame x less the same gap and the simulation width, so it may
    // be negative; these functions know no screens.
    QTest::addColumn<QPoint>("left");
    // The stored defaults: 8-pixel borders, so the frames touch on the right.
    QTest::newRow("default window")
        << QRect(63, 85, 498, 622) << 482 << 644 << QPoint(561, 101) << QPoint(-581, 101);
    // No window manager: 16 pixels between the frames on either side.
    QTest::newRow("no frame") << QRect(1000, 100, 500, 700) << 500 << 640 << QPoint(1516, 116)
                              << QPoint(344, 116);
    // The gap is 482 + 16 - 484 = 14 pixels, so the left point is 700 - 14 - 630 = 56.
    QTest::newRow("openbox frame")
        << QRect(700, 60, 484, 668) << 482 << 630 << QPoint(1198, 76) << QPoint(56, 76);
}

void TestWindowPlacement::dockPoints()
{
    QFETCH(QRect, main);
    QFETCH(int, clientWidth);
    QFETCH(int, simulationWidth);
    QFETCH(QPoint, right);
    QFETCH(QPoint, left);
    QCOMPARE(dockPointRight(main, clientWidth), right);
    QCOMPARE(dockPointLeft(main, clientWidth, simulationWidth), left);
    // Mirror images: the same space between the frames on both sides.
    const int gapRight = right.x() - (main.right() + 1);
    // QRect::right() is the last column inside the frame, hence the + 1 above; left() needs no
    // correction. In the openbox row both gaps are 14: 1198 - 1184 and 700 - (56 + 630).
    const int gapLeft = main.left() - (left.x() + simulationWidth);
    QCOMPARE(gapLeft, gapRight);
}

void TestWindowPlacement::dockedEveryScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("simulationFrame");
    // The original docking rule wherever it fits: only as far up as the
    // screen needs. 1024 pixels are too narrow for both at their sizes: the
    // main window moves to the edge and the simulation window narrows.
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 728) << QRect(0, 60, 484, 668)
                              << QRect(498, 76, 526, 487);
    // The main frame moves up to 760 - 668 = 92, and the simulation frame follows at 92 + 16 =
    // 108. Its right edge, 568 + 630 = 1198, is within 1280, so neither moves sideways nor
    // narrows.
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 760) << QRect(70, 92, 484, 668)
                              << QRect(568, 108, 630, 487);
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 728) << QRect(70, 60, 484, 668)
                              << QRect(568, 76, 630, 487);
    QTest::newRow("1920x1080 at 1.25")
        << QRect(0, 0, 1536, 832) << firstMain << QRect(568, 111, 630, 487);
    QTest::newRow("1920x1080 at 1.5")
        << QRect(0, 0, 1280, 693) << QRect(70, 25, 484, 668) << QRect(568, 41, 630, 487);
    QTest::newRow("2560x1440 at 1.25")
        << QRect(0, 0, 2048, 1120) << firstMain << QRect(568, 111, 630, 487);
    QTest::newRow("2560x1440 at 2")
        << QRect(0, 0, 1280, 700) << QRect(70, 32, 484, 668) << QRect(568, 48, 630, 487);
    QTest::newRow("3840x2160 at 2")
        << QRect(0, 0, 1920, 1060) << firstMain << QRect(568, 111, 630, 487);
    QTest::newRow("3840x2160 at 3")
        << QRect(0, 0, 1280, 707) << QRect(70, 39, 484, 668) << QRect(568, 55, 630, 487);
}

// First start, docked: the main window fitted, then both placed.
void TestWindowPlacement::dockedEveryScreen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QRect, simulationFrame);
    DockRequest request;
    // Fitting comes first because the dock point is counted from the fitted frame: on 1024x768 its
    // y is 60 rather than 95, which puts the simulation window at 76.
    request.mainFrame = fitFrameToScreens(firstMain, {available}, 0, minimumMain);
    request.mainClientWidth = 482;
    request.simulationFrame = simulation;
    request.mainMinimumFrame = minimumMain;
    request.simulationMinimumFrame = simulationMinimum;
    request.available = {available};
    request.mayMoveMain = true;
    const DockPlacement placement = placeDocked(request);
    QCOMPARE(placement.mainFrame, main);
    QCOMPARE(placement.simulationFrame, simulationFrame);
    QCOMPARE(placement.side, DockSide::Right);
    QVERIFY(available.contains(placement.mainFrame));
    QVERIFY(available.contains(placement.simulationFrame));
}

void TestWindowPlacement::docking_data()
{
    QTest::addColumn<QVector<QRect>>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<bool>("mayMoveMain");
    // An enum of the program's own can be a column only because it is declared as a metatype at
    // the top.
    QTest::addColumn<DockSide>("previous");
    QTest::addColumn<bool>("canNarrow");
    QTest::addColumn<QRect>("movedMain");
    QTest::addColumn<QRect>("simulationFrame");
    QTest::addColumn<DockSide>("side");

    const QVector<QRect> wide = areas({QRect(0, 0, 1920, 1060)});
    const QVector<QRect> laptop = areas({QRect(0, 0, 1280, 760)});
    const QVector<QRect> small = areas({QRect(0, 0, 1024, 728)});
    // Side by side, the right one primary.
    const QVector<QRect> two = areas({QRect(0, 0, 1280, 1000), QRect(1280, 0, 1280, 1000)});
    const QVector<QRect> twoSmall = areas({QRect(0, 0, 1024, 728), QRect(1024, 0, 1024, 728)});

    QTest::newRow("right where it fits")
        << wide << QRect(700, 95, 484, 668) << true << DockSide::Right << true
        << QRect(700, 95, 484, 668) << QRect(1198, 111, 630, 487) << DockSide::Right;
    QTest::newRow("left where only the left has room")
        << wide << QRect(1400, 95, 484, 668) << true << DockSide::Right << true
        << QRect(1400, 95, 484, 668) << QRect(756, 111, 630, 487) << DockSide::Left;
    QTest::newRow("left while moving, too")
        << wide << QRect(1400, 95, 484, 668) << false << DockSide::Right << true
        << QRect(1400, 95, 484, 668) << QRect(756, 111, 630, 487) << DockSide::Left;
    // Docking right would need x = 1280 - 1128 = 152, a move of 348 pixels; docking left needs 14
    // + 630 = 644, a move of 144. The shorter one wins even though the previous side was the
    // right.
    QTest::newRow("neither side: the main window moves the least (docked left)")
        << laptop << QRect(500, 92, 484, 668) << true << DockSide::Right << true
        << QRect(644, 92, 484, 668) << QRect(0, 108, 630, 487) << DockSide::Left;
    // The simulation window hangs 16 pixels lower and is 487 high, so the main window can be at
    // most at 760 - 487 - 16 = 257.
    QTest::newRow("too low for the simulation window: the main window moves up")
        << laptop << QRect(70, 400, 484, 300) << true << DockSide::Right << true
        << QRect(70, 257, 484, 300) << QRect(568, 273, 630, 487) << DockSide::Right;
    // The main window may not be moved here, so the simulation window is let off the screen: 998 +
    // 630 = 1628 on 1280 pixels. Staying on the previous side keeps it from jumping during the
    // move.
    QTest::newRow("neither side while the user moves it: keeps its side")
        << laptop << QRect(500, 92, 484, 668) << false << DockSide::Right << true
        << QRect(500, 92, 484, 668) << QRect(998, 108, 630, 487) << DockSide::Right;
    QTest::newRow("neither side while the user moves it: keeps the left")
        << laptop << QRect(500, 92, 484, 668) << false << DockSide::Left << true
        << QRect(500, 92, 484, 668) << QRect(-144, 108, 630, 487) << DockSide::Left;
    QTest::newRow("too narrow for both: narrowed side by side")
        << small << QRect(300, 60, 484, 668) << true << DockSide::Right << true
        << QRect(0, 60, 484, 668) << QRect(498, 76, 526, 487) << DockSide::Right;
    // Without narrowing, 1128 pixels do not fit 1024. The main window stays put and the simulation
    // window lies against the right edge, 1024 - 630 = 394, where 470 pixels are free against 70
    // on the left.
    QTest::newRow("too narrow at the minimum: over the main window")
        << small << QRect(70, 60, 484, 668) << true << DockSide::Right << false
        << QRect(70, 60, 484, 668) << QRect(394, 76, 630, 487) << DockSide::Over;
    QTest::newRow("over, on the side with more room")
        << small << QRect(530, 60, 484, 668) << true << DockSide::Right << false
        << QRect(530, 60, 484, 668) << QRect(0, 76, 630, 487) << DockSide::Over;
    QTest::newRow("over stays over while the user moves it")
        << small << QRect(200, 60, 484, 668) << false << DockSide::Over << false
        << QRect(200, 60, 484, 668) << QRect(394, 76, 630, 487) << DockSide::Over;
    QTest::newRow("over, back beside once there is room")
        << wide << QRect(200, 60, 484, 668) << false << DockSide::Over << false
        << QRect(200, 60, 484, 668) << QRect(698, 76, 630, 487) << DockSide::Right;
    // The right place would span 1198 to 1828 and be split by the edge at 1280, which is not
    // accepted although both halves are visible.
    QTest::newRow("two screens: not across the edge, so left")
        << two << QRect(700, 95, 484, 668) << true << DockSide::Right << true
        << QRect(700, 95, 484, 668) << QRect(56, 111, 630, 487) << DockSide::Left;
    // The limiting case: 782 + 482 + 16 = 1280 is exactly the first column of the second screen.
    QTest::newRow("two screens: wholly on the next screen")
        << two << QRect(782, 95, 484, 668) << true << DockSide::Right << true
        << QRect(782, 95, 484, 668) << QRect(1280, 111, 630, 487) << DockSide::Right;
    QTest::newRow("two screens: on the second one")
        << two << QRect(1300, 95, 484, 668) << true << DockSide::Right << true
        << QRect(1300, 95, 484, 668) << QRect(1798, 111, 630, 487) << DockSide::Right;
    // The main window moves to its own screen's left edge, not across it, and the simulation
    // window gets what is left: 2048 - 1522 = 526.
    QTest::newRow("two small screens: fitted within the main window's screen")
        << twoSmall << QRect(1324, 60, 484, 668) << true << DockSide::Right << true
        << QRect(1024, 60, 484, 668) << QRect(1522, 76, 526, 487) << DockSide::Right;
}

void TestWindowPlacement::docking()
{
    QFETCH(QVector<QRect>, available);
    QFETCH(QRect, main);
    QFETCH(bool, mayMoveMain);
    QFETCH(DockSide, previous);
    QFETCH(bool, canNarrow);
    QFETCH(QRect, movedMain);
    QFETCH(QRect, simulationFrame);
    QFETCH(DockSide, side);
    DockRequest request;
    request.mainFrame = main;
    request.mainClientWidth = main.width() - BorderWidth;
    request.simulationFrame = simulation;
    // Otherwise both minimums keep the defaults of DockRequest, and the rows then expect the full
    // 630 pixels, laid over the main window where the screen is too narrow.
    if (canNarrow) {
        request.mainMinimumFrame = minimumMain;
        request.simulationMinimumFrame = simulationMinimum;
    }
    request.available = available;
    // The last area is the primary one, in line with the two-screen rows.
    request.primary = available.size() - 1;
    request.mayMoveMain = mayMoveMain;
    request.previous = previous;
    const DockPlacement placement = placeDocked(request);
    QCOMPARE(placement.mainFrame, movedMain);
    QCOMPARE(placement.simulationFrame, simulationFrame);
    QCOMPARE(placement.side, side);
    // Only then must the result be on a screen, and wholly on a single one; while the user moves
    // the main window it may stick out.
    if (mayMoveMain) {
        bool inside = false;
        for (const QRect &area : available)
            inside = inside || area.contains(placement.simulationFrame);
        QVERIFY(inside);
    }
}

void TestWindowPlacement::mainMinimum_data()
{
    QTest::addColumn<QSize>("form");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("minimum");
    const QSize form(464, 621);
    QTest::newRow("room enough") << form << 22 << QSize(1918, 1000) << QSize(464, 643);
    QTest::newRow("with a status bar") << form << 42 << QSize(1918, 1000) << QSize(464, 663);
    QTest::newRow("exactly enough") << form << 22 << QSize(464, 643) << QSize(464, 643);
    // The height lacks 643 - 560 = 83 pixels, so a vertical scroll bar takes 15 more of the width:
    // 464 + 15 = 479.
    QTest::newRow("too low: scrolls, room for the scroll bar")
        << form << 22 << QSize(1278, 560) << QSize(479, 560);
    // A horizontal scroll bar adds its 15 pixels to the height: 621 + 22 + 15 = 658.
    QTest::newRow("too narrow: scrolls sideways")
        << form << 22 << QSize(400, 1000) << QSize(400, 658);
    QTest::newRow("too narrow and too low") << form << 22 << QSize(400, 500) << QSize(400, 500);
    // 479 would be needed beside the scroll bar but only 470 are there, so the minimum stops at
    // the available width. The next row is the same for the height: 658 against 650.
    QTest::newRow("the scroll bar makes it too wide")
        << form << 22 << QSize(470, 560) << QSize(470, 560);
    QTest::newRow("the scroll bar makes it too high")
        << form << 22 << QSize(400, 650) << QSize(400, 650);
}

void TestWindowPlacement::mainMinimum()
{
    QFETCH(QSize, form);
    QFETCH(int, bars);
    QFETCH(QSize, available);
    QFETCH(QSize, minimum);
    // The 15 is the thickness of a scroll bar, fixed here so that the results do not depend on a
    // style.
    QCOMPARE(mainWindowMinimum(form, bars, available, 15), minimum);
}

KLIMORA_CORE_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
