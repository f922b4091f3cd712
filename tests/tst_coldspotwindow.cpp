/*
 * Drives the main window, its simulation window and the cold spot window together and compares
 * labels, sliders and the status message with fixed expectations. Every test starts in init() with
 * the settings file deleted, a fresh MainWindow and the cold spot window already opened through
 * its menu action. setSimulation() feeds readings in at the simulation's sliders, and the tests
 * read the outcome from named children of the cold spot window. takenOverAsLimit() follows the
 * opposite direction, from the cold spot window into the form's humidity sliders.
 */
#include "app/mainwindow.h"
#include "simulation/coldspotchart.h"
#include "simulation/coldspotclass.h"
#include "simulation/coldspotlink.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

#include <memory>

// The cold spot window in the program: its menu entry, how it follows the
// simulation window, its figures, the chart's keyboard cursor, and the figure
// taken over into the form's "max. Feuchte".
class TestColdSpotWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row too, so a row never sees the sliders
    // or the modified state left by the row before.
    void init();
    void cleanup();

    void menuOpensOneWindow();
    void followsSimulation();
    void figures_data();
    void figures();
    void takenOverAsLimit_data();
    void takenOverAsLimit();
    void chartCursor();

private:
    // The window is looked up afresh on each call, so it has to be open already; init() sees to
    // that.
    template <typename T> T *child(const char *name) const
    {
        return TestSupport::uniqueChild<T>(coldSpot(), QString::fromLatin1(name));
    }
    template <typename T> T *form(const char *name) const
    {
        return TestSupport::uniqueChild<T>(main.get(), QString::fromLatin1(name));
    }
    QSlider *slider(const char *name) const { return child<QSlider>(name); }
    // Null until the menu action has been triggered for the first time.
    ColdSpotClass *coldSpot() const { return main->coldSpotLink()->window(); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    void setSimulation(int tempIn, int humidIn, int tempOut);

    std::unique_ptr<MainWindow> main;
};

void TestColdSpotWindow::init()
{
    // Must come before the window is built: the tests rely on the starting values, such as 45 %
    // and 55 % in the form, and stored settings could replace them.
    QFile::remove(TestSupport::settingsFile());
    main = std::make_unique<MainWindow>();
    main->show();
    main->readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // The cold spot window is made on demand, not together with the main window.
    QVERIFY(!main->coldSpotLink()->window());
    main->findChild<QAction *>(QStringLiteral("actionColdSpot"))->trigger();
    QVERIFY(coldSpot());
    QVERIFY(QTest::qWaitForWindowExposed(coldSpot()));
}

void TestColdSpotWindow::cleanup()
{
    // Without this the old window would still exist while the next init() removes the settings
    // file and builds its successor, because make_unique runs before the assignment releases the
    // old one.
    main.reset();
}

void TestColdSpotWindow::setSimulation(int tempIn, int humidIn, int tempOut)
{
    // The sliders move one after another, so the cold spot window may pass through mixed readings;
    // only the state after the third call counts.
    SimulationClass *simulation = main->simulationWindow();
    simulation->findChild<QSlider *>(QStringLiteral("sliderTempIn"))->setValue(tempIn);
    simulation->findChild<QSlider *>(QStringLiteral("sliderHumidIn"))->setValue(humidIn);
    simulation->findChild<QSlider *>(QStringLiteral("sliderTempOut"))->setValue(tempOut);
}

