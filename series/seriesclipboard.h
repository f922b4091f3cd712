#ifndef KLIMORA_SERIESCLIPBOARD_H
#define KLIMORA_SERIESCLIPBOARD_H

// The table's cells to and from a spreadsheet: tab-separated text with
// decimal commas, cells with a tab, line break or quote in quotes, as
// spreadsheets put them on the clipboard. Every pasted or filled cell goes
// through the document's setCell, as one undo step. Plain code.

#include "series/seriesdocument.h"

#include <QString>
#include <QStringList>
#include <QVector>

class SeriesUndoStack;

// The lines and their cells; quoted cells unquoted, "\r\n" or "\n" between
// lines, the line break after the last line dropped.
QVector<QStringList> parseTabText(const QString &text);
// The cells back as text, quoted where a spreadsheet quotes them, each line
// ended by "\n".
QString tabText(const QVector<QStringList> &lines);

// Rows `rows` (in this order), columns `first` to `last` as the table shows them.
QString seriesCellsText(const SeriesDocument &document, const QVector<int> &rows,
                        SeriesColumn first, SeriesColumn last);

// What a paste or fill did.
struct SeriesEditResult
{
    int rowsAdded = 0;
    int cellsTaken = 0;
    // One per cell the rules could not read, as "Zeile 3, „min. Temp.“: „warm“ ist keine Zahl".
    QStringList refused;
    // The rows a paste would have added past the series' row limit; then
    // nothing was pasted.
    int rowsBeyondLimit = 0;
};

// Pastes `text` into the cells from (`row`, `column`) on, adding rows
// below the last as needed (each a copy of the row it follows, name and
// place empty; `blank` when there is no row). A first line equal to the
// column titles is skipped; a block of whole rows, or one whose header
// starts with the first column, goes into the rows from the first column.
// Cells are held to the rules as typed ones; a refused cell keeps its
// value and is listed, the others are taken. An empty cell of a number
// column leaves the cell as it is. The status column takes nothing.
SeriesEditResult pasteSeriesText(SeriesDocument &document, SeriesUndoStack &stack, int row,
                                 SeriesColumn column, const QString &text,
                                 const LoggerSettings &blank);

// `text` typed into `column` of each of `rows`, as one undo step named `name`.
SeriesEditResult setSeriesColumn(SeriesDocument &document, SeriesUndoStack &stack,
                                 const QVector<int> &rows, SeriesColumn column, const QString &text,
                                 const QString &name);

// The top cell of each column from `first` to `last` copied into the rows
// below it down to `bottom`, as one step "Nach unten ausfüllen".
SeriesEditResult fillSeriesDown(SeriesDocument &document, SeriesUndoStack &stack, int top,
                                int bottom, SeriesColumn first, SeriesColumn last);

#endif
