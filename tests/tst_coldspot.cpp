/*
 * Checks the cold spot calculation from the saturation pressure up to the finished German texts.
 * The chain runs from room air, outdoor temperature and f_Rsi to the surface temperature, then to
 * the humidity at that surface, and from there to a verdict and the highest safe room humidity.
 * Forward results are held against rounded figures, while the inverse functions are put back into
 * the forward ones and must agree almost exactly. Further tests cover the limits of the verdicts,
 * rounding, number format and the curve over outdoor temperatures.
 */
#include "coretestsupport.h"
#include "simulation/coldspot.h"

#include <cmath>

// Needed so that the verdict can be a column type in the data tables.
Q_DECLARE_METATYPE(ColdSpotVerdict)

// The cold spot's building physics, without any window: the formulas against
// published figures, their inverses, the verdicts and the texts.
class TestColdSpot : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void saturationReference_data();
    void saturationReference();
    void dewPoints_data();
    void dewPoints();
    void noDewPointInDryAir();
    void inversesRoundTrip_data();
    void inversesRoundTrip();
    void verdictBoundaries_data();
    void verdictBoundaries();
    void humidityLimit_data();
    void humidityLimit();
    void texts();
    void numbers_data();
    void numbers();
    void curve();
};

namespace {

// Spares the tests that do not look at the design temperature from giving one. That temperature
// sets the humidity limit, while tempOut is the current reading outside.
ColdSpotInput input(double tempIn, double humidIn, double tempOut, double fRsi,
                    double design = DesignTempOutDefault)
{
    return {tempIn, humidIn, tempOut, fRsi, design};
}

} // namespace

void TestColdSpot::table_data()
{
    QTest::addColumn<double>("tempIn");
    QTest::addColumn<double>("humidIn");
    QTest::addColumn<double>("tempOut");
    QTest::addColumn<double>("fRsi");
    QTest::addColumn<double>("surfaceTemp");
    QTest::addColumn<double>("surfaceHumid");
    QTest::addColumn<double>("safeHumid");
    QTest::addColumn<ColdSpotVerdict>("verdict");
    // The surface lies at -5 + 0.70 * (20 - -5) = 12.5 °C. The room's vapour gives 80.7 % there,
    // just over the mould limit of 80, and the safe room humidity of 49.6 % is just under the
    // actual 50.
    QTest::newRow("20/50, -5, 0.70")
        << 20.0 << 50.0 << -5.0 << 0.70 << 12.5 << 80.7 << 49.6 << ColdSpotVerdict::MouldRisk;
    QTest::newRow("20/60, -5, 0.70")
        << 20.0 << 60.0 << -5.0 << 0.70 << 12.5 << 96.8 << 49.6 << ColdSpotVerdict::MouldRisk;
    QTest::newRow("20/50, 0, 0.70")
        << 20.0 << 50.0 << 0.0 << 0.70 << 14.0 << 73.1 << 54.7 << ColdSpotVerdict::NoRisk;
    QTest::newRow("20/50, -10, 0.70")
        << 20.0 << 50.0 << -10.0 << 0.70 << 11.0 << 89.1 << 44.9 << ColdSpotVerdict::MouldRisk;
    // The worse factor puts the surface at 7.5 °C. The humidity there is not capped at 100: 112.8
    // says how far the vapour exceeds saturation.
    QTest::newRow("20/50, -5, 0.50")
        << 20.0 << 50.0 << -5.0 << 0.50 << 7.5 << 112.8 << 35.5 << ColdSpotVerdict::Condensation;
    QTest::newRow("22/45, -5, 0.75")
        << 22.0 << 45.0 << -5.0 << 0.75 << 15.25 << 68.7 << 52.4 << ColdSpotVerdict::NoRisk;
}

void TestColdSpot::table()
{
    QFETCH(double, tempIn);
    QFETCH(double, humidIn);
    QFETCH(double, tempOut);
    QFETCH(double, fRsi);
    QFETCH(double, surfaceTemp);
    QFETCH(double, surfaceHumid);
    QFETCH(double, safeHumid);
    QFETCH(ColdSpotVerdict, verdict);
    // The limit worked out at the row's own outdoor temperature.
    const ColdSpotResult result = evaluateColdSpot(input(tempIn, humidIn, tempOut, fRsi, tempOut));
    // Half a unit of the first decimal, the precision in which most of the table's figures are
    // given.
    QVERIFY2(std::abs(result.surfaceTemp - surfaceTemp) <= 0.05,
             qPrintable(QString::number(result.surfaceTemp)));
    QVERIFY2(std::abs(result.surfaceHumid - surfaceHumid) <= 0.05,
             qPrintable(QString::number(result.surfaceHumid)));
    QVERIFY2(std::abs(result.safeHumid - safeHumid) <= 0.05,
             qPrintable(QString::number(result.safeHumid)));
    QCOMPARE(result.verdict, verdict);
}

