/*
 * Tests SimulationClass on its own with Qt Test, without a main window around it. Each test
 * function and each of its data rows works on a window of its own, made in init() and deleted in
 * cleanup(), so sliders, limits, lamp phase and dock state start fresh. The tests find widgets by
 * object name, feed in slider values, limits, lamp ticks or dock points, and read back the
 * read-outs, the advice text and state, the label pictures, the position or the closing signal.
 * Most expected values are literals that follow from the starting values 15 degrees and 75 %
 * inside, 5 degrees and 85 % outside.
 */
#include "app/toolkitcompat.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "ui_SimulationDialog.h"

#include <QAccessible>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include <climits>

// The simulation window on its own: form, read-outs, advice, lamps, docking.
class TestSimulation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase() once before everything, init() and
    // cleanup() around each test function and, where there is a _data function, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void objectNameKeptWhenSet();
    // A slot ending in _data fills the table for the slot of the same name without the ending; the
    // two must keep matching column names and types, or QFETCH aborts the test.
    void classes_data();
    void classes();
    void gridCells_data();
    void gridCells();
    void sliders_data();
    void sliders();
    void pictures_data();
    void pictures();
    void labelTexts();
    void tabOrder();
    void explained_data();
    void explained();
    void everyControlExplained();

    void afterConstruction();
    void sliderMoves_data();
    void sliderMoves();
    void setLimit_data();
    void setLimit();
    void setLimitOutsideRange_data();
    void setLimitOutsideRange();
    void hysteresisCarriedOver();

    void lampsSitOnThePicture_data();
    void lampsSitOnThePicture();
    void lampSequence_data();
    void lampSequence();
    void lampFollowsNewStateAtBrightTick();
    void timerDrivesTheLamps();

    void dockBeforeAnyDockPoint();
    void dockPointWhileUndocked();
    void snapsBackWhileDocked();
    void freeAfterUndocking();
    void overMainMovesOnceThenFree();
    void samePointTwiceDoesNotMove();

    void closeButtonReportsClosing();
    void escapeReportsClosing();
    void hidingReportsNothing();

private:
    // Gives nullptr when no descendant has both this object name and this type. Callers mostly use
    // the result without a check, so renaming a widget in the form means changing the names here
    // too.
    template <typename T> T *child(const char *name) const
    {
        return sim->findChild<T *>(QString::fromLatin1(name));
    }
    // Keeps the tabs and line breaks of the advice, which the expected texts contain literally.
    QString hint() const { return child<QPlainTextEdit>("editHint")->toPlainText(); }
    QImage lampImage(const char *name) const;

    // Owned by the test: the window has no parent, so cleanup() has to delete it. Null between two
    // tests.
    SimulationClass *sim = nullptr;
};

// Empty when the label shows no picture.
static QImage labelImage(const QLabel *label)
{
    // Pictures are compared as QImage because QPixmap has no comparison operator, while QImage
    // compares pixel by pixel.
    return labelPixmap(label).toImage();
}

// Loads through QPixmap, so that the expected picture takes the same conversion as the one read
// from a label. An unknown name gives a null image, and two null images compare equal; the tests
// therefore check a size or a difference as well.
static QImage resourceImage(const QString &name)
{
    return QPixmap(QStringLiteral(":/res/resources/") + name).toImage();
}

// The full advice for the starting values. The literals are split behind the escapes because a hex
// escape takes in as many hex digits as follow: without the split, the C after \xb0 and the f
// after \xbc would become part of the character code.
static const QString WorkedExample =
    QString::fromUtf8("Innen:\tTemperatur: 15\xc2\xb0"
                      "C\trel. Feuchte: 75%\tabs. Feuchte: 7.90 g/kg\n"
                      "Aussen:\tTemperatur: 5\xc2\xb0"
                      "C\trel. Feuchte: 85%\tabs. Feuchte: 4.56 g/kg\n\n"
                      "Es sollte gel\xc3\xbc"
                      "ftet werden!\n\n"
                      "L\xc3\xbc"
                      "ften (Entfeuchten) w\xc3\xbc"
                      "rde Bedingungen innen verbessern.");

// A lamp without a picture gives a null image, which is how the tests tell "no tick yet" from the
// grey picture of a dark lamp.
QImage TestSimulation::lampImage(const char *name) const
{
    const QLabel *lamp = child<QLabel>(name);
    return lamp ? labelImage(lamp) : QImage();
}

void TestSimulation::initTestCase()
{
    // German writes a decimal comma, but the expected advice has a point, as in 7.90 g/kg. With
    // this default, numbers formatted by locale would show up as a failed text comparison.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The lamp comparisons below would pass vacuously with missing pictures.
    for (const char *name :
         {"grey_small.png", "red_small.png", "yellow_small.png", "green_small.png"})
        QCOMPARE(resourceImage(QString::fromLatin1(name)).size(), QSize(12, 12));
}

void TestSimulation::init()
{
    // The constructor alone must bring the window to its starting state: the tests set nothing up
    // afterwards, and afterConstruction() checks that state directly.
    sim = new SimulationClass(nullptr);
}

