#ifndef KLIMORA_SERIESTABLE_H
#define KLIMORA_SERIESTABLE_H

// One logger per row, held to the main form's rules cell by cell. Start date, time and
// clock correction belong to the whole series, not to a row. Plain code: no
// widget headers.

#include "params/formlimits.h"
#include "params/intervalrules.h"
#include "params/loggersettings.h"
#include "params/parameterset.h"

#include <QString>
#include <QVector>

// In the table's (and the file's) order from left to right.
enum class SeriesColumn
{
    Name,
    Place,
    Interval,
    MinTemp,
    MaxTemp,
    MinHumid,
    MaxHumid,
    IceTemp,
    HystTemp,
    HystHumid,
    Status
};
constexpr int SeriesColumnCount = 11;

// The column's title in the table and in the file's header.
QString seriesColumnTitle(SeriesColumn column);
// The limit a column holds; false for name, place, interval and status.
bool seriesColumnLimit(SeriesColumn column, FormLimit *limit);

// A cell the rules changed; the reason names the column and the value it
// now holds, for the cell's tool tip and the status line.
struct SeriesCorrection
{
    SeriesCorrection() = default;
    SeriesCorrection(SeriesColumn column, const QString &reason, const QString &rule = QString())
        : column(column), reason(reason), rule(rule)
    {
    }

    SeriesColumn column = SeriesColumn::Name;
    QString reason;
    // The reason alone, without the column and the value it names
    // ("nur Schritte von 1"), for a line that names both itself.
    QString rule;
};
// The same mark on the same cell; `rule` is part of `reason`.
inline bool operator==(const SeriesCorrection &first, const SeriesCorrection &second)
{
    return first.column == second.column && first.reason == second.reason;
}
using SeriesCorrections = QVector<SeriesCorrection>;

// Holds every cell to the form's rules, from left to right as the form
// takes a record: texts as typing leaves them (Latin-1, "?" for anything
// else, 47 and 15 characters), the interval to an allowed combination, each
// limit to its range and step, and a minimum not below its maximum pushed
// as the form's sliders push it, so the maximum, set after it, stays.
// Returns one correction per changed cell, in column order.
SeriesCorrections correctSeriesRow(LoggerSettings &row);

// Takes one cell's text as the table takes an edit: a number with decimal
// comma or point (not a point before exactly three digits, which may be a
// German thousands point), an interval as h:mm:ss, any text; then holds it to the
// rules, and a moved limit pushes its partner as the form's slider does.
// The corrections of that cell and of a pushed partner in `corrections`
// are replaced. False, with the row untouched and `error` saying why
// ("„warm“ ist keine Zahl"), when a number or an interval cannot be read.
// The status column takes anything and changes nothing.
bool setSeriesCell(LoggerSettings &row, SeriesColumn column, const QString &text,
                   SeriesCorrections *corrections, QString *error);

// A series holds at most this many rows: far above the largest fleet, far
// below what makes opening, the protocol or a pass take minutes.
constexpr int MaxSeriesRows = 10000;
// Whether `adding` more rows fit beside `rows`.
inline bool seriesRowsFit(int rows, int adding)
{
    return adding <= MaxSeriesRows - rows;
}
// "<file>: mehr als 10000 Zeilen – bitte die Serie teilen"
QString tooManyRowsText(const QString &fileName);

// The cell as the table shows it and the file holds it: "0:30:00", "-5",
// hystereses with one decimal after a comma ("0,7"). Empty for the status.
QString seriesCellText(const LoggerSettings &row, SeriesColumn column);

// The record's values as the form would show them, corrected by
// correctSeriesRow (so control characters the record holds become "?").
LoggerSettings seriesRowFromRecord(const ParameterSet &record,
                                   SeriesCorrections *corrections = nullptr);

// What a row lacks to go onto a card: "Gerätename fehlt", "Standort fehlt";
// empty when nothing.
QString seriesRowMissing(const LoggerSettings &row);

#endif