void TestColdSpot::saturationReference_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("pressure");
    // Published tables (over ice below 0 °C).
    QTest::newRow("-5 °C, over ice") << -5.0 << 401.74;
    // Pressures are in pascals. From here on they are taken over liquid water, unlike the row
    // before.
    QTest::newRow("5 °C") << 5.0 << 872.6;
    QTest::newRow("25 °C") << 25.0 << 3169.7;
}

void TestColdSpot::saturationReference()
{
    QFETCH(double, temperature);
    QFETCH(double, pressure);
    const double computed = saturationPressure(temperature);
    // The tolerance is 0.3 % of the figure, about 1.2 Pa at -5 °C. Over supercooled water the
    // pressure there is some 5 % higher, so using the wrong formula below zero would show.
    QVERIFY2(std::abs(computed - pressure) <= 0.003 * pressure,
             qPrintable(QString::number(computed)));
}

void TestColdSpot::dewPoints_data()
{
    QTest::addColumn<double>("tempIn");
    QTest::addColumn<double>("humidIn");
    QTest::addColumn<double>("dew");
    QTest::newRow("20 °C, 50 %") << 20.0 << 50.0 << 9.3;
    QTest::newRow("20 °C, 60 %") << 20.0 << 60.0 << 12.0;
    // At 100 % the air is saturated already, so cooling it is not needed and the dew point equals
    // the room temperature.
    QTest::newRow("saturated: the air's own temperature") << 20.0 << 100.0 << 20.0;
}

void TestColdSpot::dewPoints()
{
    QFETCH(double, tempIn);
    QFETCH(double, humidIn);
    QFETCH(double, dew);
    const std::optional<double> computed = dewPoint(tempIn, humidIn);
    // The result is optional and has to be checked before it is read.
    QVERIFY(computed);
    QVERIFY2(std::abs(*computed - dew) <= 0.05, qPrintable(QString::number(*computed)));
}

void TestColdSpot::noDewPointInDryAir()
{
    // Without vapour there is no temperature at which it would condense, so the result is empty
    // instead of some very low number.
    QVERIFY(!dewPoint(20, 0));
    const ColdSpotResult result = evaluateColdSpot(input(20, 0, -5, 0.7));
    QVERIFY(!result.dewPoint);
    // The other results still have to be usable: no vapour means 0 % at the surface, whatever its
    // temperature.
    QCOMPARE(result.surfaceHumid, 0.0);
    QCOMPARE(result.verdict, ColdSpotVerdict::NoRisk);
    // The smallest humidity the window sets still has one.
    QVERIFY(dewPoint(20, 1));
}

void TestColdSpot::inversesRoundTrip_data()
{
    QTest::addColumn<double>("tempIn");
    QTest::addColumn<double>("humidIn");
    QTest::addColumn<double>("tempOut");
    QTest::addColumn<double>("fRsi");
    QTest::newRow("warm room, frost outside") << 20.0 << 50.0 << -5.0 << 0.70;
    // Dew point and surface below 0 °C: the ice branch both ways.
    QTest::newRow("cold dry room, hard frost") << 5.0 << 30.0 << -30.0 << 0.40;
    // The surface comes to -20 + 0.67 * 30 = 0.1 °C, right beside the point where the formulas for
    // ice and water meet.
    QTest::newRow("near 0 °C on the surface") << 10.0 << 61.0 << -20.0 << 0.67;
    // The surface is then warmer than the room air: 40 + 0.95 * (15 - 40) = 16.25 °C.
    QTest::newRow("outside warmer than inside") << 15.0 << 80.0 << 40.0 << 0.95;
    QTest::newRow("humid hot room") << 40.0 << 99.0 << 30.0 << 0.50;
}

