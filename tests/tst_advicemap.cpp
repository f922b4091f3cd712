/*
 * Checks the advice map at two levels: an AdviceMapWidget given its input directly, and the same
 * widget inside its window while a SimulationClass or MainWindow drives it. The pixel tests share
 * one path: inputFor() builds the input, setSituation() hands it to a widget of fixed size,
 * picture() grabs the result, and position() with pixel() tells where to look. Verdicts in the
 * tables are first compared with decideAdvice() and then with the painted colour, so the map is
 * judged against the decision function and not against itself. Each test builds its own objects,
 * so the tests can run in any order.
 */
#include "app/mainwindow.h"
#include "simulation/advicemapclass.h"
#include "simulation/advicemapwidget.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// The advice map: its cells against the plain advice, the marker, the line of
// equal absolute humidity, and the window that follows the simulation window.
class TestAdviceMap : public QObject
{
    Q_OBJECT

private slots:
    void verdictColoursDiffer();
    // Qt Test pairs a slot with the one of the same name plus _data: it runs the _data slot first
    // and then the test once for each row. Renaming one of a pair without the other leaves the
    // test without its rows.
    void cells_data();
    void cells();
    void marker_data();
    void marker();
    void equalHumidityLine_data();
    void equalHumidityLine();
    void areaLabels_data();
    void areaLabels();
    void holdText_data();
    void holdText();
    void toolTip_data();
    void toolTip();
    void hoverShowsToolTip();
    void legendToolTips_data();
    void legendToolTips();

    // The tests from here on change sliders, limits or menu actions and never call setSituation()
    // themselves, so they check that a change travels to the map.
    void followsSimulation_data();
    void followsSimulation();
    void markerFollowsOutsideSliders();
    void hiddenMapCatchesUp();

    void menuOpensOneWindow();
    void mainFormLimitReachesMap();
};

namespace {

// A fixed starting point for the table-driven tests. The readings are in the order inside
// temperature, inside humidity, outside temperature, outside humidity.
struct Situation
{
    // The data tables refer to a situation by this text, and inputFor() compares it exactly.
    const char *name;
    AdviceReadings readings;
    // The advice given before, which decides whether a hysteresis margin applies. Both moist
    // winter entries have equal readings, yet at -5 °C and 80 % outside the first gives ventilate
    // and the second, coming from worse, gives frost.
    int previousState;
};

// With the default limits: 5 °C, 25 °C, -5 °C, 45 %, 55 %, hystereses 1.0 K and 0.7 g/kg.
const Situation Situations[] = {
    {"winter, moist", {20, 70, 0, 80}, AdviceVentilate},
    {"winter, moist, after red", {20, 70, 0, 80}, AdviceWorse},
    {"summer", {28, 60, 30, 30}, AdviceTooWarm},
    {"frost outside", {4, 70, -10, 60}, AdviceFrost},
    {"comfortable", {22, 50, 10, 50}, AdviceOptimal},
};

// The last two values of the result are the outside temperatures at the map's left and right edge,
// so a map has 71 columns, -30 to 40 °C with both ends included.
AdviceMapInput inputFor(const QString &situation)
{
    for (const Situation &s : Situations)
        if (situation == QLatin1String(s.name))
            return {s.readings, DefaultAdviceLimits, s.previousState, -30, 40};
    // Ends the run, so a mistyped name in a table cannot turn into a test on default readings. The
    // return after it satisfies the signature.
    qFatal("unknown situation");
    return {};
}

// Rounds down because a pixel covers the range from its own coordinate to the next: x = 10.7 lies
// in pixel 10, while QPointF::toPoint() would give 11.
QPoint pixel(const QPointF &point)
{
    return QPoint(int(std::floor(point.x())), int(std::floor(point.y())));
}

// Reads a single pixel, for things drawn on top of the areas such as the marker or the line.
// fillAround() would outvote them with the colour of the area.
QColor colourAt(const QImage &image, const QPointF &point)
{
    return image.pixelColor(pixel(point));
}

// The colour an area is filled with around `point`: the most frequent one in
// a small square, so an area's label drawn over the spot does not count.
QColor fillAround(const QImage &image, const QPointF &point)
{
    // Counts up to 81 pixels. Points near the image border have fewer, because positions outside
    // the image are skipped.
    const QPoint centre = pixel(point);
    QHash<QRgb, int> counts;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const QPoint at = centre + QPoint(dx, dy);
            if (image.rect().contains(at))
                ++counts[image.pixel(at)];
        }
    }
    // Dereferencing a QHash iterator yields the value, so this compares the counts, and key() then
    // gives the colour. With no pixel inside the image the hash is empty and the result is an
    // invalid QColor, which equals no verdict colour.
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? QColor() : QColor::fromRgba(most.key());
}

