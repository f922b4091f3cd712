#ifndef KLIMORA_COLDSPOT_H
#define KLIMORA_COLDSPOT_H

// How humid the room may get before mould grows at its coldest wall: the
// surface temperature at a thermal bridge from its temperature factor, the
// humidity on that surface from the room air's vapour pressure, and the
// highest room humidity that keeps the surface below the mould limit. Plain
// code: no widget headers.

#include "simulation/colourvision.h"

#include <QString>

#include <optional>
#include <vector>

// Relative humidity on a surface, in %, from which mould may grow.
constexpr double MouldSurfaceHumidity = 80.0;
// From here water condenses on the surface.
constexpr double CondensationSurfaceHumidity = 100.0;

// The temperature factor in hundredths, as the window sets it.
constexpr int FRsiMinimum = 40;
constexpr int FRsiMaximum = 95;
constexpr int FRsiDefault = 70;
// The outdoor temperature the limit is worked out for, whole °C.
constexpr int DesignTempOutDefault = -5;

struct ColdSpotInput
{
    double tempIn;  // °C
    double humidIn; // %
    double tempOut; // °C
    double fRsi;    // 0..1
    double designTempOut;
};

enum class ColdSpotVerdict
{
    NoRisk,
    MouldRisk,
    Condensation
};

struct ColdSpotResult
{
    double surfaceTemp;
    double surfaceHumid;
    // None at 0 % room humidity: dry air has no dew point.
    std::optional<double> dewPoint;
    ColdSpotVerdict verdict;
    // The highest room humidity without mould risk at the design temperature.
    double safeHumid;
};

// Saturation vapour pressure in Pa, over water from 0 °C, over ice below.
double saturationPressure(double temperature);
// The temperature at which `pressure` (Pa, above 0) saturates the air.
double saturationTemperature(double pressure);

double surfaceTemperature(double tempIn, double tempOut, double fRsi);
// In %; may exceed 100, where the surface is colder than the dew point.
double surfaceHumidity(double tempIn, double humidIn, double surfaceTemp);
std::optional<double> dewPoint(double tempIn, double humidIn);
// φ_i,max: the room humidity at which the surface reaches MouldSurfaceHumidity.
double safeRoomHumidity(double tempIn, double tempOut, double fRsi);

ColdSpotVerdict coldSpotVerdict(double surfaceHumid);
QString coldSpotVerdictText(ColdSpotVerdict verdict);
// The advice map's good, middle and bad colours.
Rgb coldSpotRgb(ColdSpotVerdict verdict);

ColdSpotResult evaluateColdSpot(const ColdSpotInput &input);

// The highest safe room humidity at the design temperature as the whole
// percent the form's "max. Feuchte" takes: rounded down, within 0..100.
int coldSpotHumidityLimit(const ColdSpotInput &input);

// One point of the chart's curves, at the input's room air and factor.
struct ColdSpotPoint
{
    double tempOut;
    double surfaceHumid;
    double safeHumid;
};
// From `tempFrom` to `tempTo`, both included, `step` apart.
std::vector<ColdSpotPoint> coldSpotCurve(const ColdSpotInput &input, double tempFrom, double tempTo,
                                         double step);

// The program's numbers in texts: "." and an ASCII "-", never "-0.0".
QString coldSpotNumber(double value, int decimals);
QString coldSpotDegrees(double value, int decimals);
// "Höchste Raumfeuchte ohne Schimmelgefahr bei -5 °C außen: 49 %"
QString safeHumidityText(const ColdSpotInput &input);
// The line for the main window's status bar once `percent` is set.
QString humidityLimitNote(int percent, const ColdSpotInput &input);
// What the chart's cursor at `tempOut` (whole °C) states.
QString coldSpotPointText(const ColdSpotInput &input, int tempOut);

#endif