void TestColdSpotWindow::menuOpensOneWindow()
{
    auto *menu = form<QMenu>("menuSimulation");
    QAction *action = main->coldSpotLink()->action();
    QCOMPARE(action->text(), QStringLiteral("Kalte &Stellen\u2026"));
    QCOMPARE(menu->actions().last(), action);
    // No other entry of the menu answers to its key.
    QStringList keys;
    // An entry without a mnemonic yields an empty string. Two of those would count as duplicates
    // below, so at most one entry may go without a key.
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator())
            keys << QKeySequence::mnemonic(entry->text()).toString();
    QCOMPARE(keys.count(QStringLiteral("Alt+S")), 1);
    QCOMPARE(keys.removeDuplicates(), 0);

    QCOMPARE(coldSpot()->windowTitle(), QStringLiteral("Kalte Stellen \u2014 Klimora-Vuvir V 2.1"));
    QCOMPARE(coldSpot()->parentWidget(), main.get());
    // Closing and triggering again must bring back a visible window without leaving a second one
    // under the main window.
    coldSpot()->close();
    action->trigger();
    QCOMPARE(main->findChildren<ColdSpotClass *>().size(), 1);
    QVERIFY(coldSpot()->isVisible());
}

void TestColdSpotWindow::followsSimulation()
{
    auto *follow = child<QCheckBox>("checkFollow");
    QVERIFY(follow->isChecked());
    // The simulation's first readings: 15 °C and 75 % inside, 5 °C outside.
    QCOMPARE(slider("sliderTempIn")->value(), 15);
    QCOMPARE(slider("sliderHumidIn")->value(), 75);
    QCOMPARE(slider("sliderTempOut")->value(), 5);
    setSimulation(21, 55, -8);
    QCOMPARE(slider("sliderTempIn")->value(), 21);
    QCOMPARE(slider("sliderHumidIn")->value(), 55);
    QCOMPARE(slider("sliderTempOut")->value(), -8);
    QCOMPARE(coldSpot()->currentInput().tempOut, -8.0);
    // While following, the sliders only display; the simulation is the one source of the readings.
    QVERIFY(!slider("sliderTempIn")->isEnabled());

    // Unticked, the readings stay and are the window's own to set.
    follow->click();
    QVERIFY(slider("sliderTempIn")->isEnabled());
    setSimulation(10, 90, 30);
    QCOMPARE(slider("sliderTempIn")->value(), 21);
    QCOMPARE(slider("sliderHumidIn")->value(), 55);
    QCOMPARE(slider("sliderTempOut")->value(), -8);
    // The separation holds in both directions: 40 % set here leaves the simulation at its own 90
    // %.
    slider("sliderHumidIn")->setValue(40);
    QCOMPARE(coldSpot()->currentInput().humidIn, 40.0);
    QCOMPARE(main->simulationWindow()->currentReadings().humidIn, 90);

    // Ticked again, it catches up at once.
    follow->click();
    QCOMPARE(slider("sliderTempIn")->value(), 10);
    QCOMPARE(slider("sliderHumidIn")->value(), 90);
    QCOMPARE(slider("sliderTempOut")->value(), 30);
}

void TestColdSpotWindow::figures_data()
{
    QTest::addColumn<int>("humidIn");
    // In hundredths, 70 for an f_Rsi of 0.70. The surface lies that share of the way from outside
    // to inside: -5 + 0.70 * 25 = 12.5 °C.
    QTest::addColumn<int>("fRsi");
    QTest::addColumn<QString>("surfaceTemp");
    QTest::addColumn<QString>("surfaceHumid");
    QTest::addColumn<QString>("dewPoint");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("safe");
    // 20 °C inside, -5 °C outside, the limit for -5 °C.
    QTest::newRow("mould risk") << 50 << 70 << "12.5 \u00b0C"
                                << "80.7 %"
                                << "9.3 \u00b0C"
                                << "Schimmelgefahr an kalten Stellen"
                                << "49 %";
    // With 0.50 the surface is at -5 + 0.50 * 25 = 7.5 °C, below the dew point of 9.3 °C. The
    // humidity there is shown uncapped above 100 %, and the verdict changes from mould to
    // condensation.
    QTest::newRow("condensation at a poor corner") << 50 << 50 << "7.5 \u00b0C"
                                                   << "112.8 %"
                                                   << "9.3 \u00b0C"
                                                   << "Tauwasser an kalten Stellen"
                                                   << "35 %";
    // At 0 % there is no dew point to give, so the label shows a dash. The highest room humidity
    // stays at 49 %, as it does not depend on the current one.
    QTest::newRow("dry air: no dew point") << 0 << 70 << "12.5 \u00b0C"
                                           << "0.0 %"
                                           << "-"
                                           << "Keine Schimmelgefahr"
                                           << "49 %";
}