void TestSimulation::cleanup()
{
    // Resetting the pointer keeps a deleted window from being used between two tests.
    delete sim;
    sim = nullptr;
}

// The state before the first show(): the size comes from the form, the window stays hidden and
// undocked, and the dock point is (0, 0), which dockBeforeAnyDockPoint() later relies on.
void TestSimulation::window()
{
    QCOMPARE(sim->objectName(), QStringLiteral("SimulationDialog"));
    QCOMPARE(sim->windowTitle(), QStringLiteral("Simulation"));
    QCOMPARE(sim->size(), QSize(640, 480));
    QVERIFY(!sim->windowIcon().isNull());
    QCOMPARE(sim->layout(), child<QGridLayout>("gridLayout"));
    QVERIFY(!sim->isVisible());
    QVERIFY(!sim->isDocked());
    QCOMPARE(sim->currentDockPosition(), QPoint(0, 0));
}

// Uses a plain dialog with the generated form, because the name has to be set before setupUi()
// runs. The form may give its own name only to a dialog that has none.
void TestSimulation::objectNameKeptWhenSet()
{
    QDialog named;
    named.setObjectName(QStringLiteral("Vorhanden"));
    Ui_SimulationDialog form;
    form.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("Vorhanden"));
}

// Pairs of object name and class. The layouts are listed too, since gridCells_data() refers to
// them by name.
void TestSimulation::classes_data()
{
    const char *table[][2] = {
        {"gridLayout", "QGridLayout"},   {"widgetInside", "QWidget"},
        {"gridLayout_3", "QGridLayout"}, {"labelInside", "QLabel"},
        {"labelInsideP", "QLabel"},      {"lcdTempIn", "QLCDNumber"},
        {"labelEnum01", "QLabel"},       {"lcdHumidIn", "QLCDNumber"},
        {"labelEnum02", "QLabel"},       {"widgetSlideIn", "QWidget"},
        {"gridLayout_4", "QGridLayout"}, {"sliderTempIn", "QSlider"},
        {"sliderHumidIn", "QSlider"},    {"labelTempIn", "QLabel"},
        {"labelHumidIn", "QLabel"},      {"widgetMiddle", "QWidget"},
        {"gridLayout_2", "QGridLayout"}, {"labelPic", "QLabel"},
        {"widgetOutside", "QWidget"},    {"gridLayout_5", "QGridLayout"},
        {"labelOutside", "QLabel"},      {"labelOutsideP", "QLabel"},
        {"lcdTempOut", "QLCDNumber"},    {"labelEnum03", "QLabel"},
        {"lcdHumidOut", "QLCDNumber"},   {"labelEnum04", "QLabel"},
        {"widgetSlideOut", "QWidget"},   {"gridLayout_6", "QGridLayout"},
        {"sliderTempOut", "QSlider"},    {"sliderHumidOut", "QSlider"},
        {"labelTempOut", "QLabel"},      {"labelHumidOut", "QLabel"},
        {"editHint", "QPlainTextEdit"},  {"redLamp", "QLabel"},
        {"yellowLamp", "QLabel"},        {"greenLamp", "QLabel"},
    };
    // The columns are added in there as well; classes() fetches them as "name" and "className".
    TestSupport::addClassRows(table);
}

void TestSimulation::classes()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QCOMPARE(TestSupport::className(TestSupport::uniqueChild(sim, name)), className);
}

// The numbers are row, column, row span and column span. Example: editHint with 1, 0, 1, 3 lies in
// the second row and runs under all three widgets of the first.
void TestSimulation::gridCells_data()
{
    const TestSupport::GridRow table[] = {
        {"gridLayout", "widgetInside", 0, 0, 1, 1},
        {"gridLayout", "widgetMiddle", 0, 1, 1, 1},
        {"gridLayout", "widgetOutside", 0, 2, 1, 1},
        {"gridLayout", "editHint", 1, 0, 1, 3},
        {"gridLayout_3", "labelInside", 0, 0, 1, 2},
        {"gridLayout_3", "labelInsideP", 0, 2, 1, 1},
        {"gridLayout_3", "lcdTempIn", 1, 0, 1, 1},
        {"gridLayout_3", "labelEnum01", 1, 1, 1, 1},
        {"gridLayout_3", "lcdHumidIn", 1, 2, 1, 1},
        {"gridLayout_3", "labelEnum02", 1, 3, 1, 1},
        {"gridLayout_3", "widgetSlideIn", 2, 0, 1, 4},
        {"gridLayout_4", "sliderTempIn", 0, 0, 1, 1},
        {"gridLayout_4", "sliderHumidIn", 0, 1, 1, 1},
        {"gridLayout_4", "labelTempIn", 1, 0, 1, 1},
        {"gridLayout_4", "labelHumidIn", 1, 1, 1, 1},
        {"gridLayout_2", "labelPic", 0, 0, 1, 2},
        {"gridLayout_5", "labelOutside", 1, 0, 1, 2},
        {"gridLayout_5", "labelOutsideP", 1, 2, 1, 1},
        {"gridLayout_5", "lcdTempOut", 2, 0, 1, 1},
        {"gridLayout_5", "labelEnum03", 2, 1, 1, 1},
        {"gridLayout_5", "lcdHumidOut", 2, 2, 1, 1},
        {"gridLayout_5", "labelEnum04", 2, 3, 1, 1},
        {"gridLayout_5", "widgetSlideOut", 3, 0, 1, 4},
        {"gridLayout_6", "sliderTempOut", 1, 0, 1, 1},
        {"gridLayout_6", "sliderHumidOut", 1, 1, 1, 1},
        {"gridLayout_6", "labelTempOut", 2, 0, 1, 1},
        {"gridLayout_6", "labelHumidOut", 2, 1, 1, 1},
    };
    TestSupport::addGridCellRows(table);
}

