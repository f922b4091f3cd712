#ifndef KLIMORA_COLOURVISION_H
#define KLIMORA_COLOURVISION_H

// The advice map's colours and the colour science that checks them: how a
// colour looks with a missing cone type, how far apart two colours look, and
// how well a line stands out from an area. Plain code: no widget headers.

#include "simulation/advice.h"

struct Rgb
{
    int red, green, blue; // sRGB, 0..255
};

struct Lab
{
    double lightness, a, b; // CIE L*a*b*, D65
};

enum class ColourVision
{
    Normal,
    Protanopia,
    Deuteranopia,
    Tritanopia
};

// Every pair of verdict colours differs by at least this much (CIEDE2000),
// with normal vision and with each of the three dichromacies.
constexpr double VerdictMinimumDifference = 20.0;
// A line against any area it crosses, as for graphical objects in WCAG 2.1.
constexpr double LineMinimumContrast = 3.0;

Rgb verdictRgb(AdviceState state);

// A line is drawn as a wide outline with a narrow core on top, so one of
// the two stands out from any area.
struct LineColours
{
    Rgb core;
    Rgb outline;
};
LineColours equalHumidityLineColours();
LineColours frostLineColours();

// The colour as seen with the cone type missing: the matrices of Machado,
// Oliveira and Fernandes (2009) at full severity, applied in linear RGB.
Lab simulatedLab(const Rgb &colour, ColourVision vision);

double ciede2000(const Lab &first, const Lab &second);
double colourDifference(const Rgb &first, const Rgb &second, ColourVision vision);

double relativeLuminance(const Rgb &colour);
// 1 to 21.
double contrastRatio(const Rgb &first, const Rgb &second);
// The better of core and outline against `area`.
double lineContrast(const LineColours &line, const Rgb &area);

#endif
