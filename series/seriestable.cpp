/*
 * Holds logger settings to the form's rules and notes which cells had to change. An edited cell
 * enters through setSeriesCell, which parses the text and hands the value to applyText,
 * applyInterval or applyLimit; correctSeriesRow feeds a whole row's values through the same three,
 * so typed and stored values are judged alike. Each of them writes the row and then replaces its
 * column's entry in the corrections, which stay sorted by column. Limits travel as whole numbers
 * in units of their last decimal, so no floating point is needed.
 */
#include "series/seriestable.h"

#include "params/recordvalues.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SeriesTable", text);
}

// Far outside every range, yet safe to add to and to multiply by ten.
constexpr qint64 Saturated = qint64(1) << 40;

// parseNumber adds digits to what is already here, so each parse needs a fresh object. "-2,35"
// gives negative, whole 2 and fraction "35".
struct CellNumber
{
    bool negative = false;
    qint64 whole = 0;
    QString fraction; // the digits after the separator
};

// Optional sign, digits, at most one decimal comma or point; at least one
// digit. `ambiguous` when a point is followed by exactly three digits.
bool parseNumber(const QString &text, CellNumber *number, bool *ambiguous)
{
    *ambiguous = false;
    const QString cell = text.trimmed();
    int pos = 0;
    if (pos < cell.size() && (cell[pos] == QLatin1Char('-') || cell[pos] == QChar(0x2212) ||
                              cell[pos] == QLatin1Char('+'))) {
        number->negative = cell[pos] != QLatin1Char('+');
        ++pos;
    }
    bool separator = false;
    bool point = false;
    int digits = 0;
    for (; pos < cell.size(); ++pos) {
        const QChar c = cell[pos];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            if (separator)
                number->fraction += c;
            else
                number->whole = qMin(Saturated, number->whole * 10 + (c.unicode() - '0'));
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separator) {
            separator = true;
            // Only a point can be a German thousands sign: "1.234" comes out ambiguous, while
            // "1,234" and ".234", with no digit before the point, do not.
            point = c == QLatin1Char('.');
        } else {
            return false;
        }
    }
    *ambiguous = point && number->fraction.size() == 3 && digits > 3;
    // Refuses an empty cell, a lone sign and a lone separator; "5," and ",5" are numbers.
    return digits > 0;
}

// In units of 10^-decimals, halves away from zero; `exact` false when a
// digit beyond them was not zero.
qint64 scaledNumber(const CellNumber &number, int decimals, bool *exact)
{
    // Digits the cell lacks count as zero: with one decimal "2" becomes 20, and "0,75" becomes 7
    // with "5" left over, which rounds it to 8 and clears `exact`.
    qint64 value = number.whole;
    for (int i = 0; i < decimals; ++i) {
        const int digit = i < number.fraction.size() ? number.fraction[i].unicode() - '0' : 0;
        value = value * 10 + digit;
    }
    const QString rest = number.fraction.mid(decimals);
    *exact = std::all_of(rest.begin(), rest.end(), [](QChar c) { return c == QLatin1Char('0'); });
    // The first dropped digit alone decides, and the sign comes last, so "-2,5" without decimals
    // becomes -3.
    if (!rest.isEmpty() && rest[0] >= QLatin1Char('5'))
        ++value;
    return number.negative ? -value : value;
}