// Compares the whole cell as one rectangle, so a wrong span fails just like a wrong row or column.
void TestSimulation::gridCells()
{
    QFETCH(QString, layout);
    QFETCH(QString, widget);
    QFETCH(QRect, cell);
    QCOMPARE(TestSupport::gridCell(sim, layout, widget), cell);
}

// Range, starting value and matching read-out of each slider. The digit counts have to hold the
// longest number of the range: "-30" needs three of the four places for temperatures, "100" fills
// the three for humidity.
void TestSimulation::sliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<int>("digits");
    QTest::newRow("sliderTempIn") << "sliderTempIn" << 0 << 40 << 15 << "lcdTempIn" << 4;
    QTest::newRow("sliderHumidIn") << "sliderHumidIn" << 0 << 100 << 75 << "lcdHumidIn" << 3;
    QTest::newRow("sliderTempOut") << "sliderTempOut" << -30 << 40 << 5 << "lcdTempOut" << 4;
    QTest::newRow("sliderHumidOut") << "sliderHumidOut" << 0 << 100 << 85 << "lcdHumidOut" << 3;
}

void TestSimulation::sliders()
{
    QFETCH(QString, slider);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(QString, readout);
    QFETCH(int, digits);

    auto *s = sim->findChild<QSlider *>(slider);
    auto *lcd = sim->findChild<QLCDNumber *>(readout);
    // Both pointers are used below, so a missing widget has to end the test here instead of
    // crashing it.
    QVERIFY(s && lcd);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->orientation(), Qt::Vertical);
    QCOMPARE(s->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(s->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(s->value(), start);
    QCOMPARE(lcd->digitCount(), digits);
    QCOMPARE(lcd->segmentStyle(), QLCDNumber::Flat);
    QCOMPARE(lcd->intValue(), start);
    // The longest numbers lie at the ends of a range, so if both ends fit the read-out, the values
    // between them fit too.
    for (int v : {minimum, maximum})
        QVERIFY(!lcd->checkOverflow(v));

    // The bare form leaves every slider at 0; the window moves them.
    QDialog bare;
    Ui_SimulationDialog form;
    form.setupUi(&bare);
    QCOMPARE(bare.findChild<QSlider *>(slider)->value(), 0);
}

// The last column only decides whether the alignment is checked; for labelPic it is left open.
// Both humidity labels share one picture, while the temperature labels have one each.
void TestSimulation::pictures_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred");
    QTest::newRow("labelInsideP") << "labelInsideP"
                                  << "inside.png" << QSize(30, 30) << true;
    QTest::newRow("labelOutsideP") << "labelOutsideP"
                                   << "outside.png" << QSize(30, 30) << true;
    QTest::newRow("labelTempIn") << "labelTempIn"
                                 << "temp 04 high.png" << QSize(25, 50) << true;
    QTest::newRow("labelTempOut") << "labelTempOut"
                                  << "temp 04 low.png" << QSize(25, 50) << true;
    QTest::newRow("labelHumidIn") << "labelHumidIn"
                                  << "humidity.png" << QSize(50, 50) << true;
    QTest::newRow("labelHumidOut") << "labelHumidOut"
                                   << "humidity.png" << QSize(50, 50) << true;
    QTest::newRow("labelPic") << "labelPic"
                              << "zepha.jpg" << QSize(172, 300) << false;
}

void TestSimulation::pictures()
{
    QFETCH(QString, label);
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(bool, centred);
    auto *l = sim->findChild<QLabel *>(label);
    QVERIFY(l);
    // The size is compared first, because a resource missing on both sides would give two equal
    // null images and pass the next line.
    QCOMPARE(labelImage(l).size(), size);
    QCOMPARE(labelImage(l), resourceImage(picture));
    // Pictures are shown at their own size. For labelPic this matters to the lamps, whose boxes
    // are fixed in picture pixels.
    QVERIFY(!l->hasScaledContents());
    if (centred)
        QCOMPARE(l->alignment(), Qt::AlignCenter);
}

