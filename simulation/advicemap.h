#ifndef KLIMORA_ADVICEMAP_H
#define KLIMORA_ADVICEMAP_H

// The advice over every outside reading for one room: a verdict for each
// whole-number pair of outside temperature and humidity, and the line along
// which the outside air holds as much water as the inside air. Plain code: no
// widget headers.

#include "simulation/advice.h"

#include <QPointF>

#include <optional>
#include <vector>

constexpr int AdviceMapHumidMin = 0;
constexpr int AdviceMapHumidMax = 100;

struct AdviceMapInput
{
    // The inside pair decides; the outside pair only marks where the room is now.
    AdviceReadings readings;
    AdviceLimits limits;
    int previousState;
    // The outside temperature range, whole degrees, both ends included.
    int tempOutMin;
    int tempOutMax;
};

struct AdviceMap
{
    AdviceMapInput input;
    double humidityIn; // g/kg
    // Row by row from AdviceMapHumidMin up, each row tempOutMin..tempOutMax.
    std::vector<AdviceState> cells;
    // (°C, %) from left to right; empty when the outside air cannot hold that
    // much water anywhere in the range.
    std::vector<QPointF> equalHumidityLine;

    int columns() const { return input.tempOutMax - input.tempOutMin + 1; }
    // Whole numbers inside the ranges only.
    AdviceState verdict(int tempOut, int humidOut) const
    {
        return cells[std::size_t((humidOut - AdviceMapHumidMin) * columns() + tempOut -
                                 input.tempOutMin)];
    }
    // The whole decision for one cell, with its reason.
    Advice advice(int tempOut, int humidOut) const;
};

AdviceMap computeAdviceMap(const AdviceMapInput &input);

// A block of cells of one verdict, both ends included.
struct AreaLabel
{
    AdviceState state;
    int tempFrom, tempTo;
    int humidFrom, humidTo;
    // Which of the sizes offered for the verdict fitted.
    int size;
};

struct LabelSize
{
    int columns, rows;
};

// One place per connected area of equal verdict for a label of the sizes
// given for its verdict, the first that fits taken (in cells), lying wholly
// inside that area, as near its middle as fits and off the cells marked in
// `blocked` (same order as the map's cells); areas too small get none.
std::vector<AreaLabel> areaLabels(const AdviceMap &map,
                                  const std::vector<LabelSize> (&sizes)[AdviceOptimal + 1],
                                  const std::vector<bool> *blocked = nullptr);
// The same with one size for every verdict.
std::vector<AreaLabel> areaLabels(const AdviceMap &map, int columns, int rows,
                                  const std::vector<bool> *blocked = nullptr);

// When a hysteresis keeps the verdict `state` for these readings: until
// when, in plain words; empty when none does.
QString adviceHoldText(AdviceState state, const AdviceReadings &readings,
                       const AdviceLimits &limits);

// The relative humidity in % at which air of `temperature` °C holds `grams`
// g/kg; none when that takes more than 100 %.
std::optional<double> relativeHumidityFor(double temperature, double grams);

// Points (°C, %) of equal absolute humidity from `tempFrom` to `tempTo`, at
// most `step` apart, limited to 0..100 %; it begins at 100 % where colder air
// cannot hold `grams`.
std::vector<QPointF> equalHumidityLine(double grams, double tempFrom, double tempTo, double step);

#endif
