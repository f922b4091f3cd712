// Feeds arbitrary bytes to the series reader. A file it takes is written
// again, with the columns the program doesn't know, and read back: the rows
// and those columns must come back exactly, every row must already obey the
// form's rules, and a refusal must name the file.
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
        // A place, or what is wrong with the whole file: its text or its length.
        check(read.error.startsWith(fileName + QStringLiteral(": ")));
        return 0;
    }
    check(read.corrections.size() == read.rows.size());
    check(read.rows.size() <= MaxSeriesRows);
    check(read.extra.cells.size() == read.rows.size());
    for (const QStringList &cells : read.extra.cells)
        check(cells.size() == read.extra.titles.size());
    QStringList status;
    for (const LoggerSettings &row : read.rows) {
        checkRow(row);
        // Whatever a status holds, it is quoted and never read back.
        status << row.name + QStringLiteral(";\"\r\n");
    }

    // The file's other columns and its order come back as they went out.
    const QByteArray written = writeSeriesCsv(read.rows, status, read.extra);
    const SeriesFile again = readSeriesCsv(written, fileName, templateRow);
    check(again.ok());
    check(again.rows == read.rows);
    check(again.missingColumns.isEmpty() && again.changes.isEmpty());
    for (const SeriesCorrections &corrections : again.corrections)
        check(corrections.isEmpty());
    check(writeSeriesCsv(again.rows, status, again.extra) == written);
    return 0;
}