// h:mm:ss with any number of digits in each part.
bool parseInterval(const QString &text, qint64 parts[3])
{
    // The split keeps empty parts, so "1::30" has three fields and fails on the empty one, while
    // "0:30" fails on the count. Minutes above 59 pass; applyInterval carries them over.
    const QStringList fields = text.trimmed().split(QLatin1Char(':'));
    if (fields.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (fields[i].isEmpty())
            return false;
        qint64 value = 0;
        for (const QChar c : fields[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // The cap keeps the sum of seconds in applyInterval, at most 2^40 * 3661, well inside
            // 64 bits.
            value = qMin(Saturated, value * 10 + (c.unicode() - '0'));
        }
        parts[i] = value;
    }
    return true;
}

// What a refusal quotes of the cell: short, on one line.
QString quoted(const QString &text)
{
    constexpr int Shown = 20;
    QString shown = text.trimmed();
    if (shown.size() > Shown)
        shown = shown.left(Shown) + QChar(0x2026);
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return QStringLiteral("„%1“").arg(shown);
}

// Works only while FormLimit lists the limits in the order of the columns from MinTemp to
// HystHumid; seriesColumnLimit is the way back.
SeriesColumn limitColumn(FormLimit limit)
{
    return static_cast<SeriesColumn>(static_cast<int>(SeriesColumn::MinTemp) +
                                     static_cast<int>(limit));
}

// Leaves at most one entry per column: the old one goes in any case, and an empty reason adds
// none, which is how a cell loses its mark.
void setCorrection(SeriesCorrections *corrections, SeriesColumn column, const QString &reason,
                   const QString &rule)
{
    corrections->erase(std::remove_if(corrections->begin(), corrections->end(),
                                      [column](const SeriesCorrection &correction) {
                                          return correction.column == column;
                                      }),
                       corrections->end());
    if (reason.isEmpty())
        return;
    const auto at = std::find_if(
        corrections->begin(), corrections->end(),
        [column](const SeriesCorrection &correction) { return correction.column > column; });
    corrections->insert(at, SeriesCorrection{column, reason, rule});
}

QString setTo(SeriesColumn column, const QString &value)
{
    return tr("„%1“ auf %2 gesetzt: ").arg(seriesColumnTitle(column), value);
}

// The limit set to `value` (in the form's units, not yet held to its range),
// as its slider is set: the partner is pushed when the pair would cross.
void applyLimit(LoggerSettings &row, FormLimit limit, qint64 value, bool exact,
                SeriesCorrections *corrections)
{
    const LimitRange range = limitRange(limit);
    const SeriesColumn column = limitColumn(limit);
    // Bounded while still 64 bits wide; a huge typed number such as 2^40 would not survive the
    // narrowing to int.
    const int bounded =
        static_cast<int>(qBound(qint64(range.minimum), value, qint64(range.maximum)));
    const int fitted = fitToLimit(limit, bounded);
    limitValue(row, limit) = fitted;

    // The range is tested before the step, since a bounded value differs from the typed one as
    // well. `exact` catches what the comparison cannot: "5,3" in a column without decimals arrives
    // as 5, equal to the fitted value, yet the cell changed.
    QString rule;
    const QString shown = limitText(limit, fitted);
    if (value < range.minimum)
        rule = tr("kleiner als der kleinste Wert %1").arg(shown);
    else if (value > range.maximum)
        rule = tr("größer als der größte Wert %1").arg(shown);
    else if (fitted != value || !exact)
        rule = tr("nur Schritte von %1").arg(limitText(limit, range.step));
    setCorrection(corrections, column, rule.isEmpty() ? QString() : setTo(column, shown) + rule,
                  rule);

    FormLimit partner;
    if (!coupledLimit(limit, &partner))
        return;
    int &other = limitValue(row, partner);
    // The limit just set wins: a minimum moves its maximum up, a maximum its minimum down, and
    // only when the pair would cross.
    const int pushed = isMinimum(limit) ? pushAbove(other, fitted) : pushBelow(other, fitted);
    if (pushed == other)
        return;
    other = pushed;
    const SeriesColumn otherColumn = limitColumn(partner);
    const QString pushRule =
        (isMinimum(limit) ? tr("muss über „%1“ %2 liegen") : tr("muss unter „%1“ %2 liegen"))
            .arg(seriesColumnTitle(column), shown);
    setCorrection(corrections, otherColumn,
                  setTo(otherColumn, limitText(partner, pushed)) + pushRule, pushRule);
}

void applyInterval(LoggerSettings &row, const qint64 parts[3], SeriesCorrections *corrections)
{
    // Reckoning in seconds carries excess minutes over: 0:90:00 is 5400 seconds and splits into
    // 1:30:00.
    const qint64 total = parts[0] * 3600 + parts[1] * 60 + parts[2];
    const int bounded = static_cast<int>(
        qBound(qint64(FormRules::ShortestInterval), total, qint64(FormRules::LongestInterval)));
    const IntervalParts split{bounded / 3600, bounded % 3600 / 60, bounded % 60};
    const IntervalParts allowed = allowedInterval(split);
    setInterval(row, allowed);

    const QString shown = intervalText(allowed);
    // The order matters, as a value can meet several conditions: a bounded interval also differs
    // from the typed parts, and 0:90:15 splits into 1:30:15, where the rule about seconds is named
    // before the one about 59.
    QString rule;
    if (total < FormRules::ShortestInterval)
        rule = tr("kürzer als das kürzeste Intervall %1").arg(shown);
    else if (total > FormRules::LongestInterval)
        rule = tr("länger als das längste Intervall %1").arg(shown);
    else if (!(allowed == split))
        rule = tr("Sekunden nur bei 0 Minuten");
    else if (split.hours != parts[0] || split.minutes != parts[1] || split.seconds != parts[2])
        rule = tr("Minuten und Sekunden höchstens 59");
    setCorrection(corrections, SeriesColumn::Interval,
                  rule.isEmpty() ? QString() : setTo(SeriesColumn::Interval, shown) + rule, rule);
}

void applyText(QString &field, SeriesColumn column, int length, const QString &text,
               SeriesCorrections *corrections)
{
    bool cut = false;
    bool replaced = false;
    field = asTypedLatin1Field(text, length, &cut, &replaced);
    const QString note = textFieldNote(length, cut, replaced);
    setCorrection(corrections, column,
                  note.isEmpty() ? QString()
                                 : QStringLiteral("„%1“: %2").arg(seriesColumnTitle(column), note),
                  note);
}

} // namespace

