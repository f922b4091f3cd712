/*
 * Builds the program's windows inside the test process and reads them back through QAccessible,
 * the interface Qt offers to assistive tools. namesUnique() and sliderValue() take a window's
 * short name from their data row and have window() build it; accessible() and name() then fetch
 * what a screen reader would get from its widgets. lampInWords() and mapCursor() construct the one
 * widget they need directly. Only mapCursor() calls show(), because keyboard focus needs an active
 * window. Each data row builds its own window and destroys it at the end, so a slider moved in one
 * row does not carry over through the widget.
 */
#include "app/mainwindow.h"
#include "simulation/advicemapclass.h"
#include "simulation/advicemapwidget.h"
#include "simulation/coldspotclass.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "ui_aboutDialog.h"
#include "ui_helpDialog.h"
#include "ui_hiddenDialog.h"
#include "ui_licenceWindow.h"

#include <QAccessible>
#include <QLCDNumber>
#include <QSlider>
#include <QToolTip>

#include <memory>

// What a screen reader gets: a name for every control, the value a slider
// sets as its display shows it, the lamp as words and the advice map's
// keyboard cursor.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in this order and takes a test's rows from the slot of the
    // same name with _data added. Rename both together, or QFETCH finds no data.
    void namesUnique_data();
    void namesUnique();
    void sliderValue_data();
    void sliderValue();
    void lampInWords_data();
    void lampInWords();
    void mapCursor();
};

namespace {

// Qt creates the interface on the first query and keeps it in its own cache until the object dies,
// so callers must not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString name(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// Each window the program shows, built as the program builds it.
std::unique_ptr<QWidget> window(const QString &which)
{
    // The names compared here are the `which` values of the data rows. A name that matches none of
    // them ends up with the form of the hidden dialog.
    if (which == QLatin1String("main"))
        return std::make_unique<MainWindow>();
    if (which == QLatin1String("simulation"))
        return std::make_unique<SimulationClass>(nullptr);
    if (which == QLatin1String("advice map")) {
        auto holder = std::make_unique<QWidget>();
        auto *simulation = new SimulationClass(holder.get());
        auto *map = new AdviceMapClass(simulation, holder.get());
        // Without a parent the map is a window of its own. namesUnique() depends on that: it skips
        // widgets whose window() is not the widget returned here.
        map->setParent(nullptr);
        // The map outlives nothing it needs: the simulation stays with the holder.
        map->setAttribute(Qt::WA_DeleteOnClose, false);
        // Turns the ownership round: the holder, with the simulation in it, becomes a child of the
        // map and is deleted by QWidget's destructor, after the map's own has run. release() is
        // needed because the unique_ptr would otherwise delete the holder at the end of this
        // block.
        holder.release()->setParent(map);
        return std::unique_ptr<QWidget>(map);
    }
    if (which == QLatin1String("cold spots")) {
        auto holder = std::make_unique<QWidget>();
        // The same turn as for the advice map: all are built under the holder, then the holder is
        // hung below the window that is returned.
        auto *coldSpot = new ColdSpotClass(new SimulationClass(holder.get()), holder.get());
        coldSpot->setParent(nullptr);
        holder.release()->setParent(coldSpot);
        return std::unique_ptr<QWidget>(coldSpot);
    }
    // The dialogs run modally inside their constructors; their forms are
    // what they show.
    if (which == QLatin1String("licence")) {
        auto licence = std::make_unique<QMainWindow>();
        // The Ui object can be a temporary: setupUi() makes the widgets children of the window,
        // and only the pointers to them go with the Ui object.
        Ui_licenceWindow().setupUi(licence.get());
        return licence;
    }
    auto dialog = std::make_unique<QDialog>();
    if (which == QLatin1String("about"))
        Ui_aboutDialog().setupUi(dialog.get());
    else if (which == QLatin1String("help"))
        Ui_helpDialog().setupUi(dialog.get());
    else
        Ui_hiddenDialog().setupUi(dialog.get());
    return dialog;
}

} // namespace

