/*
 * Evaluates the ventilation advice over a grid of outdoor temperatures and humidities for fixed
 * indoor readings, and derives from it what a chart needs. computeAdviceMap fills one verdict per
 * cell through decideAdvice and adds the line along which outdoor air holds as much water as the
 * indoor air. areaLabels then reads the finished cells, finds connected areas of one verdict and
 * places a text block in those that have room. adviceHoldText stands apart and puts the hysteresis
 * margins of decideAdvice into words.
 */
#include "simulation/advicemap.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

// The previous state is the same for every cell, so the whole map is decided either with the
// hysteresis margins or without them.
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
    // Humidity has to stay the outer loop: areaLabels finds a cell at row * width + column, with
    // rows counted up from the lowest humidity.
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
    // Each pass keeps grams(low) below the target and grams(high) at or above it, if they began
    // that way. Forty passes shrink a span of 100 to about 1e-10.
    for (int i = 0; i < 40; ++i) {
        const double middle = (*low + *high) / 2;
        (grams(middle) < target ? *low : *high) = middle;
    }
}

} // namespace

std::optional<double> relativeHumidityFor(double temperature, double grams)
{
    // A target above what the map's highest humidity gives at this temperature has no answer. One
    // below the lowest humidity is not refused; the search then closes in on AdviceMapHumidMin.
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
    // Air can hold most at the warm end, so a target out of reach there is out of reach along the
    // whole span, and the line is empty.
    if (grams > absoluteHumidity(tempTo, AdviceMapHumidMax))
        return line;
    double start = tempFrom;
    if (grams > absoluteHumidity(tempFrom, AdviceMapHumidMax)) {
        double low = tempFrom;
        double high = tempTo;
        halve(&low, &high, grams,
              [](double temp) { return absoluteHumidity(temp, AdviceMapHumidMax); });
        // The upper end is taken because it is the one known to reach the target; `low` would
        // still fall just short.
        start = high;
    }
    // Rounding up keeps the spacing at or below `step`: 10.4 degrees at 0.25 make 42 segments. At
    // least one segment avoids a division by zero when the start lies at tempTo.
    const int count = std::max(1, int(std::ceil((tempTo - start) / step)));
    line.reserve(std::size_t(count + 1));
    for (int i = 0; i <= count; ++i) {
        const double temp = i == count ? tempTo : start + i * (tempTo - start) / count;
        // Past the start every point is reachable; the fallback only absorbs rounding.
        line.emplace_back(temp, relativeHumidityFor(temp, grams).value_or(AdviceMapHumidMax));
    }
    return line;
}

std::vector<AreaLabel> areaLabels(const AdviceMap &map, int columns, int rows,
                                  const std::vector<bool> *blocked)
{
    const std::vector<LabelSize> size = {{columns, rows}};
    const std::vector<LabelSize> sizes[] = {size, size, size, size, size, size};
    return areaLabels(map, sizes, blocked);
}