// Adds up the differences of the three channels, 0 to 765. For example (200, 100, 50) and (180,
// 110, 60) differ by 20 + 10 + 10 = 40, which is near at a tolerance of 60. This leaves room for
// the blended edge pixels of thin lines.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           tolerance;
}

// Independent of the map's own search: a fine scan of the humidity formula.
double equalRelativeHumidity(double temperature, double grams)
{
    // Steps through 0 to 100 % by 0.001 and keeps the closest match. If air at this temperature
    // cannot hold that much water, the closest is the last step, so a result of exactly 100 means
    // there is no such point on the chart.
    double best = 0;
    for (int i = 0; i <= 100000; ++i) {
        const double rh = i / 1000.0;
        if (std::abs(absoluteHumidity(temperature, rh) - grams) <
            std::abs(absoluteHumidity(temperature, best) - grams))
            best = rh;
    }
    return best;
}

// grab() renders the widget even if it was never shown, so tests that look only at pixels need no
// window. The fixed format drops transparency, so colours compare by red, green and blue. Widget
// coordinates index the image directly at a device pixel ratio of 1.
QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestAdviceMap::verdictColoursDiffer()
{
    const AdviceState states[] = {AdviceVentilate, AdviceWorse, AdviceTooCold,
                                  AdviceTooWarm,   AdviceFrost, AdviceOptimal};
    for (AdviceState a : states) {
        QVERIFY(!AdviceMapWidget::verdictName(a).isEmpty());
        // Taking pairs with a < b tests each pair once and leaves out a colour against itself: six
        // states give 15 pairs.
        for (AdviceState b : states)
            if (a < b) {
                // The required distance matches the tolerance used when looking for lines, so two
                // verdicts stay apart even under that loose comparison.
                QVERIFY2(
                    !near(AdviceMapWidget::verdictColour(a), AdviceMapWidget::verdictColour(b), 60),
                    qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
                QVERIFY(AdviceMapWidget::verdictName(a) != AdviceMapWidget::verdictName(b));
            }
    }
}

void TestAdviceMap::cells_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<int>("state");
    struct Row
    {
        const char *situation;
        int tempOut, humidOut;
        AdviceState state;
    };
    // Many rows sit on either side of a threshold. In summer it is 28 °C inside, above the maximum
    // of 25: 28 °C outside is not cooler and gives too warm, 27 °C gives ventilate. The
    // comfortable rows take opposite corners of the map, because 50 % inside lies between the
    // limits and the outside air then does not matter, not even at -30 °C.
    const Row rows[] = {
        {"winter, moist", 5, 80, AdviceVentilate},
        {"winter, moist", -6, 80, AdviceFrost},
        {"winter, moist", -5, 80, AdviceVentilate}, // at the limit, no margin
        {"winter, moist", 25, 80, AdviceWorse},
        {"winter, moist", 40, 0, AdviceVentilate},
        {"winter, moist, after red", -5, 80, AdviceFrost}, // margin 1 K
        {"winter, moist, after red", -4, 80, AdviceVentilate},
        {"winter, moist, after red", 19, 70, AdviceWorse}, // drier, but within 0.7 g/kg
        {"winter, moist, after red", 18, 70, AdviceVentilate},
        {"summer", 35, 20, AdviceTooWarm},
        {"summer", 28, 40, AdviceTooWarm}, // outside as warm as inside
        {"summer", 27, 40, AdviceVentilate},
        {"summer", 35, 60, AdviceWorse},
        {"summer", -30, 100, AdviceFrost},
        {"frost outside", -20, 60, AdviceFrost},
        {"frost outside", -5, 50, AdviceFrost},
        {"frost outside", -4, 50, AdviceTooCold},
        {"frost outside", 4, 30, AdviceTooCold}, // outside as warm as inside
        {"frost outside", 10, 50, AdviceWorse},
        {"frost outside", 39, 1, AdviceVentilate},
        {"comfortable", -30, 0, AdviceOptimal},
        {"comfortable", 40, 100, AdviceOptimal},
    };
    // addRow() formats like printf, hence the doubled percent sign. The state is cast because the
    // column is declared as int and the streamed type must match it.
    for (const Row &r : rows)
        QTest::addRow("%s: %d C, %d %%", r.situation, r.tempOut, r.humidOut)
            << QString::fromLatin1(r.situation) << r.tempOut << r.humidOut << int(r.state);
}

