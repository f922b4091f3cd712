/*
 * Tests the advice as three plain functions in a chain: absoluteHumidity() turns temperature and
 * relative humidity into g/kg, decideAdvice() weighs inside against outside under the limits and
 * the previous state, and adviceText() words the result. Tables pin each stage by itself, and one
 * worked example runs through to the full text. The default locale set in initTestCase() stays for
 * the whole run, so every later number is formatted under it.
 */
#include "coretestsupport.h"
#include "params/parameterset.h"
#include "simulation/advice.h"

#include <QLocale>

// QFETCH and addColumn() carry values through Qt's meta-type system, so both types must be
// declared here, at global scope, before the tables use them.
Q_DECLARE_METATYPE(AdviceLimits)
Q_DECLARE_METATYPE(VentilationReason)

// The humidity model, the decision and the advice text, without any window.
class TestAdvice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of all other slots.
    void initTestCase();
    void referenceHumidities_data();
    void referenceHumidities();
    void decision_data();
    void decision();
    void workedExampleText();
    void readingLines_data();
    void readingLines();
    void verdictLines_data();
    void verdictLines();
    void defaultLimitsMatchDefaultRecord();
};

// The literal is cut after the umlaut because a hex escape takes in every hex digit that follows,
// and f is one.
static const QString Humidify =
    QString::fromUtf8("L\xc3\xbc"
                      "ften (Befeuchten) w\xc3\xbcrde Bedingungen innen verbessern.");
static const QString Dehumidify =
    QString::fromUtf8("L\xc3\xbc"
                      "ften (Entfeuchten) w\xc3\xbcrde Bedingungen innen verbessern.");

void TestAdvice::initTestCase()
{
    // A decimal comma here must not reach the advice text.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Makes sure the German locale took effect; with a decimal point here, the text tests could
    // not show that the locale is kept out.
    QCOMPARE(QLocale().decimalPoint(), QLatin1Char(','));
}

void TestAdvice::referenceHumidities_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15 C 75 %") << 15.0 << 75.0 << "7.90";
    QTest::newRow("5 C 85 %") << 5.0 << 85.0 << "4.56";
    QTest::newRow("20 C 50 %") << 20.0 << 50.0 << "7.22";
    QTest::newRow("0 C 100 %") << 0.0 << 100.0 << "3.76";
    // 40 °C and, in the next row, -30 °C are the same ends that the advice map's test uses for its
    // outside temperatures.
    QTest::newRow("40 C 100 %") << 40.0 << 100.0 << "46.57";
    QTest::newRow("-30 C 100 %") << -30.0 << 100.0 << "0.30";
    // The decision table builds on such pairs: 6.49 here and 6.82 in the next row differ by 0.33
    // g/kg, less than the humidity hysteresis of 0.7.
    QTest::newRow("20 C 45 %") << 20.0 << 45.0 << "6.49";
    QTest::newRow("10 C 90 %") << 10.0 << 90.0 << "6.82";
    QTest::newRow("4 C 70 %") << 4.0 << 70.0 << "3.50";
    QTest::newRow("10 C 50 %") << 10.0 << 50.0 << "3.78";
    // Against 8.14 in the next row this differs by 0.53, again less than 0.7.
    QTest::newRow("20 C 60 %") << 20.0 << 60.0 << "8.67";
    QTest::newRow("19 C 60 %") << 19.0 << 60.0 << "8.14";
    QTest::newRow("-30 C 0 %") << -30.0 << 0.0 << "0.00";
    QTest::newRow("0 C 0 %") << 0.0 << 0.0 << "0.00";
    QTest::newRow("40 C 0 %") << 40.0 << 0.0 << "0.00";
}

void TestAdvice::referenceHumidities()
{
    QFETCH(double, temperature);
    QFETCH(double, humidity);
    QFETCH(QString, expected);
    const double value = absoluteHumidity(temperature, humidity);
    // Compared in the two decimals the advice prints, so smaller changes in the formula pass.
    // QString::number() writes a point under any locale.
    QCOMPARE(QString::number(value, 'f', 2), expected);
    // As text, 0.004 would pass for 0.00. QCOMPARE's tolerance for doubles is relative and leaves
    // no room beside zero, so dry air must give exactly 0.
    if (humidity == 0.0)
        QCOMPARE(value, 0.0);
}

