/*
 * Works out the climate at a cold wall. evaluateColdSpot() gets the surface temperature from both
 * air temperatures and the factor, then the humidity the room's vapour reaches at that
 * temperature, then the verdict on it. The room humidity limits run the same formula backwards
 * from the mould limit. Everything rests on the saturation curve and its inverse, and no state is
 * kept, so results depend on the arguments alone. Rounding is left to the text functions and the
 * whole-percent limit.
 */
#include "simulation/coldspot.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Free functions have no QObject::tr(), so texts are looked up under the fixed context "ColdSpot".
QString tr(const char *text)
{
    return QCoreApplication::translate("ColdSpot", text);
}

// The Magnus form's constants of EN ISO 13788, over water and over ice.
struct Magnus
{
    double a, b;
};
constexpr double MagnusBase = 610.5;
constexpr Magnus OverWater{17.269, 237.3};
constexpr Magnus OverIce{21.875, 265.5};

// Values that come out a hair below a whole number must not lose it.
constexpr double RoundingSlack = 1e-9;

} // namespace

double saturationPressure(double temperature)
{
    // At 0 °C the exponent is 0 on both branches, so both give 610.5 Pa and the curve has no jump.
    // 20 °C gives about 2337 Pa.
    const Magnus m = temperature >= 0 ? OverWater : OverIce;
    return MagnusBase * std::exp(m.a * temperature / (m.b + temperature));
}

double saturationTemperature(double pressure)
{
    // The base pressure is that of 0 °C, where the two branches meet.
    const Magnus m = pressure >= MagnusBase ? OverWater : OverIce;
    const double l = std::log(pressure / MagnusBase);
    // The pressure formula solved for the temperature: from l = a * t / (b + t) follows t = b * l
    // / (a - l).
    return m.b * l / (m.a - l);
}

double surfaceTemperature(double tempIn, double tempOut, double fRsi)
{
    // Factor 1 gives the room's temperature, 0 the outdoor one; 20 °C inside, -5 °C outside and
    // 0.70 give 12.5 °C.
    return tempOut + fRsi * (tempIn - tempOut);
}

double surfaceHumidity(double tempIn, double humidIn, double surfaceTemp)
{
    // Room and surface share one vapour pressure, so only the saturation pressure differs. 20 °C
    // and 50 % at a 15.5 °C surface: 50 * 2337 / 1760 = 66.4 %.
    return humidIn * saturationPressure(tempIn) / saturationPressure(surfaceTemp);
}

std::optional<double> dewPoint(double tempIn, double humidIn)
{
    // Zero humidity would put a zero pressure into the logarithm.
    if (humidIn <= 0)
        return std::nullopt;
    return saturationTemperature(humidIn * saturationPressure(tempIn) / 100.0);
}

double safeRoomHumidity(double tempIn, double tempOut, double fRsi)
{
    // surfaceHumidity() solved for the room. At the 12.5 °C surface: 80 * 1449 / 2337 = 49.6 %.
    // The result is not capped and passes 100 when it is warm enough outside.
    return MouldSurfaceHumidity * saturationPressure(surfaceTemperature(tempIn, tempOut, fRsi)) /
           saturationPressure(tempIn);
}

ColdSpotVerdict coldSpotVerdict(double surfaceHumid)
{
    if (surfaceHumid >= CondensationSurfaceHumidity)
        return ColdSpotVerdict::Condensation;
    if (surfaceHumid >= MouldSurfaceHumidity)
        return ColdSpotVerdict::MouldRisk;
    return ColdSpotVerdict::NoRisk;
}

QString coldSpotVerdictText(ColdSpotVerdict verdict)
{
    switch (verdict) {
    case ColdSpotVerdict::MouldRisk:
        return tr("Schimmelgefahr an kalten Stellen");
    case ColdSpotVerdict::Condensation:
        return tr("Tauwasser an kalten Stellen");
    case ColdSpotVerdict::NoRisk:
        break;
    }
    return tr("Keine Schimmelgefahr");
}