// `atLeast` is a lower bound on the controls reached with Tab, so a control added to a window does
// not break its row, while one lost may.
void TestAccessibility::namesUnique_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("atLeast");
    // The counts guard against a filter that finds nothing.
    QTest::newRow("main") << "main" << 15;
    QTest::newRow("simulation") << "simulation" << 5;
    QTest::newRow("advice map") << "advice map" << 1;
    // The tick box, five sliders, the button and the chart.
    QTest::newRow("cold spots") << "cold spots" << 8;
    QTest::newRow("about") << "about" << 6;
    QTest::newRow("help") << "help" << 1;
    QTest::newRow("hidden") << "hidden" << 1;
    QTest::newRow("licence") << "licence" << 1;
}

void TestAccessibility::namesUnique()
{
    QFETCH(QString, which);
    QFETCH(int, atLeast);
    const std::unique_ptr<QWidget> top = window(which);
    // Maps each accessible name to the object name of the widget that has it, so that a clash can
    // report both widgets.
    QMap<QString, QString> owners;
    int focusable = 0;
    for (QWidget *widget : top->findChildren<QWidget *>()) {
        // findChildren() descends into other windows nested below this one as well; those and
        // explicitly hidden widgets are left out.
        if (widget->window() != top.get() || widget->isHidden())
            continue;
        // A spin box's own line edit hands its focus to the spin box.
        const bool control = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (!control && !qobject_cast<QLCDNumber *>(widget))
            continue;
        // Adds 1 for a control and 0 for a number display. Displays need a unique name too, but do
        // not count towards `atLeast`.
        focusable += control;
        const QString text = name(widget);
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!owners.contains(text), qPrintable(QStringLiteral("%1 and %2: %3")
                                                        .arg(owners.value(text))
                                                        .arg(widget->objectName())
                                                        .arg(text)));
        owners.insert(text, widget->objectName());
    }
    QVERIFY2(focusable >= atLeast, qPrintable(QString::number(focusable)));
}

// `value` is the slider's integer position, `shown` the text with its unit and `current` the
// number behind that text. Position 7 in tenths gives "0.7 g/kg" and 0.7; position 10 gives "1 K",
// without a trailing ".0".
void TestAccessibility::sliderValue_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("current");
    QTest::newRow("humidity hysteresis in tenths")
        << "main"
        << "slideHystHumid"
        << "lcdHystHumid" << 7 << "Hysterese Feuchte" << QStringLiteral("0.7 g/kg") << 0.7;
    QTest::newRow("temperature hysteresis, whole") << "main"
                                                   << "slideHystTemp"
                                                   << "lcdHystTemp" << 10 << "Hysterese Temperatur"
                                                   << "1 K" << 1.0;
    QTest::newRow("minimum humidity") << "main"
                                      << "slideMinHumid"
                                      << "lcdMinHumid" << 45 << "minimale Luftfeuchte"
                                      << "45 %" << 45.0;
    // The literal is split before the C because a hex escape takes in every hex digit that
    // follows: "\xb0C" would be read as one escape. The "en" after \x9f below is split off for the
    // same reason.
    QTest::newRow("frost protection, negative") << "main"
                                                << "slideIceTemp"
                                                << "lcdIceTemp" << -5 << "Frostschutztemperatur"
                                                << QString::fromUtf8("-5 \xc2\xb0"
                                                                     "C")
                                                << -5.0;
    QTest::newRow("inside temperature") << "simulation"
                                        << "sliderTempIn"
                                        << "lcdTempIn" << 21 << "Innen Temperatur"
                                        << QString::fromUtf8("21 \xc2\xb0"
                                                             "C")
                                        << 21.0;
    QTest::newRow("outside humidity") << "simulation"
                                      << "sliderHumidOut"
                                      << "lcdHumidOut" << 100 << "Aussen Luftfeuchte"
                                      << "100 %" << 100.0;
    QTest::newRow("temperature factor in hundredths")
        << "cold spots"
        << "sliderFRsi"
        << "lcdFRsi" << 55 << "Temperaturfaktor f_Rsi" << QStringLiteral("0.55") << 0.55;
    QTest::newRow("design temperature") << "cold spots"
                                        << "sliderDesignTemp"
                                        << "lcdDesignTemp" << -12
                                        << QString::fromUtf8("Auslegung au\xc3\x9f"
                                                             "en")
                                        << QString::fromUtf8("-12 \xc2\xb0"
                                                             "C")
                                        << -12.0;
}