void TestAdvice::decision_data()
{
    QTest::addColumn<AdviceLimits>("limits");
    QTest::addColumn<int>("tempIn");
    QTest::addColumn<int>("humidIn");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("state");
    QTest::addColumn<VentilationReason>("reason"); // only meaningful with AdviceVentilate

    const AdviceLimits limits = DefaultAdviceLimits; // 5, 25, -5, 45, 55, 10, 7
    const auto H = VentilationReason::Humidify;
    const auto D = VentilationReason::Dehumidify;
    // One expected value, `afterOther`, serves all five, so the decision must treat them alike:
    // only a previous AdviceVentilate may change the outcome.
    const int others[] = {AdviceWorse, AdviceTooCold, AdviceTooWarm, AdviceFrost, AdviceOptimal};

    struct Case
    {
        const char *name;
        int tempIn, humidIn, tempOut, humidOut;
        // While airing is already advised, the bare limit counts; otherwise the hysteresis comes
        // on top. With 1 K of it, 5 °C inside is still warm enough to go on airing but too cold to
        // start, and -5 °C outside counts as frost only for a start. This keeps the advice from
        // flipping back and forth at a limit.
        int afterVentilate;       // state when the previous one was AdviceVentilate
        VentilationReason reason; // of that state
        int afterOther;           // state after any other previous state
    };
    // The rows also fix which verdict wins. Humidity strictly between 45 % and 55 % is optimal,
    // even with frost outside or 4 °C inside; at exactly 45 % or 55 % it no longer is. Wetter air
    // outside while it is humid inside gives "worse" before "too cold". 26 °C inside is too warm
    // only if outside is no cooler: 30 °C blocks airing, 20 °C does not. In the last row about 1
    // g/kg more outside clears the margin of 0.7, so airing may start.
    const Case cases[] = {
        {"worked example", 15, 75, 5, 85, AdviceVentilate, D, AdviceVentilate},
        {"optimal below frost", 20, 50, -20, 90, AdviceOptimal, H, AdviceOptimal},
        {"optimal although too cold", 4, 50, 2, 50, AdviceOptimal, H, AdviceOptimal},
        {"at minimum humidity", 20, 45, 10, 90, AdviceVentilate, H, AdviceWorse},
        {"at maximum humidity", 20, 55, 10, 60, AdviceVentilate, D, AdviceVentilate},
        {"outside wetter while humid", 4, 70, 10, 50, AdviceWorse, H, AdviceWorse},
        {"too cold", 4, 70, 2, 50, AdviceTooCold, D, AdviceTooCold},
        {"at minimum temperature", 5, 70, 2, 50, AdviceVentilate, D, AdviceTooCold},
        {"too warm", 26, 70, 30, 30, AdviceTooWarm, D, AdviceTooWarm},
        {"warm but outside cooler", 26, 70, 20, 30, AdviceVentilate, D, AdviceVentilate},
        {"at maximum temperature", 25, 70, 30, 30, AdviceVentilate, D, AdviceTooWarm},
        {"at frost protection", 15, 70, -5, 80, AdviceVentilate, D, AdviceFrost},
        {"below frost protection", 15, 70, -6, 80, AdviceFrost, D, AdviceFrost},
        {"frost over too cold", 4, 70, -6, 50, AdviceFrost, D, AdviceFrost},
        {"equal absolute humidity", 20, 40, 20, 40, AdviceVentilate, H, AdviceWorse},
        {"difference below margin", 20, 60, 19, 60, AdviceVentilate, D, AdviceWorse},
        {"dry, outside wetter by margin", 20, 40, 20, 47, AdviceVentilate, H, AdviceVentilate},
    };
    for (const Case &c : cases) {
        // addRow() formats like printf; the number in the other rows' names is the previous state,
        // which tells a failing one apart.
        QTest::addRow("%s, after ventilate", c.name)
            << limits << c.tempIn << c.humidIn << c.tempOut << c.humidOut << int(AdviceVentilate)
            << c.afterVentilate << c.reason;
        for (int previous : others)
            QTest::addRow("%s, after %d", c.name, previous)
                << limits << c.tempIn << c.humidIn << c.tempOut << c.humidOut << previous
                << c.afterOther << c.reason;
    }

    // Precedences that need limits the main form would not allow.
    AdviceLimits crossed = limits;
    // 25 °C inside is now below the minimum of 30 and above the maximum of 20 at once, so the row
    // shows which check comes first. Outside is just as warm and offers no cooling.
    crossed.minTemp = 30;
    crossed.maxTemp = 20;
    QTest::newRow("too warm over too cold")
        << crossed << 25 << 70 << 25 << 30 << int(AdviceVentilate) << int(AdviceTooWarm) << D;
    AdviceLimits highFrost = limits;
    // 32 °C outside is below this frost limit, while 30 °C inside is over the maximum of 25 with
    // warmer air outside. Both verdicts apply, and frost must win.
    highFrost.iceTemp = 35;
    QTest::newRow("frost over too warm")
        << highFrost << 30 << 70 << 32 << 20 << int(AdviceVentilate) << int(AdviceFrost) << D;
}