std::vector<AreaLabel> areaLabels(const AdviceMap &map,
                                  const std::vector<LabelSize> (&sizes)[AdviceOptimal + 1],
                                  const std::vector<bool> *blocked)
{
    std::vector<AreaLabel> labels;
    const int width = map.columns();
    const int height = AdviceMapHumidMax - AdviceMapHumidMin + 1;
    auto index = [width](int column, int row) { return std::size_t(row * width + column); };

    // Per verdict, the count of its cells in every rectangle from the origin.
    std::vector<int> counts[AdviceOptimal + 1];
    // Built on first use for a verdict and then kept. The extra row and column of zeros let a
    // rectangle at the edge be counted without a special case; blocked cells count as if they had
    // another verdict.
    auto countsFor = [&](AdviceState state) -> const std::vector<int> & {
        std::vector<int> &sum = counts[state];
        if (sum.empty()) {
            sum.assign(std::size_t((width + 1) * (height + 1)), 0);
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    sum[std::size_t((row + 1) * (width + 1) + column + 1)] =
                        (map.cells[index(column, row)] == state &&
                         !(blocked && (*blocked)[index(column, row)])) +
                        sum[std::size_t(row * (width + 1) + column + 1)] +
                        sum[std::size_t((row + 1) * (width + 1) + column)] -
                        sum[std::size_t(row * (width + 1) + column)];
        }
        return sum;
    };

    std::vector<bool> seen(map.cells.size(), false);
    std::vector<std::pair<int, int>> area;
    for (int startRow = 0; startRow < height; ++startRow) {
        for (int startColumn = 0; startColumn < width; ++startColumn) {
            if (seen[index(startColumn, startRow)])
                continue;
            const AdviceState state = map.cells[index(startColumn, startRow)];
            area.clear();
            area.emplace_back(startColumn, startRow);
            seen[index(startColumn, startRow)] = true;
            double sumColumn = 0;
            double sumRow = 0;
            // The list grows while it is walked, so it is indexed and each pair is copied; an
            // iterator or reference could dangle after emplace_back.
            for (std::size_t next = 0; next < area.size(); ++next) {
                const auto [column, row] = area[next];
                sumColumn += column;
                sumRow += row;
                const std::pair<int, int> neighbours[] = {
                    {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
                for (const auto &[c, r] : neighbours)
                    if (c >= 0 && c < width && r >= 0 && r < height && !seen[index(c, r)] &&
                        map.cells[index(c, r)] == state) {
                        seen[index(c, r)] = true;
                        area.emplace_back(c, r);
                    }
            }
            const double middleColumn = sumColumn / double(area.size());
            const double middleRow = sumRow / double(area.size());
            const std::vector<int> &sum = countsFor(state);
            // An end below its start marks a label not yet placed; both comparisons of tempTo with
            // tempFrom further down rely on that.
            AreaLabel label = {state, 0, -1, 0, -1, 0};
            for (std::size_t choice = 0; choice < sizes[state].size(); ++choice) {
                const int columns = sizes[state][choice].columns;
                const int rows = sizes[state][choice].rows;
                if (columns < 1 || rows < 1 || columns > width || rows > height ||
                    area.size() < std::size_t(columns * rows))
                    continue;
                double best = std::numeric_limits<double>::max();
                for (const auto &[column, row] : area) {
                    // The cell is the block's middle, left of and below the
                    // middle when the size is even.
                    const int left = column - (columns - 1) / 2;
                    const int top = row - (rows - 1) / 2;
                    if (left < 0 || top < 0 || left + columns > width || top + rows > height)
                        continue;
                    const double distance = std::hypot(column - middleColumn, row - middleRow);
                    if (distance >= best)
                        continue;
                    // The sums cover the verdict, not this area alone, but a block full of one
                    // verdict is connected and contains this area's cell, so it lies wholly in the
                    // area. A block of 3 by 2 must count 6.
                    const int inside =
                        sum[std::size_t((top + rows) * (width + 1) + left + columns)] -
                        sum[std::size_t(top * (width + 1) + left + columns)] -
                        sum[std::size_t((top + rows) * (width + 1) + left)] +
                        sum[std::size_t(top * (width + 1) + left)];
                    if (inside != columns * rows)
                        continue;
                    best = distance;
                    label = {state,
                             map.input.tempOutMin + left,
                             map.input.tempOutMin + left + columns - 1,
                             AdviceMapHumidMin + top,
                             AdviceMapHumidMin + top + rows - 1,
                             int(choice)};
                }
                // Sizes are tried in the given order, and the first that fits wins even if a later
                // one would lie nearer the middle.
                if (label.tempTo >= label.tempFrom)
                    break;
            }
            if (label.tempTo >= label.tempFrom)
                labels.push_back(label);
        }
    }
    return labels;
}

QString adviceHoldText(AdviceState state, const AdviceReadings &readings,
                       const AdviceLimits &limits)
{
    const double tempMargin = limits.hystTemp / 10.0;
    const double humidMargin = limits.hystHumid / 10.0;
    auto tr = [](const char *text) { return QCoreApplication::translate("AdviceMap", text); };
    switch (state) {
    case AdviceWorse:
        if (humidMargin <= 0)
            break;
        // AdviceWorse arises only in a room too dry or too humid, so the minimum alone tells
        // which, with the same inclusive test as in decideAdvice.
        return (readings.humidIn <= limits.minHumid
                    ? tr("Die Empfehlung bleibt, bis die Luft aussen mindestens %1 g/kg "
                         "feuchter ist als innen.")
                    : tr("Die Empfehlung bleibt, bis die Luft aussen mindestens %1 g/kg "
                         "trockener ist als innen."))
            .arg(QString::number(humidMargin));
    case AdviceTooCold:
        if (tempMargin <= 0)
            break;
        return tr("Die Empfehlung bleibt, bis die Innentemperatur mindestens %1°C beträgt "
                  "oder es aussen wärmer ist als innen.")
            .arg(QString::number(limits.minTemp + tempMargin));
    case AdviceTooWarm:
        if (tempMargin <= 0)
            break;
        // A maximum of 25 and a hystTemp of 10 give 24, the temperature at which the widened test
        // in decideAdvice first fails.
        return tr("Die Empfehlung bleibt, bis die Innentemperatur höchstens %1°C beträgt "
                  "oder es aussen kühler ist als innen.")
            .arg(QString::number(limits.maxTemp - tempMargin));
    case AdviceFrost:
        if (tempMargin <= 0)
            break;
        return tr("Die Empfehlung bleibt, bis die Aussentemperatur mindestens %1°C beträgt.")
            .arg(QString::number(limits.iceTemp + tempMargin));
    // AdviceOptimal depends on the humidity limits without any margin, and a previous
    // AdviceVentilate switches the margins off, so no hysteresis holds either of them.
    case AdviceVentilate:
    case AdviceOptimal:
        break;
    }
    return QString();
}
