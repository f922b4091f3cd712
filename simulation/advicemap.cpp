#include "simulation/advicemap.h"

#include <algorithm>
#include <cmath>

Advice AdviceMap::advice(int tempOut, int humidOut) const
{
    const AdviceReadings readings = {input.readings.tempIn, input.readings.humidIn, tempOut,
                                     humidOut};
    return decideAdvice(readings, input.limits, input.previousState);
}

AdviceMap computeAdviceMap(const AdviceMapInput &input)
{
    AdviceMap map;
    map.input = input;
    map.humidityIn = absoluteHumidity(input.readings.tempIn, input.readings.humidIn);
    map.cells.reserve(std::size_t(map.columns() * (AdviceMapHumidMax - AdviceMapHumidMin + 1)));
    for (int humid = AdviceMapHumidMin; humid <= AdviceMapHumidMax; ++humid)
        for (int temp = input.tempOutMin; temp <= input.tempOutMax; ++temp)
            map.cells.push_back(map.advice(temp, humid).state);
    // Out to the cells' outer edges, so the line crosses the whole chart.
    map.equalHumidityLine =
        equalHumidityLine(map.humidityIn, input.tempOutMin - 0.5, input.tempOutMax + 0.5, 0.25);
    return map;
}

// Solved by halving rather than by inverting the formula, so the humidity
// formula stays in one place. Both searches rely on absoluteHumidity growing
// with temperature and with relative humidity.
namespace {

// The narrow interval [low, high] in which `grams(x)` reaches `target`.
template <typename Grams> void halve(double *low, double *high, double target, Grams grams)
{
    for (int i = 0; i < 40; ++i) {
        const double middle = (*low + *high) / 2;
        (grams(middle) < target ? *low : *high) = middle;
    }
}

} // namespace

std::optional<double> relativeHumidityFor(double temperature, double grams)
{
    if (grams > absoluteHumidity(temperature, AdviceMapHumidMax))
        return std::nullopt;
    double low = AdviceMapHumidMin;
    double high = AdviceMapHumidMax;
    halve(&low, &high, grams, [&](double humid) { return absoluteHumidity(temperature, humid); });
    return (low + high) / 2;
}

std::vector<QPointF> equalHumidityLine(double grams, double tempFrom, double tempTo, double step)
{
    std::vector<QPointF> line;
    if (grams > absoluteHumidity(tempTo, AdviceMapHumidMax))
        return line;
    double start = tempFrom;
    if (grams > absoluteHumidity(tempFrom, AdviceMapHumidMax)) {
        double low = tempFrom;
        double high = tempTo;
        halve(&low, &high, grams,
              [](double temp) { return absoluteHumidity(temp, AdviceMapHumidMax); });
        start = high;
    }
    const int count = std::max(1, int(std::ceil((tempTo - start) / step)));
    line.reserve(std::size_t(count + 1));
    for (int i = 0; i <= count; ++i) {
        const double temp = i == count ? tempTo : start + i * (tempTo - start) / count;
        // Past the start every point is reachable; the fallback only absorbs rounding.
        line.emplace_back(temp, relativeHumidityFor(temp, grams).value_or(AdviceMapHumidMax));
    }
    return line;
}