void TestAccessibility::sliderValue()
{
    QFETCH(QString, which);
    QFETCH(QString, slider);
    QFETCH(QString, display);
    QFETCH(int, value);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(double, current);
    const std::unique_ptr<QWidget> top = window(which);
    auto *control = TestSupport::uniqueChild<QSlider>(top.get(), slider);
    auto *lcd = TestSupport::uniqueChild<QLCDNumber>(top.get(), display);
    QVERIFY(control && lcd);
    // A slider emits valueChanged only when its value really changes. Moving it to one end first
    // makes the next call a change even if the window already started at `value`.
    control->setValue(control->minimum() == value ? control->maximum() : control->minimum());
    control->setValue(value);

    QAccessibleInterface *slide = accessible(control);
    QCOMPARE(slide->text(QAccessible::Name), name);
    QCOMPARE(slide->text(QAccessible::Value), shown);
    QVERIFY(slide->valueInterface());
    // QCOMPARE compares doubles with a small tolerance, so a position scaled to 0.7 or 0.55 need
    // not match to the last bit.
    QCOMPARE(slide->valueInterface()->currentValue().toDouble(), current);
    // The tool tip's explanation stays, after the value.
    control->setToolTip(QString());
    // With no tool tip the description is the value alone, with no line break after it.
    QCOMPARE(slide->text(QAccessible::Description), shown);
    control->setToolTip(QStringLiteral("Erklärung"));
    QCOMPARE(slide->text(QAccessible::Description), shown + QStringLiteral("\nErklärung"));

    QAccessibleInterface *readOut = accessible(lcd);
    // The display's name carries the value, as in "Hysterese Feuchte: 0.7 g/kg". This also keeps
    // it distinct from its slider's name, as namesUnique() demands.
    QCOMPARE(readOut->text(QAccessible::Name), name + QStringLiteral(": ") + shown);
    lcd->setToolTip(QStringLiteral("Anzeige"));
    QCOMPARE(readOut->text(QAccessible::Description), QStringLiteral("Anzeige"));
    // The link is checked from both ends. The display must have exactly one controller, this
    // slider; the slider may control several objects, so its relations are only searched for the
    // display.
    const auto controllers = readOut->relations(QAccessible::Controller);
    QCOMPARE(controllers.size(), 1);
    QCOMPARE(controllers.first().first->object(), control);
    bool controls = false;
    for (const auto &relation : slide->relations(QAccessible::Controlled))
        controls = controls || relation.first->object() == lcd;
    QVERIFY(controls);

    // A screen reader that sets the value sets what the display shows.
    slide->valueInterface()->setCurrentValue(current == 0.7 ? 1.2 : current);
    // The row with 0.7 writes a new number, 1.2, which must put the slider at 12. The others write
    // their own number back and must keep their position, 0.55 staying at 55.
    QCOMPARE(control->value(), current == 0.7 ? 12 : value);
}

void TestAccessibility::lampInWords_data()
{
    QTest::addColumn<int>("tempIn");
    QTest::addColumn<int>("humidIn");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<QString>("lamp");
    // The default limits: 5 °C, 25 °C, -5 °C, 45 %, 55 %.
    QTest::newRow("airing helps") << 15 << 75 << 5 << 85
                                  << QString::fromUtf8("Ampel: gr\xc3\xbcn blinkt");
    // 20 °C and 50 % inside lie within 5 to 25 °C and 45 to 55 %, whereas the row above has 75 %
    // inside.
    QTest::newRow("optimal") << 20 << 50 << 5 << 85 << "Ampel: gelb blinkt";
    // Differs from the first row only in the outside temperature: -20 °C is below the limit of -5
    // °C, and the lamp turns from green to red.
    QTest::newRow("frost") << 15 << 75 << -20 << 85 << "Ampel: rot blinkt";
}

