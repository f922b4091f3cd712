#ifndef KLIMORA_ADVICE_H
#define KLIMORA_ADVICE_H

// The logger's ventilation advice: absolute humidity and the decision with its
// hysteresis. Plain code: no widget headers.

#include <QString>

enum AdviceState
{
    AdviceVentilate = 0,
    AdviceWorse = 1,
    AdviceTooCold = 2,
    AdviceTooWarm = 3,
    AdviceFrost = 4,
    AdviceOptimal = 5
};

// Why airing helps; only shown with AdviceVentilate.
enum class VentilationReason
{
    Humidify,
    Dehumidify
};

// Whole degrees Celsius and whole percent, as the simulation sliders give them.
struct AdviceReadings
{
    int tempIn;
    int humidIn;
    int tempOut;
    int humidOut;
};

// The main form's raw slider positions: whole degrees and percent, the two
// hystereses in tenths (K and g/kg).
struct AdviceLimits
{
    int minTemp;
    int maxTemp;
    int iceTemp;
    int minHumid;
    int maxHumid;
    int hystTemp;
    int hystHumid;
};

// The default parameter record in the form's units, so the advice means
// something before the main window has passed any limit.
constexpr AdviceLimits DefaultAdviceLimits = {5, 25, -5, 45, 55, 10, 7};

struct Advice
{
    AdviceState state;
    VentilationReason reason;
    double humidityIn;  // g/kg
    double humidityOut; // g/kg
};

// g/kg from degrees Celsius and percent.
double absoluteHumidity(double temperature, double relativeHumidity);

// Any previous state other than AdviceVentilate widens the limits by the
// hystereses, so a verdict against airing does not flicker at a limit.
Advice decideAdvice(const AdviceReadings &readings, const AdviceLimits &limits, int previousState);

// The verdict's first line, ending in two line feeds, and its reason.
QString adviceHeadline(AdviceState state);
QString adviceReason(AdviceState state, VentilationReason reason);

// The text of the simulation window's advice box; numbers always with ".".
QString adviceText(const AdviceReadings &readings, const Advice &advice);

#endif