void TestAdvice::decision()
{
    QFETCH(AdviceLimits, limits);
    QFETCH(int, tempIn);
    QFETCH(int, humidIn);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(int, previous);
    QFETCH(int, state);
    QFETCH(VentilationReason, reason);

    const AdviceReadings readings = {tempIn, humidIn, tempOut, humidOut};
    const Advice advice = decideAdvice(readings, limits, previous);
    QCOMPARE(int(advice.state), state);
    if (state == AdviceVentilate)
        QCOMPARE(advice.reason, reason);
    // The humidities must be filled in whatever the verdict, because the text prints them above
    // each one.
    QCOMPARE(advice.humidityIn, absoluteHumidity(tempIn, humidIn));
    QCOMPARE(advice.humidityOut, absoluteHumidity(tempOut, humidOut));
}

void TestAdvice::workedExampleText()
{
    // Inside holds 7.90 g/kg and outside 4.56, so outside air is drier by 3.34, and 75 % is above
    // the maximum of 55 %: airing dries the room.
    const AdviceReadings readings = {15, 75, 5, 85};
    const Advice advice = decideAdvice(readings, DefaultAdviceLimits, AdviceVentilate);
    // The whole text is compared byte by byte, which also fixes the tabs, the blank lines and the
    // encoding of the umlauts.
    const QByteArray expected = "Innen:\tTemperatur: 15\xc2\xb0"
                                "C\trel. Feuchte: 75%\t"
                                "abs. Feuchte: 7.90 g/kg\n"
                                "Aussen:\tTemperatur: 5\xc2\xb0"
                                "C\trel. Feuchte: 85%\t"
                                "abs. Feuchte: 4.56 g/kg\n\n"
                                "Es sollte gel\xc3\xbc"
                                "ftet werden!\n\n"
                                "L\xc3\xbc"
                                "ften (Entfeuchten) w\xc3\xbc"
                                "rde Bedingungen innen "
                                "verbessern.";
    QCOMPARE(adviceText(readings, advice).toUtf8(), expected);
}

void TestAdvice::readingLines_data()
{
    QTest::addColumn<int>("tempIn");
    QTest::addColumn<int>("humidIn");
    QTest::addColumn<int>("tempOut");
    QTest::addColumn<int>("humidOut");
    QTest::addColumn<QString>("lines");
    const QString deg = QString::fromUtf8("\xc2\xb0");
    // The widest numbers on one side and an exact zero on the other; neither may be padded or cut.
    QTest::newRow("extremes") << 40 << 100 << -30 << 0
                              << "Innen:\tTemperatur: 40" + deg +
                                     "C\trel. Feuchte: 100%\tabs. Feuchte: 46.57 g/kg\n"
                                     "Aussen:\tTemperatur: -30" +
                                     deg + "C\trel. Feuchte: 0%\tabs. Feuchte: 0.00 g/kg\n\n";
    QTest::newRow("zeros") << 0 << 0 << 0 << 100
                           << "Innen:\tTemperatur: 0" + deg +
                                  "C\trel. Feuchte: 0%\tabs. Feuchte: 0.00 g/kg\n"
                                  "Aussen:\tTemperatur: 0" +
                                  deg + "C\trel. Feuchte: 100%\tabs. Feuchte: 3.76 g/kg\n\n";
    // A single digit with its sign must not be padded either.
    QTest::newRow("negative single digit")
        << 20 << 50 << -5 << 80
        << "Innen:\tTemperatur: 20" + deg +
               "C\trel. Feuchte: 50%\tabs. Feuchte: 7.22 g/kg\n"
               "Aussen:\tTemperatur: -5" +
               deg + "C\trel. Feuchte: 80%\tabs. Feuchte: 2.07 g/kg\n\n";
}