void TestSimulation::labelTexts()
{
    const QString degrees = QString::fromUtf8("\xc2\xb0"
                                              "C");
    QCOMPARE(child<QLabel>("labelInside")->text(), QStringLiteral("Innen:"));
    QCOMPARE(child<QLabel>("labelOutside")->text(), QStringLiteral("Aussen:"));
    QCOMPARE(child<QLabel>("labelInside")->alignment(), Qt::AlignCenter);
    QCOMPARE(child<QLabel>("labelOutside")->alignment(), Qt::AlignCenter);
    QCOMPARE(child<QLabel>("labelEnum01")->text(), degrees);
    QCOMPARE(child<QLabel>("labelEnum03")->text(), degrees);
    QCOMPARE(child<QLabel>("labelEnum02")->text(), QStringLiteral("%"));
    QCOMPARE(child<QLabel>("labelEnum04")->text(), QStringLiteral("%"));
}

// Walks the focus chain, which is a ring: it starts at the advice box and stops on coming back to
// it. The check stands at the end of the loop because start and end are the same widget. Labels
// and containers are in the chain too and are dropped by their focus policy.
void TestSimulation::tabOrder()
{
    QStringList order;
    QWidget *w = child<QWidget>("editHint");
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != child<QWidget>("editHint"));
    QCOMPARE(order, QStringList({"editHint", "sliderTempIn", "sliderHumidIn", "sliderTempOut",
                                 "sliderHumidOut"}));
}

// What a control means, in which unit and range, as the main form's tool
// tips say it; the lamp says what each colour means.
void TestSimulation::explained_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QStringList>("says");
    const QString degrees = QString::fromUtf8("\xc2\xb0"
                                              "C");
    // Shared by the picture and the three lamps, which all have to give the complete legend, not
    // just their own colour.
    const QStringList lamp{QString::fromUtf8("gr\xc3\xbcn: l\xc3\xbc"
                                             "ften"),
                           QString::fromUtf8("gelb: l\xc3\xbc"
                                             "ften m\xc3\xb6glich"),
                           QString::fromUtf8("rot: nicht l\xc3\xbc"
                                             "ften"),
                           QStringLiteral("Frostschutz")};
    // Each entry is a piece that must occur in the tool tip. The read-outs below expect the range
    // in brackets, the sliders do not.
    QTest::newRow("sliderTempIn") << "sliderTempIn" << QStringList{"innen", degrees, "0 bis 40"};
    QTest::newRow("sliderHumidIn") << "sliderHumidIn" << QStringList{"innen", "%", "0 bis 100"};
    QTest::newRow("sliderTempOut")
        << "sliderTempOut" << QStringList{"aussen", degrees, "-30 bis 40"};
    QTest::newRow("sliderHumidOut") << "sliderHumidOut" << QStringList{"aussen", "%", "0 bis 100"};
    QTest::newRow("lcdTempIn") << "lcdTempIn" << QStringList{"innen", degrees, "(0 bis 40)"};
    QTest::newRow("lcdHumidIn") << "lcdHumidIn" << QStringList{"innen", "%", "(0 bis 100)"};
    QTest::newRow("lcdTempOut") << "lcdTempOut" << QStringList{"aussen", degrees, "(-30 bis 40)"};
    QTest::newRow("lcdHumidOut") << "lcdHumidOut" << QStringList{"aussen", "%", "(0 bis 100)"};
    QTest::newRow("labelPic") << "labelPic" << lamp;
    // The lamps lie over the picture and would hide its tip.
    QTest::newRow("redLamp") << "redLamp" << lamp;
    QTest::newRow("yellowLamp") << "yellowLamp" << lamp;
    QTest::newRow("greenLamp") << "greenLamp" << lamp;
    QTest::newRow("editHint") << "editHint" << QStringList{"absolute Feuchte", "g/kg"};
}

void TestSimulation::explained()
{
    QFETCH(QString, widget);
    QFETCH(QStringList, says);
    auto *w = TestSupport::uniqueChild<QWidget>(sim, widget);
    QVERIFY(w);
    // The search is case-sensitive and ignores the order of the pieces. On failure the message
    // shows the missing piece and the whole tip.
    for (const QString &part : says)
        QVERIFY2(w->toolTip().contains(part),
                 qPrintable(part + QStringLiteral(" in ") + w->toolTip()));
}

// Every slider, read-out, the lamp and the advice box carry a tool tip and a
// name a screen reader says, as every control of the main form does.
void TestSimulation::everyControlExplained()
{
    QList<QWidget *> controls;
    // Selects by class where possible and by name for the labels. The scroll bars inside the
    // advice box do not count: QScrollBar is not derived from QSlider. A new slider or read-out
    // changes the count below and so draws attention to its missing row in explained_data().
    for (QWidget *w : sim->findChildren<QWidget *>()) {
        if (qobject_cast<QSlider *>(w) || qobject_cast<QLCDNumber *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || w->objectName().endsWith(QLatin1String("Lamp")) ||
            w->objectName() == QLatin1String("labelPic"))
            controls << w;
    }
    // Four sliders, four read-outs, the picture, three lamps, the advice box.
    QCOMPARE(controls.size(), 13);
    for (QWidget *w : controls) {
        QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->objectName()));
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        // The explanation reaches a screen reader too.
        QVERIFY2(accessible->text(QAccessible::Description).contains(w->toolTip()),
                 qPrintable(w->objectName()));
    }
}