void TestAccessibility::lampInWords()
{
    QFETCH(int, tempIn);
    QFETCH(int, humidIn);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(QString, lamp);
    SimulationClass simulation(nullptr);
    const char *sliders[] = {"sliderTempIn", "sliderHumidIn", "sliderTempOut", "sliderHumidOut"};
    const int values[] = {tempIn, humidIn, tempOut, humidOut};
    for (int i = 0; i < 4; ++i)
        simulation.findChild<QSlider *>(QLatin1String(sliders[i]))->setValue(values[i]);
    // Read straight after the last setValue(), with no event loop in between, so the label's name
    // has to follow the sliders at once.
    QCOMPARE(name(simulation.findChild<QLabel *>(QStringLiteral("labelPic"))), lamp);
}

void TestAccessibility::mapCursor()
{
    AdviceMapWidget widget;
    widget.resize(800, 600);
    // Frost outside: 4 °C, 70 % inside, -10 °C, 60 % outside.
    widget.setSituation({{4, 70, -10, 60}, DefaultAdviceLimits, AdviceFrost, -30, 40});
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.focusPolicy() & Qt::TabFocus);
    widget.activateWindow();
    QTRY_VERIFY(widget.isActiveWindow());
    // As the Tab key brings it; the window's activation may have focused it already.
    widget.clearFocus();
    widget.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget.hasFocus());
    QAccessibleInterface *map = accessible(&widget);
    // Checks the cell under the cursor and that its text reaches both the screen reader and the
    // tool tip.
    auto expect = [&](int tempOut, int humidOut) {
        QCOMPARE(widget.cursorCell(), QPoint(tempOut, humidOut));
        const QString text = widget.cellText(tempOut, humidOut);
        // The checks below compare against cellText() itself, so this one ties that text to the
        // expected coordinates.
        QVERIFY(text.startsWith(
            QStringLiteral("Aussen: %1°C, rel. Feuchte: %2%,").arg(tempOut).arg(humidOut)));
        QCOMPARE(map->text(QAccessible::Description), text);
        QTRY_COMPARE(QToolTip::text(), text);
    };
    // It starts at the outside readings.
    expect(-10, 60);
    QTest::keyClick(&widget, Qt::Key_Left);
    expect(-11, 60);
    QTest::keyClick(&widget, Qt::Key_Up);
    expect(-11, 61);
    // Page keys move ten percent, arrow keys one step: 61 becomes 51.
    QTest::keyClick(&widget, Qt::Key_PageDown);
    expect(-11, 51);
    // Held at the edges.
    for (int i = 0; i < 80; ++i)
        QTest::keyClick(&widget, Qt::Key_Right);
    // From -11 to 40 takes 51 steps, so the remaining presses of the 80 push against the edge.
    expect(40, 51);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&widget, Qt::Key_PageUp);
    // 51 rises to 91 in four presses; the fifth would give 101 and stops at 100, where the other
    // seven leave it.
    expect(40, 100);
    // Moved by the user, it stays when the readings change.
    widget.setSituation({{4, 70, 0, 30}, DefaultAdviceLimits, AdviceFrost, -30, 40});
    QCOMPARE(widget.cursorCell(), QPoint(40, 100));
    // The tool tip belongs to the application, not to this widget, so it is taken down before the
    // test ends.
    QToolTip::hideText();
}

// The main() made here calls prepareEnvironment() before the QApplication exists and
// pointSettingsToSandbox() before the test object, so both precede every window built above. The
// moc file is included because a Q_OBJECT class defined in a .cpp needs its generated code in the
// same file, after the class.
KLIMORA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
