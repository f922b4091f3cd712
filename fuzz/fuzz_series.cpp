// Feeds arbitrary bytes to the series reader. A file it takes is written
// again and read back: the rows must come back exactly, every row must
// already obey the form's rules, and a refusal must name its place.
#include "params/formlimits.h"
#include "series/seriescsv.h"
#include "series/seriestable.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRow(const LoggerSettings &row)
{
    for (int index = 0; index < FormLimitCount; ++index) {
        const auto limit = static_cast<FormLimit>(index);
        const LimitRange range = limitRange(limit);
        const int value = limitValue(row, limit);
        check(value >= range.minimum && value <= range.maximum);
        check((value - range.minimum) % range.step == 0);
    }
    check(row.minTemp < row.maxTemp && row.minHumid < row.maxHumid);
    const IntervalParts interval = intervalOf(row);
    const int seconds = intervalSeconds(interval);
    check(seconds >= FormRules::ShortestInterval && seconds <= FormRules::LongestInterval);
    check(coupleInterval(interval) == interval);
    check(row.name == asTypedLatin1Field(row.name, FormRules::NameLength));
    check(row.place == asTypedLatin1Field(row.place, FormRules::PlaceLength));
    LoggerSettings again = row;
    check(correctSeriesRow(again).isEmpty() && again == row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    LoggerSettings templateRow;
    templateRow.name = QStringLiteral("Vorlage");
    templateRow.place = QStringLiteral("Haus");

    const QString fileName = QStringLiteral("Haus.csv");
    const SeriesFile read = readSeriesCsv(bytes, fileName, templateRow);
    if (!read.ok()) {
        check(read.rows.isEmpty() && read.corrections.isEmpty());
        check(read.error.startsWith(fileName + QStringLiteral(": Zeile ")));
        return 0;
    }
    check(read.corrections.size() == read.rows.size());
    QStringList status;
    for (const LoggerSettings &row : read.rows) {
        checkRow(row);
        // Whatever a status holds, it is quoted and never read back.
        status << row.name + QStringLiteral(";\"\r\n");
    }

    const QByteArray written = writeSeriesCsv(read.rows, status);
    const SeriesFile again = readSeriesCsv(written, fileName, templateRow);
    check(again.ok());
    check(again.rows == read.rows);
    for (const SeriesCorrections &corrections : again.corrections)
        check(corrections.isEmpty());
    check(writeSeriesCsv(again.rows, status) == written);
    return 0;
}