void TestAdviceMap::cells()
{
    QFETCH(QString, situation);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(int, state);
    const AdviceMapInput input = inputFor(situation);
    // The inside readings stay as they are and the outside ones are replaced by the cell's
    // coordinates: a cell answers what the advice would be with this air outside.
    const AdviceReadings cell = {input.readings.tempIn, input.readings.humidIn, tempOut, humidOut};
    // The table's verdict is the plain function's, so the colour below is too.
    QCOMPARE(int(decideAdvice(cell, input.limits, input.previousState).state), state);

    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(input);
    // Checks the computed map before the painting, so a failure shows which of the two is wrong.
    QCOMPARE(int(widget.map().verdict(tempOut, humidOut)), state);
    const QImage image = picture(&widget);
    QCOMPARE(fillAround(image, widget.position(tempOut, humidOut)),
             AdviceMapWidget::verdictColour(AdviceState(state)));
}

void TestAdviceMap::marker_data()
{
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    // In the corners part of the marker's surroundings falls outside the plot. The rows require
    // that it still covers its own cell there.
    QTest::newRow("middle") << 10 << 30;
    QTest::newRow("coldest, driest corner") << -30 << 0;
    QTest::newRow("warmest, wettest corner") << 40 << 100;
}

void TestAdviceMap::marker()
{
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    // In this situation the marker starts at 10 °C and 50 %, away from all three tested places,
    // and the whole map has one verdict.
    AdviceMapInput input = inputFor(QStringLiteral("comfortable"));
    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(input);
    const QPointF at = widget.position(tempOut, humidOut);
    // The marker's place is the cell that reports these readings.
    QVERIFY(widget.toolTipAt(pixel(at)).startsWith(
        QStringLiteral("Aussen: %1°C, rel. Feuchte: %2%,").arg(tempOut).arg(humidOut)));
    // Without this check before the move, the comparison at the end could pass because the spot
    // had the marker's colour anyway.
    QVERIFY(colourAt(picture(&widget), at) != AdviceMapWidget::markerColour());

    input.readings.tempOut = tempOut;
    input.readings.humidOut = humidOut;
    widget.setSituation(input);
    QCOMPARE(colourAt(picture(&widget), at), AdviceMapWidget::markerColour());
}

void TestAdviceMap::equalHumidityLine_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<bool>("onChart");
    // At the inside temperature, equal absolute humidity means equal relative humidity, so the
    // line must pass through 70 % here. At 5 °C even saturated air holds only about half the water
    // of the inside air, so the line has no point in that column.
    QTest::newRow("winter, inside temperature") << "winter, moist" << 20 << true;
    QTest::newRow("winter, warmer") << "winter, moist" << 35 << true;
    QTest::newRow("winter, too cold to hold it") << "winter, moist" << 5 << false;
    QTest::newRow("frost, colder") << "frost outside" << 0 << true;
    QTest::newRow("frost, warmer") << "frost outside" << 25 << true;
    QTest::newRow("frost, too cold to hold it") << "frost outside" << -3 << false;
}

