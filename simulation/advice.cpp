/*
 * Decides whether airing the room would help, and words the verdict. Readings and limits go into
 * decideAdvice, which compares the absolute humidities from absoluteHumidity and tests the
 * temperatures; the Advice it returns goes on to adviceText, which joins the readings with a
 * headline and a reason. Nothing is kept between calls, so the caller has to hand back the
 * previous state for the hysteresis to work.
 */
#include "simulation/advice.h"

#include <QCoreApplication>

#include <cmath>

// The result grows with both arguments, which the searches in advicemap.cpp need. 20 degrees and
// 50 percent give a vapourPressure of about 11.71 and so about 7.2 g/kg.
double absoluteHumidity(double temperature, double relativeHumidity)
{
    const double vapourPressure =
        0.061078 * relativeHumidity * std::exp(17.08085 * temperature / (234.175 + temperature));
    return 1642.81625878222 * vapourPressure / (2677.83357421108 - vapourPressure);
}

Advice decideAdvice(const AdviceReadings &readings, const AdviceLimits &limits, int previousState)
{
    const double tempIn = readings.tempIn;
    const double humidIn = readings.humidIn;
    const double tempOut = readings.tempOut;

    Advice advice;
    advice.state = AdviceVentilate;
    advice.reason = VentilationReason::Humidify;
    advice.humidityIn = absoluteHumidity(tempIn, humidIn);
    advice.humidityOut = absoluteHumidity(tempOut, readings.humidOut);

    // The hystereses come in tenths, so the defaults 10 and 7 mean 1.0 K and 0.7 g/kg. After
    // AdviceVentilate both margins are 0 and the bare limits count.
    const bool sticky = previousState != AdviceVentilate;
    const double tempMargin = sticky ? limits.hystTemp / 10.0 : 0.0;
    const double humidMargin = sticky ? limits.hystHumid / 10.0 : 0.0;

    // Both limits are inclusive, so 45 percent at a minimum of 45 is too dry. Dryness is tested
    // first and shuts out the other case.
    const bool tooDry = humidIn <= limits.minHumid;
    const bool tooHumid = !tooDry && humidIn >= limits.maxHumid;
    if (tooDry) {
        // Returning here puts AdviceWorse ahead of the temperature verdicts. Outdoor air that is
        // wetter by exactly the margin passes.
        if (advice.humidityOut < advice.humidityIn + humidMargin) {
            advice.state = AdviceWorse;
            return advice;
        }
    } else if (tooHumid) {
        if (advice.humidityOut + humidMargin > advice.humidityIn) {
            advice.state = AdviceWorse;
            return advice;
        }
        advice.reason = VentilationReason::Dehumidify;
    }

    // Later tests win.
    if (tempIn < limits.minTemp + tempMargin && tempIn >= tempOut)
        advice.state = AdviceTooCold;
    // With a maximum of 25 and a hysteresis of 1.0 K, a room coming from AdviceVentilate gets this
    // verdict above 25 degrees and then keeps it until it is down to 24.
    if (tempIn + tempMargin > limits.maxTemp && tempOut >= tempIn)
        advice.state = AdviceTooWarm;
    if (tempOut < limits.iceTemp + tempMargin)
        advice.state = AdviceFrost;
    // A room within both humidity limits ends as AdviceOptimal whatever the temperature tests
    // found.
    if (!tooDry && !tooHumid)
        advice.state = AdviceOptimal;
    return advice;
}

QString adviceHeadline(AdviceState state)
{
    switch (state) {
    case AdviceVentilate:
        return QCoreApplication::translate("SimulationClass", "Es sollte gelüftet werden!\n\n");
    case AdviceOptimal:
        return QCoreApplication::translate("SimulationClass", "Es kann gelüftet werden.\n\n");
    case AdviceWorse:
    case AdviceTooCold:
    case AdviceTooWarm:
    case AdviceFrost:
        break;
    }
    return QCoreApplication::translate("SimulationClass", "Es sollte nicht gelüftet werden!\n\n");
}

QString adviceReason(AdviceState state, VentilationReason reason)
{
    switch (state) {
    case AdviceVentilate:
        return reason == VentilationReason::Dehumidify
                   ? QCoreApplication::translate(
                         "SimulationClass",
                         "Lüften (Entfeuchten) würde Bedingungen innen verbessern.")
                   : QCoreApplication::translate(
                         "SimulationClass",
                         "Lüften (Befeuchten) würde Bedingungen innen verbessern.");
    case AdviceWorse:
        return QCoreApplication::translate("SimulationClass",
                                           "Lüften würde Bedingungen innen noch verschlechtern.");
    case AdviceTooCold:
        return QCoreApplication::translate("SimulationClass", "Innen ist es schon jetzt zu kalt.");
    case AdviceTooWarm:
        return QCoreApplication::translate("SimulationClass", "Innen ist es schon jetzt zu warm.");
    case AdviceFrost:
        return QCoreApplication::translate("SimulationClass",
                                           "Aussentemperatur niedriger als Frostschutz.");
    case AdviceOptimal:
        break;
    }
    return QCoreApplication::translate("SimulationClass", "Messwerte im Raum sind optimal.");
}

// QString::number ignores the default QLocale, so the separator stays "."
static QString whole(int value)
{
    // Six significant digits are ample for degrees and percent, so no exponent appears.
    return QString::number(double(value), 'g', 6);
}

static QString gramsPerKilo(double value)
{
    return QString::number(value, 'f', 2);
}

QString adviceText(const AdviceReadings &readings, const Advice &advice)
{
    // The humidities are taken from `advice`, so it must be the one decided from these readings.
    QString text = QCoreApplication::translate(
                       "SimulationClass",
                       "Innen:\tTemperatur: %1°C\trel. Feuchte: %2%\tabs. Feuchte: %3 g/kg\n")
                       .arg(whole(readings.tempIn))
                       .arg(whole(readings.humidIn))
                       .arg(gramsPerKilo(advice.humidityIn));
    text += QCoreApplication::translate(
                "SimulationClass",
                "Aussen:\tTemperatur: %1°C\trel. Feuchte: %2%\tabs. Feuchte: %3 g/kg\n\n")
                .arg(whole(readings.tempOut))
                .arg(whole(readings.humidOut))
                .arg(gramsPerKilo(advice.humidityOut));
    text += adviceHeadline(advice.state);
    text += adviceReason(advice.state, advice.reason);
    return text;
}