QString seriesColumnTitle(SeriesColumn column)
{
    switch (column) {
    case SeriesColumn::Name:
        return tr("Gerätename");
    case SeriesColumn::Place:
        return tr("Standort");
    case SeriesColumn::Interval:
        return tr("Intervall");
    case SeriesColumn::MinTemp:
        return tr("min. Temp.");
    case SeriesColumn::MaxTemp:
        return tr("max. Temp.");
    case SeriesColumn::MinHumid:
        return tr("min. Feuchte");
    case SeriesColumn::MaxHumid:
        return tr("max. Feuchte");
    case SeriesColumn::IceTemp:
        return tr("Frostschutz");
    case SeriesColumn::HystTemp:
        return tr("Hyst. Temp.");
    case SeriesColumn::HystHumid:
        return tr("Hyst. Feuchte");
    case SeriesColumn::Status:
        break;
    }
    return tr("Status");
}

bool seriesColumnLimit(SeriesColumn column, FormLimit *limit)
{
    // Name, Place and Interval give -3 to -1, and Status, just past the last limit, gives 7, so
    // both ends need the test. `limit` stays untouched on false.
    const int index = static_cast<int>(column) - static_cast<int>(SeriesColumn::MinTemp);
    if (index < 0 || index >= FormLimitCount)
        return false;
    *limit = static_cast<FormLimit>(index);
    return true;
}

SeriesCorrections correctSeriesRow(LoggerSettings &row)
{
    // Each value is taken from this copy, because a push may already have changed the cell in
    // `row` by the time its turn comes.
    const LoggerSettings original = row;
    SeriesCorrections corrections;
    applyText(row.name, SeriesColumn::Name, FormRules::NameLength, original.name, &corrections);
    applyText(row.place, SeriesColumn::Place, FormRules::PlaceLength, original.place, &corrections);
    const qint64 parts[3] = {original.hours, original.minutes, original.seconds};
    applyInterval(row, parts, &corrections);
    // With minimum 30 and maximum 25, both within range and step, the minimum first pushes the
    // maximum up and marks it; then the maximum is set from the copy to 25 again, loses that mark
    // and pushes the minimum below 25, so only the minimum ends up marked.
    for (int index = 0; index < FormLimitCount; ++index) {
        const auto limit = static_cast<FormLimit>(index);
        applyLimit(row, limit, limitValue(original, limit), true, &corrections);
    }
    return corrections;
}