void TestAdviceMap::equalHumidityLine()
{
    QFETCH(QString, situation);
    QFETCH(int, temperature);
    QFETCH(bool, onChart);
    const AdviceMapInput input = inputFor(situation);
    const double inside = absoluteHumidity(input.readings.tempIn, input.readings.humidIn);
    const double rh = equalRelativeHumidity(temperature, inside);
    // Confirms the table's own claim first: the scan ends at exactly 100 when the column cannot
    // reach the inside air's humidity.
    QCOMPARE(rh < 100, onChart);

    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(input);
    const QImage image = picture(&widget);
    if (!onChart) {
        // Nowhere in that column: colder air cannot hold the inside air's water.
        const QRect plot = widget.plotArea();
        // A temperature has the same x at any humidity, so one column of pixels covers it.
        // QRect::bottom() is the last row inside the rectangle, hence the <= in the loop.
        const int x = pixel(widget.position(temperature, 0)).x();
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            QVERIFY2(!near(image.pixelColor(x, y), AdviceMapWidget::lineColour(), 60),
                     qPrintable(QString::number(y)));
        return;
    }
    QVERIFY(
        near(colourAt(image, widget.position(temperature, rh)), AdviceMapWidget::lineColour(), 60));
    // Ten points above and below the line its colour must be gone, otherwise a filled area in that
    // colour would pass too. Where the line runs above 90 %, the upper point lies off the chart
    // and is skipped.
    for (double away : {rh - 10, rh + 10})
        if (away >= 0 && away <= 100)
            QVERIFY(!near(colourAt(image, widget.position(temperature, away)),
                          AdviceMapWidget::lineColour(), 60));
}

// Label sizes are given in cells: columns are degrees and rows are percent. A label of 71 by 101
// covers the whole map exactly, and one of 72 columns fits nowhere, so nothing is labelled.
void TestAdviceMap::areaLabels_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("labelled");
    QTest::newRow("one area") << "comfortable" << 20 << 8 << QList<int>{AdviceOptimal};
    QTest::newRow("one area, label as large as the map")
        << "comfortable" << 71 << 101 << QList<int>{AdviceOptimal};
    QTest::newRow("one area, label too wide") << "comfortable" << 72 << 1 << QList<int>{};
    // Frost left of -4 °C; too cold from -4 °C to the inside 4 °C where the
    // outside is drier; worse where it is moister.
    QTest::newRow("frost outside")
        << "frost outside" << 9 << 6
        << QList<int>{AdviceFrost, AdviceTooCold, AdviceWorse, AdviceVentilate};
    // The too-cold strip is only 9 °C wide.
    QTest::newRow("frost outside, wider label")
        << "frost outside" << 10 << 6 << QList<int>{AdviceFrost, AdviceWorse, AdviceVentilate};
}

void TestAdviceMap::areaLabels()
{
    QFETCH(QString, situation);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<int>, labelled);
    const AdviceMap map = computeAdviceMap(inputFor(situation));
    QList<int> found;
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it.
    for (const AreaLabel &label : ::areaLabels(map, columns, rows)) {
        // Both ends of a label's range belong to it, so a label from -4 to 4 has 4 - (-4) + 1 = 9
        // columns.
        QCOMPARE(label.tempTo - label.tempFrom + 1, columns);
        QCOMPARE(label.humidTo - label.humidFrom + 1, rows);
        // A label must lie wholly inside its own area: one cell with another verdict under it
        // fails the test.
        for (int temp = label.tempFrom; temp <= label.tempTo; ++temp)
            for (int humid = label.humidFrom; humid <= label.humidTo; ++humid)
                QCOMPARE(int(map.verdict(temp, humid)), int(label.state));
        found.append(label.state);
    }
    // Sorting makes the order of the labels irrelevant but keeps duplicates, so a second label for
    // the same verdict would fail.
    std::sort(found.begin(), found.end());
    std::sort(labelled.begin(), labelled.end());
    QCOMPARE(found, labelled);
}