void TestSimulation::afterConstruction()
{
    QCOMPARE(child<QLCDNumber>("lcdTempIn")->intValue(), 15);
    QCOMPARE(child<QLCDNumber>("lcdHumidIn")->intValue(), 75);
    QCOMPARE(child<QLCDNumber>("lcdTempOut")->intValue(), 5);
    QCOMPARE(child<QLCDNumber>("lcdHumidOut")->intValue(), 85);
    // The starting limits are those of the worked example, so is the text.
    QCOMPARE(hint(), WorkedExample);
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));
    // In index order: lower and upper temperature limit, frost limit, lower and upper humidity
    // limit, then the margins for temperature and humidity. The humidity margin is in tenths of
    // g/kg, so 7 means 0.7.
    const int limits[] = {5, 25, -5, 45, 55, 10, 7};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(sim->limit(i), limits[i]);
    // The lamps get their pictures from the first tick. No events are processed in this test, so
    // the timer cannot have fired yet.
    for (const char *lamp : {"redLamp", "yellowLamp", "greenLamp"})
        QVERIFY2(lampImage(lamp).isNull(), lamp);
}

// Each row moves one slider away from the starting values and expects the changed line of the
// advice with its new absolute humidity. At 50 % inside the value lies between the limits 45 and
// 55, hence optimal; at 100 % outside the air holds 5.37 g/kg, still less than the 7.90 inside, so
// airing stays advised.
void TestSimulation::sliderMoves_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("state");
    QTest::newRow("outside -30") << "sliderTempOut" << -30 << "lcdTempOut"
                                 << QString::fromUtf8("Aussen:\tTemperatur: -30\xc2\xb0"
                                                      "C\trel. Feuchte: 85%\t"
                                                      "abs. Feuchte: 0.26 g/kg\n")
                                 << int(AdviceFrost);
    QTest::newRow("inside 40") << "sliderTempIn" << 40 << "lcdTempIn"
                               << QString::fromUtf8("Innen:\tTemperatur: 40\xc2\xb0"
                                                    "C\trel. "
                                                    "Feuchte: 75%\tabs. Feuchte: 34.68 g/kg\n")
                               << int(AdviceVentilate);
    QTest::newRow("inside 50 %") << "sliderHumidIn" << 50 << "lcdHumidIn"
                                 << QString::fromUtf8("Innen:\tTemperatur: 15\xc2\xb0"
                                                      "C\trel. "
                                                      "Feuchte: 50%\tabs. Feuchte: 5.26 g/kg\n")
                                 << int(AdviceOptimal);
    QTest::newRow("outside 100 %") << "sliderHumidOut" << 100 << "lcdHumidOut"
                                   << QString::fromUtf8("Aussen:\tTemperatur: 5\xc2\xb0"
                                                        "C\trel. Feuchte: 100%\t"
                                                        "abs. Feuchte: 5.37 g/kg\n")
                                   << int(AdviceVentilate);
}

void TestSimulation::sliderMoves()
{
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(QString, readout);
    QFETCH(QString, line);
    QFETCH(int, state);
    // The checks follow without waiting, so read-out, text and state must all be up to date when
    // setValue() returns.
    sim->findChild<QSlider *>(slider)->setValue(value);
    auto *lcd = sim->findChild<QLCDNumber *>(readout);
    QCOMPARE(lcd->intValue(), value);
    QVERIFY(!lcd->checkOverflow(value));
    QVERIFY2(hint().contains(line), qPrintable(hint()));
    QCOMPARE(sim->currentAdviceState(), state);
}

// The outside values are chosen so that airing is advised before the limit changes. For minHumid,
// 75 % inside falls below the new limit of 80, and drying further would make things worse; for
// maxHumid, 75 % then lies between 45 and 80.
void TestSimulation::setLimit_data()
{
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    // Inside stays at 15 degrees and 75 %; each row crosses one limit.
    QTest::newRow("minTemp") << 5 << 85 << 0 << 16 << int(AdviceTooCold)
                             << "Innen ist es schon jetzt zu kalt.";
    // Needs outside air as warm as inside: with cooler air outside, exceeding the upper limit
    // still leads to airing, as the row "inside 40" of sliderMoves_data() shows. 15 degrees at 50
    // % are 5.26 g/kg, dry enough for airing to be advised at first.
    QTest::newRow("maxTemp") << 15 << 50 << 1 << 14 << int(AdviceTooWarm)
                             << "Innen ist es schon jetzt zu warm.";
    QTest::newRow("iceTemp") << 5 << 85 << 2 << 6 << int(AdviceFrost)
                             << "Aussentemperatur niedriger als Frostschutz.";
    QTest::newRow("minHumid") << 5 << 85 << 3 << 80 << int(AdviceWorse)
                              << QString::fromUtf8("L\xc3\xbc"
                                                   "ften w\xc3\xbcrde Bedingungen "
                                                   "innen noch verschlechtern.");
    QTest::newRow("maxHumid") << 5 << 85 << 4 << 80 << int(AdviceOptimal)
                              << "Messwerte im Raum sind optimal.";
}

