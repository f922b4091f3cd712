/*
 * Checks the colour functions against reference numbers and the chosen colours against minimum
 * distances. ciede2000() and simulatedLab() are compared with fixed values within small
 * tolerances. The verdict colours are then compared pair by pair under each entry of Visions, and
 * both kinds of line are held against each verdict colour in States. An entry added to either
 * table widens the generated rows by itself.
 */
#include "coretestsupport.h"
#include "simulation/colourvision.h"

// The advice map's colours for every eye: the colour difference formula, the
// verdicts as seen with each dichromacy, and the lines against the areas.
class TestColourVision : public QObject
{
    Q_OBJECT

private slots:
    void ciede2000_data();
    void ciede2000();
    void simulation_data();
    void simulation();
    void verdictsApart_data();
    void verdictsApart();
    void linesStandOut_data();
    void linesStandOut();
};

namespace {

// A verdict missing from this list is compared with nothing, so a new one has to be entered here.
const AdviceState States[] = {AdviceVentilate, AdviceWorse, AdviceTooCold,
                              AdviceTooWarm,   AdviceFrost, AdviceOptimal};

// The name only labels the data rows; the value goes into the calculation.
const struct
{
    const char *name;
    ColourVision vision;
} Visions[] = {{"normal", ColourVision::Normal},
               {"protanopia", ColourVision::Protanopia},
               {"deuteranopia", ColourVision::Deuteranopia},
               {"tritanopia", ColourVision::Tritanopia}};

} // namespace

// Lets Qt Test store the enum in a data column. It has to stand at global scope and before the
// first addColumn<ColourVision>().
Q_DECLARE_METATYPE(ColourVision)

void TestColourVision::ciede2000_data()
{
    // Two colours as lightness, a and b, followed by the difference expected between them.
    QTest::addColumn<double>("l1");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("l2");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("b2");
    QTest::addColumn<double>("expected");
    // Sharma, Wu and Dalal (2005), table 1: rows for the hue mean across 0°,
    // a grey against a colour, the blue-region rotation term and lightness alone.
    QTest::newRow("1") << 50.0 << 2.6772 << -79.7751 << 50.0 << 0.0 << -82.7485 << 2.0425;
    QTest::newRow("7 grey") << 50.0 << 0.0 << 0.0 << 50.0 << -1.0 << 2.0 << 2.3669;
    QTest::newRow("13 hue across 0")
        << 50.0 << 2.4900 << -0.0010 << 50.0 << -2.4900 << 0.0011 << 7.2195;
    QTest::newRow("17") << 50.0 << 2.5 << 0.0 << 73.0 << 25.0 << -18.0 << 27.1492;
    QTest::newRow("19 lightness") << 50.0 << 2.5 << 0.0 << 50.0 << 3.1736 << 0.5854 << 1.0;
    QTest::newRow("25") << 60.2574 << -34.0099 << 36.2677 << 60.4626 << -34.1751 << 39.4387
                        << 1.2644;
    QTest::newRow("33 blue") << 2.0776 << 0.0795 << -1.1350 << 0.9033 << -0.0636 << -0.5514
                             << 0.9082;
    // Identical colours must give exactly zero distance, within the tolerance.
    QTest::newRow("same") << 40.0 << 10.0 << -20.0 << 40.0 << 10.0 << -20.0 << 0.0;
}

void TestColourVision::ciede2000()
{
    QFETCH(double, l1);
    QFETCH(double, a1);
    QFETCH(double, b1);
    QFETCH(double, l2);
    QFETCH(double, a2);
    QFETCH(double, b2);
    QFETCH(double, expected);
    // The leading :: is needed, since inside the class the plain name means the test slot. The
    // table gives four decimals, so 5e-5 is half a unit of the last one.
    QVERIFY2(std::abs(::ciede2000({l1, a1, b1}, {l2, a2, b2}) - expected) < 5e-5,
             qPrintable(QString::number(::ciede2000({l1, a1, b1}, {l2, a2, b2}), 'f', 6)));
    // The formula is symmetric.
    QVERIFY(std::abs(::ciede2000({l2, a2, b2}, {l1, a1, b1}) - expected) < 5e-5);
}

