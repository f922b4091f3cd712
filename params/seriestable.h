#ifndef KLIMORA_SERIESTABLE_H
#define KLIMORA_SERIESTABLE_H

// One logger per row: the parts of a parameter set that change from room to
// room, held to the main form's rules cell by cell. Start date, time and
// clock correction belong to the whole series, not to a row. Plain code: no
// widget headers.

#include "params/formlimits.h"
#include "params/intervalrules.h"
#include "params/parameterset.h"
#include "params/recordvalues.h"

#include <QDate>
#include <QString>
#include <QTime>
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

// Values in the form's units; a new row holds the default record's values
// with name and place empty.
struct SeriesRow
{
    QString name;
    QString place;
    int hours = 0;
    int minutes = 30;
    int seconds = 0;
    int minTemp = 5;
    int maxTemp = 25;
    int minHumid = 45;
    int maxHumid = 55;
    int iceTemp = -5;
    int hystTemp = 10; // tenths
    int hystHumid = 7; // tenths
};

bool operator==(const SeriesRow &a, const SeriesRow &b);
inline bool operator!=(const SeriesRow &a, const SeriesRow &b)
{
    return !(a == b);
}

int seriesLimitValue(const SeriesRow &row, FormLimit limit);
IntervalParts seriesInterval(const SeriesRow &row);

// A cell the rules changed; the reason names the column and the value it
// now holds, for the cell's tool tip and the status line.
struct SeriesCorrection
{
    SeriesColumn column;
    QString reason;
};
using SeriesCorrections = QVector<SeriesCorrection>;

// Holds every cell to the form's rules, from left to right as the form
// takes a record: texts as typing leaves them (Latin-1, "?" for anything
// else, 47 and 15 characters), the interval to an allowed combination, each
// limit to its range and step, and a minimum not below its maximum pushed
// as the form's sliders push it, so the maximum, set after it, stays.
// Returns one correction per changed cell, in column order.
SeriesCorrections correctSeriesRow(SeriesRow &row);

// Takes one cell's text as the table takes an edit: a number with decimal
// comma or point, an interval as h:mm:ss, any text; then holds it to the
// rules, and a moved limit pushes its partner as the form's slider does.
// The corrections of that cell and of a pushed partner in `corrections`
// are replaced. False, with the row untouched and `error` saying why
// ("„warm“ ist keine Zahl"), when a number or an interval cannot be read.
// The status column takes anything and changes nothing.
bool setSeriesCell(SeriesRow &row, SeriesColumn column, const QString &text,
                   SeriesCorrections *corrections, QString *error);

// The cell as the table shows it and the file holds it: "0:30:00", "-5",
// hystereses with one decimal after a comma ("0,7"). Empty for the status.
QString seriesCellText(const SeriesRow &row, SeriesColumn column);

// The record's values as the form would show them, corrected by
// correctSeriesRow (so control characters the record holds become "?").
SeriesRow seriesRowFromRecord(const ParameterSet &record, SeriesCorrections *corrections = nullptr);
// A fresh record from the row and the values the whole series shares.
FormValues seriesRowValues(const SeriesRow &row, const QDate &date, const QTime &time,
                           int timeError);
ParameterSet seriesRowToRecord(const SeriesRow &row, const QDate &date, const QTime &time,
                               int timeError);

#endif