void TestSimulation::setLimit()
{
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(int, state);
    QFETCH(QString, reason);
    child<QSlider>("sliderTempOut")->setValue(tempOut);
    child<QSlider>("sliderHumidOut")->setValue(humidOut);
    // Makes sure the new state below comes from the limit and was not there already.
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));

    int before[7];
    for (int i = 0; i < 7; ++i)
        before[i] = sim->limit(i);
    sim->setLimit(index, value);
    // The other six limits must keep their values.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(sim->limit(i), i == index ? value : before[i]);
    QCOMPARE(sim->currentAdviceState(), state);
    // The reason is the last paragraph of the advice, behind an empty line.
    QVERIFY2(hint().endsWith(QLatin1String("\n\n") + reason), qPrintable(hint()));
}

// The direct neighbours of the valid indexes 0 to 6, and the extremes of int.
void TestSimulation::setLimitOutsideRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("7") << 7;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestSimulation::setLimitOutsideRange()
{
    QFETCH(int, index);
    // Clear the box, so only a fresh evaluation can bring the text back.
    child<QPlainTextEdit>("editHint")->clear();
    // An index outside 0 to 6 changes no limit, but the advice is still evaluated and written
    // again.
    sim->setLimit(index, 99);
    const int limits[] = {5, 25, -5, 45, 55, 10, 7};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(sim->limit(i), limits[i]);
    // Reading with such an index gives 0 instead of touching the stored limits.
    QCOMPARE(sim->limit(index), 0);
    QCOMPARE(hint(), WorkedExample);
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));
}

void TestSimulation::hysteresisCarriedOver()
{
    // Outside 5 degrees: a frost limit of 6 stops airing; back at 5 the
    // margin of hystTemp keeps it stopped until the margin is gone.
    sim->setLimit(2, 6);
    QCOMPARE(sim->currentAdviceState(), int(AdviceFrost));
    // 5 degrees are not below a limit of 5, so without the earlier frost verdict this would allow
    // airing.
    sim->setLimit(2, 5);
    QCOMPARE(sim->currentAdviceState(), int(AdviceFrost));
    sim->setLimit(5, 0);
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));

    // The outside air is 3.33 g/kg drier: a humidity margin of 4.0 g/kg
    // stops airing once a previous verdict was against it, 0.7 does not.
    sim->setLimit(6, 40);
    // The larger margin has no effect yet, because the previous verdict was in favour of airing.
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));
    // Brings in a verdict against airing, so that the humidity margin counts in the next
    // evaluation.
    sim->setLimit(2, 6);
    QCOMPARE(sim->currentAdviceState(), int(AdviceFrost));
    sim->setLimit(2, -5);
    // Frost no longer applies at a limit of -5, but 3.33 g/kg is less than the margin of 4.0, so
    // the verdict stays negative for another reason.
    QCOMPARE(sim->currentAdviceState(), int(AdviceWorse));
    sim->setLimit(6, 7);
    QCOMPARE(sim->currentAdviceState(), int(AdviceVentilate));
    // The temperature margin is still 0 here; the text matches all the same, since it shows
    // readings and verdict but no margins.
    QCOMPARE(hint(), WorkedExample);
}

// One size smaller than the form and one much larger, to show that extra or missing room goes to
// the other cells and not to the picture.
void TestSimulation::lampsSitOnThePicture_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("form size") << QSize(640, 480);
    QTest::newRow("stored default") << QSize(628, 462);
    QTest::newRow("enlarged") << QSize(1100, 850);
}

void TestSimulation::lampsSitOnThePicture()
{
    QFETCH(QSize, windowSize);
    sim->resize(windowSize);
    sim->show();
    // The layout has to be applied before the geometry means anything.
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    auto *middle = child<QWidget>("widgetMiddle");
    // The lamp boxes are relative to the picture's corner, so the picture
    // must fill widgetMiddle exactly, whatever room the window gives it.
    QCOMPARE(child<QLabel>("labelPic")->geometry(), QRect(0, 0, 172, 300));
    QCOMPARE(middle->size(), QSize(172, 300));
    // The boxes are 12 pixels high and 13 apart: 57, 70 and 83, which leaves one pixel between two
    // lamps.
    QCOMPARE(child<QLabel>("redLamp")->geometry(), QRect(91, 57, 12, 12));
    QCOMPARE(child<QLabel>("yellowLamp")->geometry(), QRect(91, 70, 12, 12));
    QCOMPARE(child<QLabel>("greenLamp")->geometry(), QRect(91, 83, 12, 12));
    for (const char *lamp : {"redLamp", "yellowLamp", "greenLamp"}) {
        QCOMPARE(child<QLabel>(lamp)->parentWidget(), middle);
        QVERIFY(child<QLabel>(lamp)->isVisible());
    }
    // Drawn over the picture, not under it.
    QWidget *top = middle->childAt(97, 63);
    QCOMPARE(top, child<QWidget>("redLamp"));
}