void TestAdvice::readingLines()
{
    QFETCH(int, tempIn);
    QFETCH(int, humidIn);
    QFETCH(int, tempOut);
    QFETCH(int, humidOut);
    QFETCH(QString, lines);
    const AdviceReadings readings = {tempIn, humidIn, tempOut, humidOut};
    // The previous state can affect only the verdict, which is not compared here, so any value
    // would do.
    const QString text = adviceText(readings, decideAdvice(readings, DefaultAdviceLimits, 0));
    // `lines` ends with the blank line after the readings, so the comparison stops just before the
    // verdict.
    QCOMPARE(text.left(lines.size()), lines);
}

void TestAdvice::verdictLines_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<VentilationReason>("reason");
    QTest::addColumn<QString>("verdict");
    const QString not_ = QString::fromUtf8("Es sollte nicht gel\xc3\xbc"
                                           "ftet werden!\n\n");
    const QString should = QString::fromUtf8("Es sollte gel\xc3\xbc"
                                             "ftet werden!\n\n");
    const auto H = VentilationReason::Humidify;
    const auto D = VentilationReason::Dehumidify;
    QTest::newRow("ventilate, humidify") << int(AdviceVentilate) << H << should + Humidify;
    QTest::newRow("ventilate, dehumidify") << int(AdviceVentilate) << D << should + Dehumidify;
    // From here on the reason is set but must leave no trace: the expected texts name neither
    // humidifying nor drying.
    QTest::newRow("worse") << int(AdviceWorse) << D
                           << not_ + QString::fromUtf8("L\xc3\xbc"
                                                       "ften w\xc3\xbcrde Bedingungen innen noch "
                                                       "verschlechtern.");
    QTest::newRow("too cold") << int(AdviceTooCold) << D
                              << not_ + "Innen ist es schon jetzt zu kalt.";
    QTest::newRow("too warm") << int(AdviceTooWarm) << H
                              << not_ + "Innen ist es schon jetzt zu warm.";
    QTest::newRow("frost") << int(AdviceFrost) << D
                           << not_ + "Aussentemperatur niedriger als Frostschutz.";
    QTest::newRow("optimal") << int(AdviceOptimal) << D
                             << QStringLiteral("Es kann gel\u00fcftet werden.\n\n"
                                               "Messwerte im Raum sind optimal.");
}

void TestAdvice::verdictLines()
{
    QFETCH(int, state);
    QFETCH(VentilationReason, reason);
    QFETCH(QString, verdict);
    const AdviceReadings readings = {15, 75, 5, 85};
    Advice advice = decideAdvice(readings, DefaultAdviceLimits, AdviceVentilate);
    // Overwriting state and reason reaches every sentence from one set of readings, including
    // pairs these readings would not lead to.
    advice.state = AdviceState(state);
    advice.reason = reason;
    const QString text = adviceText(readings, advice);
    // The verdict holds a blank line itself, so the first one found is the end of the readings; 2
    // skips its two line breaks.
    const int start = text.indexOf(QLatin1String("\n\n")) + 2;
    QCOMPARE(text.mid(start), verdict);
}

void TestAdvice::defaultLimitsMatchDefaultRecord()
{
    // The record keeps hundredths; the hystereses are tenths on the form.
    const ParameterSet record = defaultParameterSet();
    QCOMPARE(DefaultAdviceLimits.minTemp, record.minTemp / 100);
    QCOMPARE(DefaultAdviceLimits.maxTemp, record.maxTemp / 100);
    QCOMPARE(DefaultAdviceLimits.iceTemp, record.iceTemp / 100);
    QCOMPARE(DefaultAdviceLimits.minHumid, record.minHumid / 100);
    QCOMPARE(DefaultAdviceLimits.maxHumid, record.maxHumid / 100);
    // Divided by 10 to get from hundredths to tenths: 100 in the record is 10 on the form, which
    // is 1 K.
    QCOMPARE(DefaultAdviceLimits.hystTemp, record.hystTemp / 10);
    // Here the divisor is 100 although the form counts tenths: the record's 700 is the form's 7,
    // or 0.7 g/kg.
    QCOMPARE(DefaultAdviceLimits.hystHumid, record.hystHumid / 100);
}

// The include below brings in the meta-object code for the class, which needs it because Q_OBJECT
// stands in a .cpp file; it must follow the class definition.
KLIMORA_CORE_TEST_MAIN(TestAdvice)
#include "tst_advice.moc"