Rgb coldSpotRgb(ColdSpotVerdict verdict)
{
    switch (verdict) {
    case ColdSpotVerdict::MouldRisk:
        // AdviceOptimal supplies the middle colour here, AdviceVentilate the good one.
        return verdictRgb(AdviceOptimal);
    case ColdSpotVerdict::Condensation:
        return verdictRgb(AdviceWorse);
    case ColdSpotVerdict::NoRisk:
        break;
    }
    return verdictRgb(AdviceVentilate);
}

ColdSpotResult evaluateColdSpot(const ColdSpotInput &input)
{
    ColdSpotResult result;
    result.surfaceTemp = surfaceTemperature(input.tempIn, input.tempOut, input.fRsi);
    result.surfaceHumid = surfaceHumidity(input.tempIn, input.humidIn, result.surfaceTemp);
    result.dewPoint = dewPoint(input.tempIn, input.humidIn);
    result.verdict = coldSpotVerdict(result.surfaceHumid);
    // Taken at the design temperature, while the verdict above is for the outdoor temperature now.
    result.safeHumid = safeRoomHumidity(input.tempIn, input.designTempOut, input.fRsi);
    return result;
}

int coldSpotHumidityLimit(const ColdSpotInput &input)
{
    const double safe = safeRoomHumidity(input.tempIn, input.designTempOut, input.fRsi);
    // Rounded down because the next whole percent would pass the mould limit: 49.6 becomes 49. The
    // slack keeps a computed 79.9999999999 at 80.
    return std::clamp(int(std::floor(safe + RoundingSlack)), 0, 100);
}

std::vector<ColdSpotPoint> coldSpotCurve(const ColdSpotInput &input, double tempFrom, double tempTo,
                                         double step)
{
    std::vector<ColdSpotPoint> points;
    if (step <= 0 || tempTo < tempFrom)
        return points;
    // Counted, not summed, so the last point lies exactly at `tempTo`.
    const int count = int(std::ceil((tempTo - tempFrom) / step - RoundingSlack));
    // -30 to 40 in steps of 0.5 gives count 140 and 141 points. A step that does not divide the
    // range makes the last interval shorter; equal ends give one point.
    points.reserve(std::size_t(count + 1));
    for (int i = 0; i <= count; ++i) {
        const double tempOut = i == count ? tempTo : tempFrom + i * step;
        const double surface = surfaceTemperature(input.tempIn, tempOut, input.fRsi);
        points.push_back({tempOut, surfaceHumidity(input.tempIn, input.humidIn, surface),
                          safeRoomHumidity(input.tempIn, tempOut, input.fRsi)});
    }
    return points;
}

QString coldSpotNumber(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0.0"
    return QString::number(rounded, 'f', decimals);
}

QString coldSpotDegrees(double value, int decimals)
{
    return coldSpotNumber(value, decimals) + QStringLiteral(" \u00b0C");
}

QString safeHumidityText(const ColdSpotInput &input)
{
    return tr("Höchste Raumfeuchte ohne Schimmelgefahr bei %1 außen: %2 %")
        .arg(coldSpotDegrees(input.designTempOut, 0))
        .arg(coldSpotHumidityLimit(input));
}

QString humidityLimitNote(int percent, const ColdSpotInput &input)
{
    return tr("max. Feuchte auf %1 % gesetzt (Kalte Stellen, f_Rsi %2, %3)")
        .arg(percent)
        .arg(coldSpotNumber(input.fRsi, 2), coldSpotDegrees(input.designTempOut, 0));
}

QString coldSpotPointText(const ColdSpotInput &input, int tempOut)
{
    const double surface = surfaceTemperature(input.tempIn, tempOut, input.fRsi);
    const double humid = surfaceHumidity(input.tempIn, input.humidIn, surface);
    // The verdict is taken from the unrounded humidity, so 79.96 is shown as 80.0 and still counts
    // as no risk.
    return tr("Außen %1: Oberfläche %2, Oberflächenfeuchte %3 % (%4); höchste Raumfeuchte "
              "ohne Schimmelgefahr %5 %")
        .arg(coldSpotDegrees(tempOut, 0), coldSpotDegrees(surface, 1), coldSpotNumber(humid, 1),
             coldSpotVerdictText(coldSpotVerdict(humid)),
             coldSpotNumber(safeRoomHumidity(input.tempIn, tempOut, input.fRsi), 1));
}