void TestSimulation::lampSequence_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("lit");
    QTest::addColumn<QString>("picture");
    // Sets the lower humidity limit to the 45 it already has, so the state stays at the starting
    // verdict. Both frost and worse light the red lamp.
    QTest::newRow("green") << 3 << 45 << int(AdviceVentilate) << "greenLamp"
                           << "green_small.png";
    QTest::newRow("red, frost") << 2 << 6 << int(AdviceFrost) << "redLamp"
                                << "red_small.png";
    QTest::newRow("red, worse") << 3 << 80 << int(AdviceWorse) << "redLamp"
                                << "red_small.png";
    QTest::newRow("yellow") << 4 << 80 << int(AdviceOptimal) << "yellowLamp"
                            << "yellow_small.png";
}

void TestSimulation::lampSequence()
{
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(int, state);
    QFETCH(QString, lit);
    QFETCH(QString, picture);
    sim->setLimit(index, value);
    QCOMPARE(sim->currentAdviceState(), state);

    const QImage grey = resourceImage(QStringLiteral("grey_small.png"));
    const QImage bright = resourceImage(picture);
    // If both pictures were the same, the comparisons in the loop could not tell a lit lamp from a
    // dark one.
    QVERIFY(bright != grey);
    for (int tick = 1; tick <= 4; ++tick) {
        // Calls the slot directly. The test processes no events, so the real timer cannot add a
        // tick and shift the phase.
        sim->s_timerEvent();
        const bool brightPhase = tick % 2 == 0; // the first tick is dark
        for (const char *lamp : {"redLamp", "yellowLamp", "greenLamp"}) {
            // For green this gives: ticks 1 and 3 all grey, ticks 2 and 4 the green lamp lit and
            // the other two grey.
            const bool on = brightPhase && lit == QLatin1String(lamp);
            QVERIFY2(lampImage(lamp) == (on ? bright : grey),
                     qPrintable(QStringLiteral("tick %1, %2").arg(tick).arg(lamp)));
        }
    }
}

// The state is changed in the middle of a bright phase. The lamps keep showing the old verdict, go
// dark at tick 3 and show the new one at tick 4, so two lamps are not lit at once.
void TestSimulation::lampFollowsNewStateAtBrightTick()
{
    const QImage grey = resourceImage(QStringLiteral("grey_small.png"));
    sim->s_timerEvent();
    sim->s_timerEvent();
    QCOMPARE(lampImage("greenLamp"), resourceImage(QStringLiteral("green_small.png")));
    sim->setLimit(4, 80); // optimal
    // Nothing repaints before the timer does.
    QCOMPARE(lampImage("greenLamp"), resourceImage(QStringLiteral("green_small.png")));
    sim->s_timerEvent();
    QCOMPARE(lampImage("greenLamp"), grey);
    QCOMPARE(lampImage("yellowLamp"), grey);
    sim->s_timerEvent();
    QCOMPARE(lampImage("greenLamp"), grey);
    QCOMPARE(lampImage("yellowLamp"), resourceImage(QStringLiteral("yellow_small.png")));
}

void TestSimulation::timerDrivesTheLamps()
{
    // Searched by type alone, so this takes the first QTimer found below the window.
    auto *timer = sim->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isSingleShot());
    QVERIFY(timer->isActive());
    // The window is hidden; the first tick still comes and shows all grey.
    QTRY_VERIFY_WITH_TIMEOUT(!lampImage("greenLamp").isNull(), 3000);
    // Must be compared within the second before the next tick, which lights the green lamp.
    const QImage grey = resourceImage(QStringLiteral("grey_small.png"));
    for (const char *lamp : {"redLamp", "yellowLamp", "greenLamp"})
        QCOMPARE(lampImage(lamp), grey);
    const QString before = hint();
    // An evaluation would fill the box again, so text found after the bright tick would betray
    // one.
    child<QPlainTextEdit>("editHint")->clear();
    QTRY_COMPARE_WITH_TIMEOUT(lampImage("greenLamp"),
                              resourceImage(QStringLiteral("green_small.png")), 3000);
    // A tick only repaints the lamps; it never evaluates the advice.
    QVERIFY(hint().isEmpty());
    QVERIFY(!before.isEmpty());
}

void TestSimulation::dockBeforeAnyDockPoint()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    // Moves away from (0, 0) first, so that docking has a visible effect. Positions are polled
    // with QTRY_COMPARE because the window system may apply a move with a delay.
    sim->move(200, 150);
    QTRY_COMPARE(sim->pos(), QPoint(200, 150));
    sim->s_dock(true);
    QVERIFY(sim->isDocked());
    QTRY_COMPARE(sim->pos(), QPoint(0, 0));
}