void TestColdSpotWindow::figures()
{
    QFETCH(int, humidIn);
    QFETCH(int, fRsi);
    QFETCH(QString, surfaceTemp);
    QFETCH(QString, surfaceHumid);
    QFETCH(QString, dewPoint);
    QFETCH(QString, verdict);
    QFETCH(QString, safe);
    setSimulation(20, humidIn, -5);
    slider("sliderFRsi")->setValue(fRsi);
    QCOMPARE(text("labelSurfaceTempValue"), surfaceTemp);
    QCOMPARE(text("labelSurfaceHumidValue"), surfaceHumid);
    QCOMPARE(text("labelDewPointValue"), dewPoint);
    QCOMPARE(text("labelVerdict"), verdict);
    // The lamp's verdict must also be readable without seeing the picture.
    QCOMPARE(child<QLabel>("labelLamp")->accessibleName(), QStringLiteral("Lampe: ") + verdict);
    QVERIFY(!child<QLabel>("labelLamp")->pixmap(Qt::ReturnByValue).isNull());
    // Whole percent, rounded down: the chart's text gives 49.6 % for the same conditions, the
    // label 49 %.
    QCOMPARE(
        text("labelSafeHumid"),
        QStringLiteral("H\u00f6chste Raumfeuchte ohne Schimmelgefahr bei -5 \u00b0C au\u00dfen: ") +
            safe);
}

void TestColdSpotWindow::takenOverAsLimit_data()
{
    QTest::addColumn<int>("tempIn");
    QTest::addColumn<int>("fRsi");
    QTest::addColumn<int>("design");
    QTest::addColumn<int>("maxHumid");
    QTest::addColumn<int>("minHumid");
    QTest::addColumn<QString>("note");
    // The form starts at 45 % and 55 %.
    QTest::newRow("defaults: 49 %")
        << 20 << 70 << -5 << 49 << 45
        << "max. Feuchte auf 49 % gesetzt (Kalte Stellen, f_Rsi 0.70, -5 \u00b0C)";
    // 35 % lies below the form's minimum of 45 %, so the minimum gives way to 34 %, one below the
    // new maximum.
    QTest::newRow("below the minimum: pushes it")
        << 20 << 50 << -5 << 35 << 34
        << "max. Feuchte auf 35 % gesetzt (Kalte Stellen, f_Rsi 0.50, -5 \u00b0C)";
    // The maximum stops at the slider's lower end and the minimum again ends one below it, at 10
    // %.
    QTest::newRow("8 % held at the slider's 11 %")
        << 20 << 40 << -30 << 11 << 10
        << "max. Feuchte auf 11 % gesetzt (Kalte Stellen, f_Rsi 0.40, -30 \u00b0C)";
    QTest::newRow("100 % held at the slider's 90 %")
        << 5 << 95 << 40 << 90 << 45
        << "max. Feuchte auf 90 % gesetzt (Kalte Stellen, f_Rsi 0.95, 40 \u00b0C)";
}

