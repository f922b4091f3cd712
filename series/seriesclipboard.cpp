/*
 * Moves cells between the series table and tab-separated text, and types one text into many cells.
 * Paste, column edit and fill down all end in typeCell, which counts what setCell took and gathers
 * what it refused, so one bad cell doesn't stop the rest. Each of the three opens a SeriesUndoStep
 * before its first change and holds it until it returns. Copying runs from seriesCellsText through
 * tabText and leaves the document unchanged.
 */
#include "series/seriesclipboard.h"

#include "series/seriescsv.h"
#include "series/seriesundo.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SeriesClipboard", text);
}

// Only these two columns take an empty pasted cell as a value; in the others pasteSeriesText skips
// it.
bool isTextColumn(SeriesColumn column)
{
    return column == SeriesColumn::Name || column == SeriesColumn::Place;
}

// Whether `line` names the columns from `first` on, as a header does.
bool isHeader(const QStringList &line, int first)
{
    // The bound keeps the cast to SeriesColumn below in range. A line shorter than the table still
    // counts as a header if each of its cells matches.
    if (line.isEmpty() || first + line.size() > SeriesColumnCount)
        return false;
    for (int index = 0; index < line.size(); ++index) {
        if (line.at(index).trimmed().compare(seriesColumnTitle(SeriesColumn(first + index)),
                                             Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void typeCell(SeriesDocument &document, int row, SeriesColumn column, const QString &text,
              SeriesEditResult *result)
{
    QString error;
    if (document.setCell(row, column, text, &error)) {
        ++result->cellsTaken;
    } else if (!error.isEmpty()) {
        // Title and error go in with one arg call, so a "%3" inside a title isn't taken for a
        // placeholder. A failure without an error text is neither counted nor listed.
        result->refused.append(
            tr("Zeile %1, „%2“: %3").arg(row + 1).arg(seriesColumnTitle(column), error));
    }
}

} // namespace

QVector<QStringList> parseTabText(const QString &text)
{
    return splitSpreadsheetText(text, QLatin1Char('\t'));
}

QString tabText(const QVector<QStringList> &lines)
{
    QString text;
    for (const QStringList &line : lines) {
        QStringList cells;
        for (QString cell : line) {
            // A quote further inside needs no quoting, as the parser gives quotes a meaning only
            // at a cell's start: 5"a goes out as it is, while "a" becomes """a""".
            if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"'))) {
                cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            cells.append(cell);
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString seriesCellsText(const SeriesDocument &document, const QVector<int> &rows,
                        SeriesColumn first, SeriesColumn last)
{
    QVector<QStringList> lines;
    for (const int row : rows) {
        // A row number out of range gives no line, so the text can have fewer lines than `rows`.
        if (row < 0 || row >= document.rowCount())
            continue;
        QStringList line;
        for (int column = int(first); column <= int(last); ++column) {
            line.append(SeriesColumn(column) == SeriesColumn::Status
                            ? document.statusText(row)
                            : seriesCellText(document.row(row).settings, SeriesColumn(column)));
        }
        lines.append(line);
    }
    return tabText(lines);
}

SeriesEditResult pasteSeriesText(SeriesDocument &document, SeriesUndoStack &stack, int row,
                                 SeriesColumn column, const QString &text,
                                 const LoggerSettings &blank)
{
    SeriesEditResult result;
    QVector<QStringList> lines = parseTabText(text);
    int first = int(column);
    // Titles are looked for from the target column first, then from column 0, which also moves the
    // paste there. This comes before the width is measured, so the header's own length doesn't
    // count.
    if (!lines.isEmpty() && isHeader(lines.first(), first)) {
        lines.removeFirst();
    } else if (!lines.isEmpty() && isHeader(lines.first(), 0)) {
        first = 0;
        lines.removeFirst();
    }
    int width = 0;
    for (const QStringList &line : lines)
        width = qMax(width, line.size());
    // Whole rows, with or without their status, belong from the first column on.
    if (width >= SeriesColumnCount - 1)
        first = 0;
    if (lines.isEmpty())
        return result;
    // At most one past the last row. With 5 rows, row 4 and 3 lines, 4 + 3 - 5 = 2 rows are added.
    row = qBound(0, row, document.rowCount());
    // All or nothing: rows cut off at the limit would be lost without a word.
    const int added = qMax(0, row + int(lines.size()) - document.rowCount());
    if (!seriesRowsFit(document.rowCount(), added)) {
        result.rowsBeyondLimit = added;
        return result;
    }
    SeriesUndoStep step(&stack, tr("Einfügen"));
    for (int index = 0; index < lines.size(); ++index) {
        const int target = row + index;
        if (target >= document.rowCount()) {
            // The last row is read anew for each line, so an added row starts from the one just
            // pasted above it, and an empty number cell in it keeps that row's value.
            LoggerSettings added =
                document.rowCount() == 0 ? blank : document.row(document.rowCount() - 1).settings;
            added.name.clear();
            added.place.clear();
            document.insertRows(document.rowCount(), {added});
            ++result.rowsAdded;
        }
        const QStringList &line = lines.at(index);
        for (int cell = 0; cell < line.size(); ++cell) {
            const int at = first + cell;
            if (at >= int(SeriesColumn::Status))
                break;
            if (!isTextColumn(SeriesColumn(at)) && line.at(cell).trimmed().isEmpty())
                continue;
            typeCell(document, target, SeriesColumn(at), line.at(cell), &result);
        }
    }
    return result;
}

SeriesEditResult setSeriesColumn(SeriesDocument &document, SeriesUndoStack &stack,
                                 const QVector<int> &rows, SeriesColumn column, const QString &text,
                                 const QString &name)
{
    SeriesEditResult result;
    SeriesUndoStep step(&stack, name);
    // Unlike in a paste, an empty text goes to setCell for number columns too.
    for (const int row : rows)
        typeCell(document, row, column, text, &result);
    return result;
}

SeriesEditResult fillSeriesDown(SeriesDocument &document, SeriesUndoStack &stack, int top,
                                int bottom, SeriesColumn first, SeriesColumn last)
{
    SeriesEditResult result;
    if (top < 0 || bottom >= document.rowCount() || bottom <= top)
        return result;
    QVector<int> below;
    for (int row = top + 1; row <= bottom; ++row)
        below.append(row);
    const QString name = tr("Nach unten ausfüllen");
    SeriesUndoStep step(&stack, name);
    for (int column = int(first); column <= int(last) && column < int(SeriesColumn::Status);
         ++column) {
        // The top row isn't in `below`, so the source cell is never typed into while it is being
        // copied.
        const QString text = seriesCellText(document.row(top).settings, SeriesColumn(column));
        const SeriesEditResult part =
            setSeriesColumn(document, stack, below, SeriesColumn(column), text, name);
        result.cellsTaken += part.cellsTaken;
        result.refused += part.refused;
    }
    return result;
}