void TestColdSpot::inversesRoundTrip()
{
    QFETCH(double, tempIn);
    QFETCH(double, humidIn);
    QFETCH(double, tempOut);
    QFETCH(double, fRsi);
    // At the dew point the room's vapour saturates the air.
    const double vapour = humidIn * saturationPressure(tempIn) / 100;
    const std::optional<double> dew = dewPoint(tempIn, humidIn);
    QVERIFY(dew);
    // The bound is relative to the vapour pressure and very tight, so the dew point has to be a
    // true inverse of saturationPressure; a separate approximation would not pass.
    QVERIFY2(std::abs(saturationPressure(*dew) - vapour) <= 1e-9 * vapour,
             qPrintable(QString::number(*dew)));
    QVERIFY(std::abs(saturationTemperature(saturationPressure(tempOut)) - tempOut) <= 1e-9);
    // A surface exactly at the dew point is wet through.
    QVERIFY(std::abs(surfaceHumidity(tempIn, humidIn, *dew) - 100) <= 1e-9);
    // The room at its highest safe humidity brings the surface to the mould limit.
    const double safe = safeRoomHumidity(tempIn, tempOut, fRsi);
    // The same surface temperature serves both directions: the safe humidity is worked out for it
    // and then has to give the mould limit on it.
    const double surface = surfaceTemperature(tempIn, tempOut, fRsi);
    QVERIFY2(std::abs(surfaceHumidity(tempIn, safe, surface) - MouldSurfaceHumidity) <= 1e-9,
             qPrintable(QString::number(safe)));
}

void TestColdSpot::verdictBoundaries_data()
{
    QTest::addColumn<double>("surfaceHumid");
    QTest::addColumn<ColdSpotVerdict>("verdict");
    QTest::addColumn<QString>("text");
    const QString none = QStringLiteral("Keine Schimmelgefahr");
    const QString mould = QStringLiteral("Schimmelgefahr an kalten Stellen");
    const QString water = QStringLiteral("Tauwasser an kalten Stellen");
    QTest::newRow("0 %") << 0.0 << ColdSpotVerdict::NoRisk << none;
    // The nearest double below 80, which pins the limit down: 80 itself already belongs to the
    // higher verdict, and the same holds at 100.
    QTest::newRow("just below 80 %")
        << std::nextafter(80.0, 0.0) << ColdSpotVerdict::NoRisk << none;
    QTest::newRow("80 % exactly") << 80.0 << ColdSpotVerdict::MouldRisk << mould;
    QTest::newRow("just below 100 %")
        << std::nextafter(100.0, 0.0) << ColdSpotVerdict::MouldRisk << mould;
    QTest::newRow("100 % exactly") << 100.0 << ColdSpotVerdict::Condensation << water;
    // Surface humidity has no upper end, so values far above 100 must still give a verdict.
    QTest::newRow("far above") << 450.0 << ColdSpotVerdict::Condensation << water;
}

void TestColdSpot::verdictBoundaries()
{
    QFETCH(double, surfaceHumid);
    QFETCH(ColdSpotVerdict, verdict);
    QFETCH(QString, text);
    QCOMPARE(coldSpotVerdict(surfaceHumid), verdict);
    QCOMPARE(coldSpotVerdictText(verdict), text);
}

void TestColdSpot::humidityLimit_data()
{
    QTest::addColumn<double>("tempIn");
    QTest::addColumn<double>("design");
    QTest::addColumn<double>("fRsi");
    QTest::addColumn<int>("limit");
    // The limit is a whole number and is rounded down, because 50 % would already lie above the
    // safe 49.6 %.
    QTest::newRow("49.6 rounds down") << 20.0 << -5.0 << 0.70 << 49;
    QTest::newRow("54.7 rounds down") << 20.0 << 0.0 << 0.70 << 54;
    // With a factor of 1 the surface is as warm as the room, so the safe humidity is the mould
    // limit itself. A tiny rounding error must not turn 80 into 79.
    QTest::newRow("no bridge at all: 80 % exactly") << 20.0 << -5.0 << 1.0 << 80;
    QTest::newRow("same temperature outside: 80 %") << 20.0 << 20.0 << 0.5 << 80;
    // The surface is at 22.5 °C in a room of 5 °C, which would allow far more than 100 %; room air
    // cannot hold that, so the limit stops there.
    QTest::newRow("warmer outside: held at 100 %") << 5.0 << 40.0 << 0.5 << 100;
    // The surface drops to -30 + 0.40 * 50 = -10 °C, so the limit is reckoned with the pressure
    // over ice.
    QTest::newRow("poor corner in hard frost") << 20.0 << -30.0 << 0.40 << 8;
}

void TestColdSpot::humidityLimit()
{
    QFETCH(double, tempIn);
    QFETCH(double, design);
    QFETCH(double, fRsi);
    QFETCH(int, limit);
    // The room's humidity and outdoor reading play no part in the limit.
    QCOMPARE(coldSpotHumidityLimit(input(tempIn, 90, 35, fRsi, design)), limit);
    // Same expected limit with a dry room and hard frost in place of the humid room and the heat
    // above; only the design temperature may count.
    QCOMPARE(coldSpotHumidityLimit(input(tempIn, 10, -30, fRsi, design)), limit);
}