void TestColourVision::simulation_data()
{
    QTest::addColumn<ColourVision>("vision");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    // White stays white; the matrices' rows sum to one.
    QTest::newRow("white, protanopia")
        << ColourVision::Protanopia << 255 << 255 << 255 << 100.0 << 0.0 << 0.0;
    // Without a simulated deficiency this checks the bare conversion from sRGB to Lab, apart from
    // the matrices.
    QTest::newRow("sRGB red, normal")
        << ColourVision::Normal << 255 << 0 << 0 << 53.2408 << 80.0925 << 67.2032;
    // The matrix's first column in linear light, its negative blue clamped to 0.
    QTest::newRow("sRGB red, protanopia")
        << ColourVision::Protanopia << 255 << 0 << 0 << 40.2912 << -3.6738 << 47.4696;
    QTest::newRow("sRGB green, tritanopia")
        << ColourVision::Tritanopia << 0 << 255 << 0 << 87.7549 << -55.3446 << 0.8597;
}

void TestColourVision::simulation()
{
    QFETCH(ColourVision, vision);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(double, lightness);
    QFETCH(double, a);
    QFETCH(double, b);
    const Lab lab = simulatedLab({red, green, blue}, vision);
    // All three values go into each message, so a failure in one still shows the whole colour.
    const QString seen = QStringLiteral("%1 %2 %3").arg(lab.lightness).arg(lab.a).arg(lab.b);
    QVERIFY2(std::abs(lab.lightness - lightness) < 0.01, qPrintable(seen));
    QVERIFY2(std::abs(lab.a - a) < 0.01, qPrintable(seen));
    QVERIFY2(std::abs(lab.b - b) < 0.01, qPrintable(seen));
}

void TestColourVision::verdictsApart_data()
{
    QTest::addColumn<ColourVision>("vision");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Taking only first < second gives each pair once and leaves out a colour against itself: six
    // verdicts make 15 pairs, times four kinds of vision 60 rows.
    for (const auto &v : Visions)
        for (AdviceState first : States)
            for (AdviceState second : States)
                if (first < second)
                    QTest::addRow("%s: %d, %d", v.name, first, second)
                        << v.vision << int(first) << int(second);
}

void TestColourVision::verdictsApart()
{
    QFETCH(ColourVision, vision);
    QFETCH(int, first);
    QFETCH(int, second);
    // The columns hold plain ints, as only ColourVision is declared as a metatype here, so the
    // states are cast back.
    const double difference =
        colourDifference(verdictRgb(AdviceState(first)), verdictRgb(AdviceState(second)), vision);
    QVERIFY2(difference >= VerdictMinimumDifference, qPrintable(QString::number(difference)));
}

void TestColourVision::linesStandOut_data()
{
    QTest::addColumn<bool>("frost");
    QTest::addColumn<int>("state");
    // Both lines must show on every area, since either may cross it: six verdicts times two lines
    // make 12 rows.
    for (AdviceState state : States) {
        QTest::addRow("equal humidity on %d", state) << false << int(state);
        QTest::addRow("frost on %d", state) << true << int(state);
    }
}

void TestColourVision::linesStandOut()
{
    QFETCH(bool, frost);
    QFETCH(int, state);
    const LineColours line = frost ? frostLineColours() : equalHumidityLineColours();
    // Core and outline must tell apart from each other too, or the outline
    // only widens the line.
    QVERIFY(contrastRatio(line.core, line.outline) >= LineMinimumContrast);
    // The message carries the measured ratio, so a failing colour shows how far it falls short.
    const double contrast = lineContrast(line, verdictRgb(AdviceState(state)));
    QVERIFY2(contrast >= LineMinimumContrast, qPrintable(QString::number(contrast)));
}

KLIMORA_CORE_TEST_MAIN(TestColourVision)
#include "tst_colourvision.moc"