void TestSimulation::dockPointWhileUndocked()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->move(200, 150);
    QTRY_COMPARE(sim->pos(), QPoint(200, 150));
    // While undocked the point is only stored. The short wait below gives an unwanted delayed move
    // time to show itself.
    sim->setDockPosition(QPoint(300, 40));
    QCOMPARE(sim->currentDockPosition(), QPoint(300, 40));
    QTest::qWait(50);
    QCOMPARE(sim->pos(), QPoint(200, 150));
    sim->s_dock(true);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    // Once docked, a new point moves the window without another s_dock() call.
    sim->setDockPosition(QPoint(320, 60));
    QTRY_COMPARE(sim->pos(), QPoint(320, 60));
}

void TestSimulation::snapsBackWhileDocked()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->setDockPosition(QPoint(300, 40));
    sim->s_dock(true);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    // Stands for the user dragging the window. The second look after the wait checks that it stays
    // put and does not jump to and fro.
    sim->move(500, 300);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    QTest::qWait(50);
    QCOMPARE(sim->pos(), QPoint(300, 40));
}

void TestSimulation::freeAfterUndocking()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->setDockPosition(QPoint(300, 40));
    sim->s_dock(true);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    sim->s_dock(false);
    // Undocking only releases the window; it does not return to where it was before.
    QCOMPARE(sim->pos(), QPoint(300, 40));
    sim->move(500, 300);
    QTRY_COMPARE(sim->pos(), QPoint(500, 300));
    QTest::qWait(50);
    QCOMPARE(sim->pos(), QPoint(500, 300));
}

// Where the main window leaves no room beside it: placed once, then the user
// may move it off the form; the next dock point beside snaps again.
void TestSimulation::overMainMovesOnceThenFree()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->setDockPosition(QPoint(300, 40));
    sim->s_dock(true);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    sim->setDockOverMain(QPoint(120, 60));
    QVERIFY(sim->isDockedOverMain());
    QCOMPARE(sim->currentDockPosition(), QPoint(120, 60));
    QTRY_COMPARE(sim->pos(), QPoint(120, 60));
    // The same move that is undone in snapsBackWhileDocked() has to last here, though the window
    // still counts as docked.
    sim->move(500, 300);
    QTRY_COMPARE(sim->pos(), QPoint(500, 300));
    QTest::qWait(50);
    QCOMPARE(sim->pos(), QPoint(500, 300));
    QVERIFY(sim->isDocked());

    // Room beside again, even at the point it had before.
    sim->setDockPosition(QPoint(300, 40));
    QVERIFY(!sim->isDockedOverMain());
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
    // Shows that snapping back is active again after the placement over the main window has ended.
    sim->move(500, 300);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));
}

// Swallows move events, so a docked window can be found away from its dock
// point, as a window manager may leave it.
class MoveEventEater : public QObject
{
public:
    // Returning true ends delivery, so the window does not learn that it was moved and does not
    // snap back. Other events pass through.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Move; }
};

void TestSimulation::samePointTwiceDoesNotMove()
{
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->setDockPosition(QPoint(300, 40));
    sim->s_dock(true);
    QTRY_COMPARE(sim->pos(), QPoint(300, 40));

    MoveEventEater eater;
    sim->installEventFilter(&eater);
    sim->move(500, 300);
    QTRY_COMPARE(sim->pos(), QPoint(500, 300));
    // Taken off before the dock calls, so that the window handles their moves normally.
    sim->removeEventFilter(&eater);

    // The point is unchanged, so the window stays where it is, although that is not the dock
    // point. A point 10 pixels further on does move it.
    sim->setDockPosition(QPoint(300, 40));
    QTest::qWait(50);
    QCOMPARE(sim->pos(), QPoint(500, 300));
    sim->setDockPosition(QPoint(310, 40));
    QTRY_COMPARE(sim->pos(), QPoint(310, 40));
}

void TestSimulation::closeButtonReportsClosing()
{
    // The spy has to exist before the window closes, as it records only signals sent after its
    // construction.
    QSignalSpy closed(sim, &SimulationClass::simulationClosed);
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    QVERIFY(sim->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!sim->isVisible());
}

void TestSimulation::escapeReportsClosing()
{
    QSignalSpy closed(sim, &SimulationClass::simulationClosed);
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    // Sent to a slider, as when the user has just used it. The slider has no use for Escape, so
    // the key travels up to the dialog. The signal must come exactly once on this way too.
    QTest::keyClick(child<QWidget>("sliderTempIn"), Qt::Key_Escape);
    QVERIFY(!sim->isVisible());
    QCOMPARE(closed.count(), 1);
}

// Hiding from the program is not closing by the user: even two rounds of it must leave the signal
// silent.
void TestSimulation::hidingReportsNothing()
{
    QSignalSpy closed(sim, &SimulationClass::simulationClosed);
    sim->show();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    sim->hide();
    QVERIFY(!sim->isVisible());
    sim->show();
    QVERIFY(sim->isVisible());
    sim->hide();
    QCOMPARE(closed.count(), 0);
}

// The test class is defined in a .cpp file with Q_OBJECT, so its moc output has to be included
// here, after the class definition.
KLIMORA_TEST_MAIN(TestSimulation)
#include "tst_simulation.moc"