void TestColdSpotWindow::takenOverAsLimit()
{
    QFETCH(int, tempIn);
    QFETCH(int, fRsi);
    QFETCH(int, design);
    QFETCH(int, maxHumid);
    QFETCH(int, minHumid);
    QFETCH(QString, note);
    QVERIFY(!main->isFormModified());
    // The outdoor reading is 0 °C in every row while the design temperature varies, so the limit
    // has to come from the design temperature.
    setSimulation(tempIn, 50, 0);
    slider("sliderFRsi")->setValue(fRsi);
    slider("sliderDesignTemp")->setValue(design);
    QCOMPARE(main->coldSpotLink()->humidityLimit(), coldSpot()->humidityLimit());

    // Alt+B, as the button's text says.
    coldSpot()->activateWindow();
    // Shortcuts reach only the active window; a key sent earlier would be lost.
    QVERIFY(QTest::qWaitForWindowActive(coldSpot()));
    QTest::keyClick(coldSpot(), Qt::Key_B, Qt::AltModifier);
    // A button pressed through its shortcut is released, and so clicked, a moment later. The value
    // has to be waited for; the checks after it can then be immediate.
    QTRY_COMPARE(form<QSlider>("slideMaxHumid")->value(), maxHumid);
    QCOMPARE(form<QSlider>("slideMinHumid")->value(), minHumid);
    QCOMPARE(main->simulationWindow()->limit(SimulationClass::MaxHumidLimit), maxHumid);
    QCOMPARE(main->simulationWindow()->limit(SimulationClass::MinHumidLimit), minHumid);
    QVERIFY(main->isFormModified());
    QVERIFY(main->isWindowModified());
    QCOMPARE(main->statusBar()->currentMessage(), note);
}

void TestColdSpotWindow::chartCursor()
{
    auto *chart = child<ColdSpotChart>("widgetChart");
    QVERIFY(chart->focusPolicy() & Qt::TabFocus);
    setSimulation(20, 50, 3);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chart);
    // A failing check leaves only the lambda, so the test records the failure and goes on. The
    // expected text comes from the same function for current input; the literal comparison further
    // down pins its wording.
    auto expect = [&](int tempOut) {
        QCOMPARE(chart->cursorTemp(), tempOut);
        const QString values = coldSpotPointText(coldSpot()->currentInput(), tempOut);
        QVERIFY(values.startsWith(QStringLiteral("Au\u00dfen %1 \u00b0C: ").arg(tempOut)));
        QCOMPARE(text("labelCursor"), values);
        QCOMPARE(accessible->text(QAccessible::Description), values);
    };
    // It starts at, and follows, the outdoor temperature.
    expect(3);
    setSimulation(20, 50, -5);
    expect(-5);
    QCOMPARE(text("labelCursor"),
             QStringLiteral("Au\u00dfen -5 \u00b0C: Oberfl\u00e4che 12.5 \u00b0C, "
                            "Oberfl\u00e4chenfeuchte 80.7 % (Schimmelgefahr an kalten Stellen); "
                            "h\u00f6chste Raumfeuchte ohne Schimmelgefahr 49.6 %"));

    chart->setFocus(Qt::TabFocusReason);
    // A widget has the focus only once its window is active, hence the retry.
    QTRY_VERIFY(chart->hasFocus());
    QTest::keyClick(chart, Qt::Key_Left);
    expect(-6);
    QTest::keyClick(chart, Qt::Key_Up);
    expect(-5);
    // Left and Up move by one degree, Page Down by ten: -5 becomes -15.
    QTest::keyClick(chart, Qt::Key_PageDown);
    expect(-15);
    // Held at the ends of the simulation's range.
    QTest::keyClick(chart, Qt::Key_Home);
    QTest::keyClick(chart, Qt::Key_Left);
    expect(-30);
    // Seven steps of ten lead from -30 to 40; the eighth must change nothing.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(chart, Qt::Key_PageUp);
    expect(40);
    // Moved by the user, it stays where it is; its values follow the room.
    setSimulation(22, 60, 0);
    // The outdoor reading is now 0 °C, yet the cursor remains at 40 °C, and its text must already
    // be worked out for 22 °C and 60 %.
    expect(40);
}

KLIMORA_TEST_MAIN(TestColdSpotWindow)
#include "tst_coldspotwindow.moc"