bool setSeriesCell(LoggerSettings &row, SeriesColumn column, const QString &text,
                   SeriesCorrections *corrections, QString *error)
{
    FormLimit limit = FormLimit::MinTemp;
    switch (column) {
    case SeriesColumn::Name:
        applyText(row.name, column, FormRules::NameLength, text, corrections);
        return true;
    case SeriesColumn::Place:
        applyText(row.place, column, FormRules::PlaceLength, text, corrections);
        return true;
    case SeriesColumn::Status:
        return true;
    case SeriesColumn::Interval: {
        qint64 parts[3];
        // Parsed in full before the row is written, so a refusal leaves row and corrections as
        // they were.
        if (!parseInterval(text, parts)) {
            *error = text.trimmed().isEmpty() ? tr("leer, erwartet wird eine Zeit h:mm:ss")
                                              : tr("%1 ist keine Zeit h:mm:ss").arg(quoted(text));
            return false;
        }
        applyInterval(row, parts, corrections);
        return true;
    }
    default:
        break;
    }
    // The result needs no check: every column without a limit has returned above.
    seriesColumnLimit(column, &limit);
    CellNumber number;
    bool ambiguous = false;
    if (!parseNumber(text, &number, &ambiguous)) {
        *error = text.trimmed().isEmpty() ? tr("leer, erwartet wird eine Zahl")
                                          : tr("%1 ist keine Zahl").arg(quoted(text));
        return false;
    }
    if (ambiguous) {
        *error = tr("%1 ist mehrdeutig (Tausenderpunkt?) – bitte ohne Tausenderpunkt oder mit "
                    "Dezimalkomma schreiben")
                     .arg(quoted(text));
        return false;
    }
    bool exact = true;
    const qint64 value = scaledNumber(number, limitRange(limit).decimals, &exact);
    applyLimit(row, limit, value, exact, corrections);
    return true;
}

QString tooManyRowsText(const QString &fileName)
{
    // Both arguments go in at once, so a "%2" inside the file name is not filled in.
    return tr("%1: mehr als %2 Zeilen – bitte die Serie teilen")
        .arg(fileName, QString::number(MaxSeriesRows));
}

QString seriesCellText(const LoggerSettings &row, SeriesColumn column)
{
    FormLimit limit = FormLimit::MinTemp;
    if (seriesColumnLimit(column, &limit))
        return limitText(limit, limitValue(row, limit));
    switch (column) {
    case SeriesColumn::Name:
        return row.name;
    case SeriesColumn::Place:
        return row.place;
    case SeriesColumn::Interval:
        return intervalText(intervalOf(row));
    default:
        return QString();
    }
}

LoggerSettings seriesRowFromRecord(const ParameterSet &record, SeriesCorrections *corrections)
{
    LoggerSettings row = recordSettings(record);
    const SeriesCorrections changed = correctSeriesRow(row);
    // The caller's list is replaced whole, and may be null when only the row is wanted.
    if (corrections)
        *corrections = changed;
    return row;
}

QString seriesRowMissing(const LoggerSettings &row)
{
    // A card without them could not be told from the others in the house.
    for (const SeriesColumn column : {SeriesColumn::Name, SeriesColumn::Place}) {
        // Blanks alone count as missing, and with both cells empty only the name is reported.
        if (seriesCellText(row, column).trimmed().isEmpty())
            return tr("%1 fehlt").arg(seriesColumnTitle(column));
    }
    return QString();
}