void TestAdviceMap::holdText_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("humidIn");
    QTest::addColumn<int>("hystTemp");
    QTest::addColumn<QString>("expected");
    // The default limits: 5 °C, 25 °C, -5 °C, 45 %, 55 %.
    QTest::newRow("airing: nothing holds") << int(AdviceVentilate) << 70 << 10 << QString();
    QTest::newRow("optimal: nothing holds") << int(AdviceOptimal) << 50 << 10 << QString();
    // For worse, the direction depends on the inside humidity: 70 % is above the maximum, so drier
    // air is awaited. The next row has 45 %, exactly the minimum, and already awaits moister air.
    QTest::newRow("too humid inside")
        << int(AdviceWorse) << 70 << 10
        << "Die Empfehlung bleibt, bis die Luft aussen mindestens 0.7 g/kg trockener ist als "
           "innen.";
    QTest::newRow("too dry inside")
        << int(AdviceWorse) << 45 << 10
        << QStringLiteral("Die Empfehlung bleibt, bis die Luft aussen mindestens 0.7 g/kg "
                          "feuchter ist als innen.");
    // The temperature hysteresis is in tenths of a kelvin and moves the limit towards the
    // comfortable side: 5 + 1.0 = 6 °C here, 25 - 0.5 = 24.5 °C for too warm, and -5 + 1.0 = -4 °C
    // for frost.
    QTest::newRow("too cold") << int(AdviceTooCold) << 70 << 10
                              << QStringLiteral("Die Empfehlung bleibt, bis die Innentemperatur "
                                                "mindestens 6°C beträgt oder es aussen wärmer "
                                                "ist als innen.");
    QTest::newRow("too warm, half a kelvin")
        << int(AdviceTooWarm) << 70 << 5
        << QStringLiteral("Die Empfehlung bleibt, bis die Innentemperatur höchstens 24.5°C "
                          "beträgt oder es aussen kühler ist als innen.");
    QTest::newRow("frost") << int(AdviceFrost) << 70 << 10
                           << QStringLiteral("Die Empfehlung bleibt, bis die Aussentemperatur "
                                             "mindestens -4°C beträgt.");
    // With no margin the advice changes right at the limit, so there is nothing to announce.
    QTest::newRow("frost without hysteresis") << int(AdviceFrost) << 70 << 0 << QString();
}

void TestAdviceMap::holdText()
{
    QFETCH(int, state);
    QFETCH(int, humidIn);
    QFETCH(int, hystTemp);
    QFETCH(QString, expected);
    AdviceLimits limits = DefaultAdviceLimits;
    limits.hystTemp = hystTemp;
    // The inside temperature stays at 20 °C even for too cold and too warm, so the text has to
    // follow from the state passed in and not from a fresh decision on the readings.
    QCOMPARE(adviceHoldText(AdviceState(state), {20, humidIn, 0, 50}, limits), expected);
}

void TestAdviceMap::toolTip_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<QString>("verdict");
    // The literals are split after the escaped bytes because a hex escape takes in all hex digits
    // that follow: \xbc directly before the f of the next part would be read as one longer number.
    QTest::newRow("airing dries") << "winter, moist" << 5 << 60
                                  << QString::fromUtf8("Es sollte gel\xc3\xbc"
                                                       "ftet werden!\nL\xc3\xbc"
                                                       "ften (Entfeuchten) w\xc3\xbc"
                                                       "rde Bedingungen innen verbessern.");
    QTest::newRow("frost") << "frost outside" << -12 << 40
                           << QStringLiteral("Es sollte nicht gelüftet werden!\n"
                                             "Aussentemperatur niedriger als Frostschutz.");
}

void TestAdviceMap::toolTip()
{
    QFETCH(QString, situation);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(QString, verdict);
    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(inputFor(situation));
    const QString expected = QStringLiteral("Aussen: %1°C, rel. Feuchte: %2%, abs. Feuchte: %3 "
                                            "g/kg\n")
                                 .arg(tempOut)
                                 .arg(humidOut)
                                 .arg(absoluteHumidity(tempOut, humidOut), 0, 'f', 2) +
                             verdict;
    QCOMPARE(widget.toolTipAt(pixel(widget.position(tempOut, humidOut))), expected);
    // One pixel beyond the plot's corners there is no cell, so the answer is an empty string and
    // not the text of the nearest cell.
    QCOMPARE(widget.toolTipAt(widget.plotArea().topLeft() - QPoint(1, 1)), QString());
    QCOMPARE(widget.toolTipAt(widget.plotArea().bottomRight() + QPoint(1, 1)), QString());
}

