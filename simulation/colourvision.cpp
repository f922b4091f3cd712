/*
 * Holds the fixed colours of the advice verdicts and of the two map lines, and measures how well
 * colours can be told apart. colourDifference sends two sRGB colours through simulatedLab under
 * the same kind of vision and hands the results to ciede2000. lineContrast takes a separate path,
 * where relativeLuminance and contrastRatio work on the colours without simulation. Both paths
 * first undo the sRGB encoding with linear(). The functions keep no state between calls.
 */
#include "simulation/colourvision.h"

#include <algorithm>
#include <cmath>

namespace {

using Matrix = double[3][3];

// Linear RGB to linear RGB.
const Matrix Protanopia = {{0.152286, 1.052583, -0.204868},
                           {0.114503, 0.786281, 0.099216},
                           {-0.003882, -0.048116, 1.051998}};
const Matrix Deuteranopia = {{0.367322, 0.860646, -0.227968},
                             {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}};
const Matrix Tritanopia = {{1.255528, -0.076749, -0.178779},
                           {-0.078411, 0.930809, 0.147602},
                           {0.004733, 0.691367, 0.303900}};

constexpr double Pi = 3.14159265358979323846;

// Takes a channel of 0..255 to linear light of 0..1. Channel 10 (0.039) still lies on the straight
// segment, 11 (0.043) on the power curve.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

// Cube root with a straight line near zero, where the root would be infinitely steep. Both
// branches meet at 6/29, and t = 0 gives 16/116, which makes the lightness of black 0.
double labF(double t)
{
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

} // namespace

Rgb verdictRgb(AdviceState state)
{
    // Told apart by lightness as much as by hue, so each pair survives the
    // loss of any one cone type.
    switch (state) {
    case AdviceVentilate:
        return {0, 150, 140};
    case AdviceWorse:
        return {90, 20, 40};
    case AdviceTooCold:
        return {10, 50, 160};
    case AdviceTooWarm:
        return {210, 80, 20};
    case AdviceFrost:
        return {215, 250, 245};
    // Shares the return below with values that no case names, so a colour comes back for those
    // too.
    case AdviceOptimal:
        break;
    }
    return {255, 235, 60};
}

LineColours equalHumidityLineColours()
{
    return {{100, 0, 130}, {255, 255, 255}};
}

LineColours frostLineColours()
{
    return {{0, 0, 0}, {255, 255, 255}};
}

Lab simulatedLab(const Rgb &colour, ColourVision vision)
{
    double rgb[3] = {linear(colour.red), linear(colour.green), linear(colour.blue)};
    const Matrix *matrix = vision == ColourVision::Protanopia     ? &Protanopia
                           : vision == ColourVision::Deuteranopia ? &Deuteranopia
                           : vision == ColourVision::Tritanopia   ? &Tritanopia
                                                                  : nullptr;
    if (matrix) {
        // A row needs the three original channels, so the results go to a second array first. The
        // clamp matters for saturated colours: pure blue under Protanopia gives -0.205 for red,
        // cut to 0, and 1.052 for blue, cut to 1.
        double seen[3];
        for (int row = 0; row < 3; ++row)
            seen[row] = std::clamp((*matrix)[row][0] * rgb[0] + (*matrix)[row][1] * rgb[1] +
                                       (*matrix)[row][2] * rgb[2],
                                   0.0, 1.0);
        std::copy(seen, seen + 3, rgb);
    }
    // The rows add up to 0.95047, 1 and 1.08883, the white point divided out below, so white ends
    // at lightness 100 with a and b near 0.
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    const double fx = labF(x / 0.95047);
    const double fy = labF(y);
    const double fz = labF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Sharma, Wu and Dalal (2005), with their notes on the hue mean and difference.
double ciede2000(const Lab &first, const Lab &second)
{
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a for weak colours: near grey g approaches 0.5, at high chroma it approaches 0.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, a) * 180.0 / Pi;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);

    const double dL = second.lightness - first.lightness;
    const double dC = c2p - c1p;
    double dh = 0.0;
    // A grey has no hue, so dh stays 0. Otherwise the shorter way round the circle counts: from
    // 350 to 20 degrees is -330, corrected to 30.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));

    const double lMean = (first.lightness + second.lightness) / 2.0;
    const double cMean = (c1p + c2p) / 2.0;
    // With a grey involved the sum stays, which is the other colour's hue, as the grey adds 0.
    // Otherwise the mean lies on the shorter arc: 350 and 20 give (370 - 360) / 2 = 5, not 185.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0)
            hMean = (h1 + h2 + 360.0) / 2.0;
        else
            hMean = (h1 + h2 - 360.0) / 2.0;
    }
    const double t =
        1.0 - 0.17 * std::cos(radians(hMean - 30.0)) + 0.24 * std::cos(radians(2.0 * hMean)) +
        0.32 * std::cos(radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(radians(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMean, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cMean;
    const double sh = 1.0 + 0.015 * cMean * t;
    // Couples the chroma and hue differences around blue: at a mean hue of 275 dTheta is 30 and
    // the sine 0.87; far from there the term fades to 0.
    const double rt = -std::sin(radians(2.0 * dTheta)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double colourDifference(const Rgb &first, const Rgb &second, ColourVision vision)
{
    return ciede2000(simulatedLab(first, vision), simulatedLab(second, vision));
}

double relativeLuminance(const Rgb &colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

double contrastRatio(const Rgb &first, const Rgb &second)
{
    const double a = relativeLuminance(first) + 0.05;
    const double b = relativeLuminance(second) + 0.05;
    // Lighter over darker, so the argument order does not matter. White against black gives 1.05 /
    // 0.05 = 21.
    return std::max(a, b) / std::min(a, b);
}

double lineContrast(const LineColours &line, const Rgb &area)
{
    return std::max(contrastRatio(line.core, area), contrastRatio(line.outline, area));
}