void TestColdSpot::texts()
{
    // FRsiDefault is a whole number of hundredths, hence the division. The outdoor reading of 5
    // must not appear in the texts below, which name the design temperature of -5.
    const ColdSpotInput defaults = input(20, 50, 5, FRsiDefault / 100.0);
    // The literal is split after some escapes because a hex escape takes in every hex digit that
    // follows: "\xb6" and the "c" of "chste" would otherwise run together, and so would the "C"
    // and the "e" further on.
    QCOMPARE(safeHumidityText(defaults),
             QString::fromUtf8("H\xc3\xb6"
                               "chste Raumfeuchte ohne Schimmelgefahr bei -5 \xc2\xb0"
                               "C au\xc3\x9f"
                               "en: 49 %"));
    // The percentage is the one passed in, and the factor and temperature come from the input.
    QCOMPARE(
        humidityLimitNote(49, defaults),
        QStringLiteral("max. Feuchte auf 49 % gesetzt (Kalte Stellen, f_Rsi 0.70, -5 \u00b0C)"));
    // The second argument replaces the outdoor temperature of 0 in the input, so the figures are
    // those for -5 °C. The safe humidity keeps its decimal here and is not rounded down as the
    // limit is.
    QCOMPARE(coldSpotPointText(input(20, 50, 0, 0.7), -5),
             QStringLiteral("Au\u00dfen -5 \u00b0C: Oberfl\u00e4che 12.5 \u00b0C, "
                            "Oberfl\u00e4chenfeuchte 80.7 % (Schimmelgefahr an kalten Stellen); "
                            "h\u00f6chste Raumfeuchte ohne Schimmelgefahr 49.6 %"));
}

void TestColdSpot::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("point, not comma") << 12.25 << 2 << "12.25";
    QTest::newRow("ASCII minus") << -9.34 << 1 << "-9.3";
    // -0.04 rounds to zero at one decimal, and the minus sign has to go with it.
    QTest::newRow("no negative zero") << -0.04 << 1 << "0.0";
    QTest::newRow("whole") << -30.0 << 0 << "-30";
    QTest::newRow("factor") << 0.7 << 2 << "0.70";
}

void TestColdSpot::numbers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // Whatever the locale the program runs in.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German would write 12,25 with a comma, so a function that followed the default locale would
    // fail on the first row.
    QCOMPARE(coldSpotNumber(value, decimals), text);
    // The default locale holds for the whole process, so the tests that follow should not run
    // under the German one.
    QLocale::setDefault(QLocale::c());
}

void TestColdSpot::curve()
{
    const ColdSpotInput room = input(20, 50, 0, 0.7);
    const std::vector<ColdSpotPoint> points = coldSpotCurve(room, -30, 40, 0.5);
    // Both ends are included: 70 degrees in steps of 0.5 make 140 steps and so 141 points.
    QCOMPARE(points.size(), std::size_t(141));
    QCOMPARE(points.front().tempOut, -30.0);
    QCOMPARE(points.back().tempOut, 40.0);
    // Index 50 is -30 + 50 * 0.5 = -5 °C. The input's own outdoor temperature of 0 is replaced
    // point by point, so the figures match the -5 row of the table.
    const ColdSpotPoint &atMinusFive = points[50];
    QCOMPARE(atMinusFive.tempOut, -5.0);
    QVERIFY(std::abs(atMinusFive.surfaceHumid - 80.7) <= 0.05);
    QVERIFY(std::abs(atMinusFive.safeHumid - 49.6) <= 0.05);
    // Colder outside, colder wall: the surface gets more humid, the room may get less.
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Strictly falling and strictly rising, so two equal neighbours would fail too.
        QVERIFY(points[i].surfaceHumid < points[i - 1].surfaceHumid);
        QVERIFY(points[i].safeHumid > points[i - 1].safeHumid);
    }
    // A step that does not divide the range still ends at its end.
    const std::vector<ColdSpotPoint> uneven = coldSpotCurve(room, -30, 40, 3);
    // Steps of 3 from -30 reach 39 and would next give 42. The end of the range is added instead,
    // so the last step is only 1 wide.
    QCOMPARE(uneven.back().tempOut, 40.0);
    QCOMPARE(uneven[uneven.size() - 2].tempOut, 39.0);
    // A range that runs backwards gives no points at all.
    QVERIFY(coldSpotCurve(room, 40, -30, 1).empty());
}

KLIMORA_CORE_TEST_MAIN(TestColdSpot)
#include "tst_coldspot.moc"