void TestAdviceMap::hoverShowsToolTip()
{
    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(inputFor(QStringLiteral("frost outside")));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QPoint at = pixel(widget.position(-12, 40));
    // The event is sent by hand, so the test depends neither on the mouse position nor on the
    // delay before a tool tip appears.
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    // Polls until the text matches, since the tool tip may appear a little after the event. The
    // tip belongs to the whole application, so it is dismissed afterwards.
    QTRY_COMPARE(QToolTip::text(), widget.toolTipAt(at));
    QToolTip::hideText();
}

void TestAdviceMap::legendToolTips_data()
{
    QTest::addColumn<int>("entry"); // from the top
    QTest::addColumn<int>("state"); // -1: a line or the marker
    // A fragment the tip must contain, not the full text, so the wording around it may change.
    QTest::addColumn<QString>("rule");
    QTest::newRow("airing helps") << 0 << int(AdviceVentilate)
                                  << QString::fromUtf8("an oder \xc3\xbc"
                                                       "ber dem Maximum und aussen absolut "
                                                       "trockener");
    QTest::newRow("optimal") << 1 << int(AdviceOptimal) << "zwischen Minimum und Maximum";
    QTest::newRow("worse") << 2 << int(AdviceWorse) << "aber aussen absolut nicht trockener";
    QTest::newRow("too cold") << 3 << int(AdviceTooCold) << "unter der minimalen Raumtemperatur";
    QTest::newRow("too warm") << 4 << int(AdviceTooWarm)
                              << QString::fromUtf8("\xc3\xbc"
                                                   "ber der maximalen Raumtemperatur");
    QTest::newRow("frost") << 5 << int(AdviceFrost)
                           << QString::fromUtf8("k\xc3\xa4lter als die Frostschutztemperatur");
    QTest::newRow("equal humidity") << 6 << -1 << "derselben absoluten Feuchte wie innen";
    QTest::newRow("frost line") << 7 << -1 << "Frostschutztemperatur aus dem Hauptfenster";
    QTest::newRow("marker") << 8 << -1 << "Aussenwerte, die das Simulationsfenster";
}

