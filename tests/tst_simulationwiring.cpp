#include "app/mainwindow.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QAction>
#include <QScreen>
#include <QSignalSpy>

// The simulation window as the main window drives it: the menu entries, the
// closing report and the dock point that follows the main window.
class TestSimulationWiring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdHiddenAsChild();
    void menuShowsAndHides();
    void closingUnchecksMenu_data();
    void closingUnchecksMenu();
    void dockMenuSwitchesDocking();
    void nothingFollowsBeforeReady();
    void followsMoves_data();
    void followsMoves();
    void followsRightEdgeOnly();
    void undockedStaysButKeepsThePoint();

private:
    QAction *action(const char *name) const
    {
        return main->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Shown, docked and following, whatever the stored settings said.
    void startDocked();
    // The offscreen screen (800 x 600) has no room beside the main window,
    // so the docking rules would put the simulation window over it: tests of
    // the dock point run again on a virtual X display of 1920 x 1080. False
    // in the process that has done so.
    bool onWideScreen();
    // The rule, spelt out: frame x + client width + 16, frame y + 16.
    QPoint expectedDockPoint() const
    {
        return QPoint(main->pos().x() + main->width() + 16, main->pos().y() + 16);
    }

    MainWindow *main = nullptr;
    SimulationClass *sim = nullptr;
};

void TestSimulationWiring::init()
{
    main = new MainWindow;
    sim = main->simulationWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
}

void TestSimulationWiring::cleanup()
{
    delete main;
    main = nullptr;
    sim = nullptr;
}

bool TestSimulationWiring::onWideScreen()
{
    if (QGuiApplication::primaryScreen()->geometry().width() == 1920)
        return true;
    if (TestSupport::isXDisplayChild()) {
        QTest::qFail("the virtual display does not have the size asked for", __FILE__, __LINE__);
        return false;
    }
    TestSupport::XDisplay display;
    display.screen = QStringLiteral("1920x1080");
    TestSupport::runAgainOnXDisplay("TestSimulationWiring", display);
    return false;
}

void TestSimulationWiring::startDocked()
{
    main->readSettings();
    QVERIFY(main->isWindowReady());
    action("actionSimulation")->setChecked(true);
    action("actionDock")->setChecked(true);
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    QTRY_COMPARE(sim->pos(), expectedDockPoint());
}

void TestSimulationWiring::createdHiddenAsChild()
{
    QVERIFY(sim);
    QCOMPARE(sim->parentWidget(), main);
    QVERIFY(sim->isWindow());
    QVERIFY(!sim->isVisible());
    QVERIFY(!sim->isDocked());
    QVERIFY(!main->isWindowReady());
    QVERIFY(!action("actionSimulation")->isChecked());
    QVERIFY(!action("actionDock")->isChecked());
}

void TestSimulationWiring::menuShowsAndHides()
{
    QSignalSpy closed(sim, &SimulationClass::simulationClosed);
    QAction *show = action("actionSimulation");
    show->trigger();
    QVERIFY(show->isChecked());
    QVERIFY(sim->isVisible());
    show->trigger();
    QVERIFY(!show->isChecked());
    QVERIFY(!sim->isVisible());
    // Unchecking over a hidden window changes nothing.
    show->setChecked(false);
    QVERIFY(!sim->isVisible());
    QCOMPARE(closed.count(), 0);
}

void TestSimulationWiring::closingUnchecksMenu_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape") << true;
}

void TestSimulationWiring::closingUnchecksMenu()
{
    QFETCH(bool, byEscape);
    QSignalSpy closed(sim, &SimulationClass::simulationClosed);
    QAction *show = action("actionSimulation");
    show->setChecked(true);
    QVERIFY(QTest::qWaitForWindowExposed(sim));

    if (byEscape)
        QTest::keyClick(sim, Qt::Key_Escape);
    else
        QVERIFY(sim->close());
    QVERIFY(!sim->isVisible());
    QVERIFY(!show->isChecked());
    QCOMPARE(closed.count(), 1);

    show->setChecked(true);
    QVERIFY(sim->isVisible());
    QCOMPARE(closed.count(), 1);
}

void TestSimulationWiring::dockMenuSwitchesDocking()
{
    QAction *dock = action("actionDock");
    dock->trigger();
    QVERIFY(sim->isDocked());
    dock->trigger();
    QVERIFY(!sim->isDocked());
}

void TestSimulationWiring::nothingFollowsBeforeReady()
{
    action("actionSimulation")->setChecked(true);
    action("actionDock")->setChecked(true);
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    QTRY_COMPARE(sim->pos(), QPoint(0, 0));

    const QPoint start = main->pos();
    main->move(start + QPoint(40, 30));
    QTRY_COMPARE(main->pos(), start + QPoint(40, 30));
    const int width = main->width();
    main->resize(width + 50, main->height());
    QTRY_COMPARE(main->width(), width + 50);
    QCOMPARE(sim->currentDockPosition(), QPoint(0, 0));
    QCOMPARE(sim->pos(), QPoint(0, 0));
}

void TestSimulationWiring::followsMoves_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::newRow("right and down") << QPoint(30, 20);
    QTest::newRow("left") << QPoint(-40, 0);
    QTest::newRow("up") << QPoint(0, -15);
}

void TestSimulationWiring::followsMoves()
{
    QFETCH(QPoint, delta);
    if (!onWideScreen())
        return;
    main->move(100, 100);
    QTRY_COMPARE(main->pos(), QPoint(100, 100));
    startDocked();
    const QPoint before = sim->pos();
    main->move(main->pos() + delta);
    QTRY_COMPARE(sim->pos(), before + delta);
    QCOMPARE(sim->pos(), expectedDockPoint());
}

// The offscreen platform follows every resize with a move event; without
// them only the resize handling can move the simulation window.
class MoveEventEater : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Move; }
};

void TestSimulationWiring::followsRightEdgeOnly()
{
    if (!onWideScreen())
        return;
    main->move(100, 100);
    QTRY_COMPARE(main->pos(), QPoint(100, 100));
    startDocked();
    const QPoint before = sim->pos();
    MoveEventEater eater;
    main->installEventFilter(&eater);

    QRect geometry = main->geometry();
    main->setGeometry(geometry.adjusted(0, 0, 25, 10));
    QTRY_COMPARE(sim->pos(), before + QPoint(25, 0));

    // Widening at the left edge keeps x + width, so the point stays.
    geometry = main->geometry();
    main->setGeometry(geometry.adjusted(-30, 0, 0, 0));
    QTRY_COMPARE(main->width(), geometry.width() + 30);
    QTest::qWait(50);
    QCOMPARE(sim->pos(), before + QPoint(25, 0));
    QCOMPARE(sim->pos(), expectedDockPoint());
}

void TestSimulationWiring::undockedStaysButKeepsThePoint()
{
    if (!onWideScreen())
        return;
    main->move(100, 100);
    QTRY_COMPARE(main->pos(), QPoint(100, 100));
    startDocked();
    const QPoint before = sim->pos();
    action("actionDock")->setChecked(false);
    main->move(main->pos() + QPoint(35, 25));
    QTRY_COMPARE(sim->currentDockPosition(), expectedDockPoint());
    QTest::qWait(50);
    QCOMPARE(sim->pos(), before);
    // Docking again goes to where the main window is now.
    action("actionDock")->setChecked(true);
    QTRY_COMPARE(sim->pos(), before + QPoint(35, 25));
}

KLIMORA_TEST_MAIN(TestSimulationWiring)
#include "tst_simulationwiring.moc"