// Each legend entry says which rule gives its verdict, where it is painted.
void TestAdviceMap::legendToolTips()
{
    QFETCH(int, entry);
    QFETCH(int, state);
    QFETCH(QString, rule);
    AdviceMapWidget widget;
    widget.resize(800, 600);
    widget.setSituation(inputFor(QStringLiteral("winter, moist")));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const std::vector<AdviceMapWidget::LegendEntry> entries = widget.legendEntries();
    // Guards the index below, and makes a new legend entry fail here until the table has a row for
    // it.
    QCOMPARE(int(entries.size()), 9);
    const QRect box = entries[std::size_t(entry)].box;
    // Inside the plot toolTipAt() answers for a cell, so an entry overlapping it could return the
    // wrong text.
    QVERIFY(!box.intersects(widget.plotArea()));
    const QString tip = widget.toolTipAt(box.center());
    QVERIFY2(tip.contains(rule), qPrintable(tip));
    if (state >= 0) {
        QVERIFY2(tip.startsWith(AdviceMapWidget::verdictName(AdviceState(state)) +
                                QStringLiteral(":\n")),
                 qPrintable(tip));
        // The swatch of that verdict lies in the entry's box.
        const QImage image = widget.grab().toImage();
        const QColor swatch = AdviceMapWidget::verdictColour(AdviceState(state));
        bool painted = false;
        // Goes down a column seven pixels from the box's left edge until it meets the swatch. The
        // match is exact, so a blended edge alone would not count.
        for (int y = box.top(); y <= box.bottom() && !painted; ++y)
            painted = image.pixelColor(box.left() + 7, y) == swatch;
        QVERIFY(painted);
    }
    QHelpEvent help(QEvent::ToolTip, box.center(), widget.mapToGlobal(box.center()));
    QApplication::sendEvent(&widget, &help);
    QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

void TestAdviceMap::followsSimulation_data()
{
    QTest::addColumn<QString>("slider");
    // Selects what is changed: -1 moves the named slider, any other value is the index given to
    // setLimit().
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The simulation starts at 15 °C, 75 % inside, 5 °C, 85 % outside: airing dries.
    QTest::newRow("inside humidity within the limits")
        << "sliderHumidIn" << -1 << 50 << -20 << 50 << int(AdviceFrost) << int(AdviceOptimal);
    QTest::newRow("inside temperature below the minimum")
        << "sliderTempIn" << -1 << 4 << 0 << 10 << int(AdviceVentilate) << int(AdviceTooCold);
    // The simulation's own 5 °C outside falls below the new limit of 10 °C, so its state becomes
    // frost. From then on the 1 K margin applies, and the tested cell at 10 °C is still below 11
    // °C and turns to frost as well.
    QTest::newRow("frost-protection limit")
        << "" << 2 << 10 << 10 << 50 << int(AdviceVentilate) << int(AdviceFrost);
    // With the maximum at 80 %, the 75 % inside is within the limits, so warm and moist outside
    // air no longer counts.
    QTest::newRow("maximum humidity limit")
        << "" << 4 << 80 << 25 << 90 << int(AdviceWorse) << int(AdviceOptimal);
}

void TestAdviceMap::followsSimulation()
{
    QFETCH(QString, slider);
    QFETCH(int, limit);
    QFETCH(int, value);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(int, before);
    QFETCH(int, after);
    // Declared before the map, so it is destroyed after the window that holds a pointer to it.
    SimulationClass sim(nullptr);
    AdviceMapClass map(&sim, nullptr);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    auto *widget = map.findChild<AdviceMapWidget *>(QStringLiteral("widgetMap"));
    QVERIFY(widget);
    // Reads the simulation anew on each call, so the second call sees the changed values. A
    // failing QCOMPARE returns from the lambda only, and the test then continues with its next
    // step.
    auto expect = [&](int state) {
        AdviceReadings cell = sim.currentReadings();
        cell.tempOut = tempOut;
        cell.humidOut = humidOut;
        QCOMPARE(int(decideAdvice(cell, sim.currentLimits(), sim.currentAdviceState()).state),
                 state);
        QCOMPARE(fillAround(picture(widget), widget->position(tempOut, humidOut)),
                 AdviceMapWidget::verdictColour(AdviceState(state)));
    };
    expect(before);
    if (limit >= 0)
        sim.setLimit(limit, value);
    else
        sim.findChild<QSlider *>(slider)->setValue(value);
    expect(after);
}

void TestAdviceMap::markerFollowsOutsideSliders()
{
    SimulationClass sim(nullptr);
    AdviceMapClass map(&sim, nullptr);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    auto *widget = map.findChild<AdviceMapWidget *>(QStringLiteral("widgetMap"));
    // The simulation's starting values outside. The point is kept to check later that the marker
    // has left it.
    const QPointF old = widget->position(5, 85);
    QCOMPARE(colourAt(picture(widget), old), AdviceMapWidget::markerColour());

    sim.findChild<QSlider *>(QStringLiteral("sliderTempOut"))->setValue(30);
    sim.findChild<QSlider *>(QStringLiteral("sliderHumidOut"))->setValue(20);
    const QImage image = picture(widget);
    QCOMPARE(colourAt(image, widget->position(30, 20)), AdviceMapWidget::markerColour());
    // Finding the plain verdict colour here shows that the old marker was erased and not just
    // drawn a second time elsewhere.
    QCOMPARE(colourAt(image, old), AdviceMapWidget::verdictColour(widget->map().verdict(5, 85)));
}

void TestAdviceMap::hiddenMapCatchesUp()
{
    SimulationClass sim(nullptr);
    AdviceMapClass map(&sim, nullptr);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // Both changes below happen while the window is hidden. After the second show() the values are
    // read without waiting, so the map must be up to date when show() returns.
    map.hide();
    sim.findChild<QSlider *>(QStringLiteral("sliderHumidIn"))->setValue(50);
    sim.setLimit(2, 12);
    map.show();
    auto *widget = map.findChild<AdviceMapWidget *>(QStringLiteral("widgetMap"));
    QCOMPARE(widget->map().input.readings.humidIn, 50);
    QCOMPARE(widget->map().input.limits.iceTemp, 12);
    // Optimal even at -20 °C, far below the new frost limit, because the inside humidity is within
    // its limits. The colour therefore reveals nothing about the limit, which is why that is
    // checked separately above.
    QCOMPARE(colourAt(picture(widget), widget->position(-20, 50)),
             AdviceMapWidget::verdictColour(AdviceOptimal));
    const QString header = map.findChild<QLabel *>(QStringLiteral("labelRoom"))->text();
    QVERIFY(header.startsWith(QStringLiteral("Innen: 15°C, rel. Feuchte: 50%, abs. Feuchte: ")));
    // Humidity inside the limits: optimal, and no hysteresis holds it.
    QVERIFY2(header.endsWith(QStringLiteral(" g/kg. Jetzt: Innen optimal.")), qPrintable(header));
}

void TestAdviceMap::menuOpensOneWindow()
{
    MainWindow main;
    main.show();
    main.readSettings();
    // The window is created on first use, so callers get a null pointer until the action has been
    // triggered.
    QVERIFY(!main.adviceMapWindow());
    auto *action = main.findChild<QAction *>(QStringLiteral("actionAdviceMap"));
    QVERIFY(action);
    action->trigger();
    AdviceMapClass *map = main.adviceMapWindow();
    QVERIFY(map);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    // The main window is the parent and deletes the map with itself, yet the map remains a window
    // of its own.
    QCOMPARE(map->parentWidget(), &main);
    QVERIFY(map->isWindow());
    QCOMPARE(map->windowTitle(), QStringLiteral("Lüftungskarte"));
    // QIcon has no comparison operator, so both icons are compared as rendered images.
    QCOMPARE(map->windowIcon().pixmap(32).toImage(),
             main.simulationWindow()->windowIcon().pixmap(32).toImage());

    map->close();
    QVERIFY(!map->isVisible());
    // Closing has only hidden the window, so the same object must come back. The second trigger
    // shows that the action opens and does not toggle, which would hide the map again.
    action->trigger();
    action->trigger();
    QCOMPARE(main.adviceMapWindow(), map);
    QCOMPARE(main.findChildren<AdviceMapClass *>().size(), 1);
    QVERIFY(map->isVisible());

    // Neither its place nor its visibility is stored.
    main.writeSettings();
    QSettings stored(TestSupport::settingsFile(), QSettings::IniFormat);
    QStringList keys = stored.allKeys();
    keys.sort();
    // Compares the complete list of keys, so any newly stored setting must be added here too.
    QCOMPARE(keys,
             QStringList({"AppPos", "AppState", "CardDir", "CurrentFile", "Presets", "ProjectDir",
                          "RecentFiles", "Settings", "SimD", "SimPos", "SimV", "Version"}));
}

void TestAdviceMap::mainFormLimitReachesMap()
{
    MainWindow main;
    main.show();
    main.readSettings();
    main.findChild<QAction *>(QStringLiteral("actionAdviceMap"))->trigger();
    auto *widget =
        main.adviceMapWindow()->findChild<AdviceMapWidget *>(QStringLiteral("widgetMap"));
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // Nothing is called on the map between moving this slider and reading its input, so the limit
    // has to get there by itself.
    main.findChild<QSlider *>(QStringLiteral("slideIceTemp"))->setValue(12);
    QCOMPARE(widget->map().input.limits.iceTemp, 12);
    const QImage image = picture(widget);
    // It separates 11 °C from 12 °C.
    const QPointF frost = widget->position(11.5, 50);
    bool dashes = false;
    // The frost line is dashed and a single pixel could fall into a gap, so the whole height of
    // the column is searched for one matching pixel.
    for (int y = widget->plotArea().top(); y <= widget->plotArea().bottom(); ++y)
        dashes = dashes ||
                 near(image.pixelColor(pixel(frost).x(), y), AdviceMapWidget::frostColour(), 60);
    QVERIFY(dashes);
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it, as below.
KLIMORA_TEST_MAIN(TestAdviceMap)
#include "tst_advicemap.moc"
