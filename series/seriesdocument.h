#ifndef KLIMORA_SERIESDOCUMENT_H
#define KLIMORA_SERIESDOCUMENT_H

// A series as the window edits it: the rows with what the rules and the
// card pass said about each, the file it belongs to and whether it differs
// from that file. Every change goes through here and is announced, so a
// model shows it without keeping a copy. Plain code: no widget headers.

#include "report/reportlayout.h"
#include "series/seriescsv.h"
#include "series/seriestable.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

struct SeriesRow
{
    LoggerSettings settings;
    SeriesCorrections corrections; // what the rules changed, for the tool tips
    QString status;                // what the card pass said last, but for a good write
    // The last good write: when, the start it put on the card and the check
    // of the values it wrote. `writtenAt` is invalid where there was none.
    QDateTime writtenAt;
    QDateTime writtenStart;
    quint32 writtenCheck = 0;
    QStringList unknownCells; // under the file's columns the program doesn't know
};

// One change of the rows, with what it takes to take it back: what an undo
// history records.
struct SeriesChange
{
    enum class Kind
    {
        Insert, // `rows` inserted from `row` on
        Remove, // `rows` taken out from `row` on
        Move,   // row `row` moved to end at `to`
        Cells   // row `row`'s values and corrections from `rows[0]` to `rows[1]`
    };
    Kind kind = Kind::Cells;
    int row = 0;
    int to = 0;
    QVector<SeriesRow> rows;
    SeriesColumn column = SeriesColumn::Name; // the cell a Cells change was typed into
};

// The cells a Cells change marked anew: corrections it added or whose
// reason it changed; 0 for other kinds.
int newCorrections(const SeriesChange &change);

// CRC-32 as zlib computes it (reflected, polynomial 0xEDB88320).
quint32 crc32Of(const QByteArray &bytes);
// The check of a row's values: the CRC-32 of its cells as seriesCellText
// gives them, name;place;interval;limits;hystereses joined with ";" in
// column order, without the status, as UTF-8.
quint32 seriesRowCheck(const LoggerSettings &row);

// What the protocol says of a row's card, from the pass's status and write
// time as they stand: the one place that reads them for it.
Report::ProtocolRow protocolRowOf(const SeriesRow &row);

class SeriesDocument : public QObject
{
    Q_OBJECT

public:
    // Empty, no file, unmodified.
    explicit SeriesDocument(QObject *parent = nullptr);

    int rowCount() const { return rows.size(); }
    const SeriesRow &row(int index) const { return rows.at(index); }
    QVector<LoggerSettings> settings() const;
    // One per row, as the file's last column holds them: a good write as
    // "geschrieben <moment> (Start <start>, #<check>)", even once the values
    // changed, so that a file read again still tells.
    QStringList statusTexts() const;
    // What the table shows in a row's status cell.
    QString statusText(int row) const;
    // Whether the row's last good write holds its values as they are now.
    bool isWritten(int row) const;
    // The correction the tool tip and status line name for a cell: the last
    // one recorded for its column; empty where the rules changed nothing.
    QString correctionReason(int row, SeriesColumn column) const;
    int correctionCount() const;

    // Absolute, or empty for a series not yet saved.
    const QString &filePath() const { return path; }
    // The titles of the file's columns the program doesn't know.
    const QStringList &unknownColumns() const { return unknownTitles; }
    // Those columns with the rows' cells under them and the file's order,
    // as saving writes them back.
    SeriesExtraColumns extraColumns() const;
    // Whether the rows differ from the file as last opened or saved; of the
    // status column only a good write counts, the pass's other reports don't.
    bool isModified() const { return modified; }

    // A new or opened series: these rows, unmodified, belonging to
    // `filePath`. `corrections` and `status` (the file's status cells) are
    // per row; missing ones are empty. `extra`: the file's other columns.
    void replaceAll(const QVector<LoggerSettings> &settings,
                    const QVector<SeriesCorrections> &corrections, const QString &filePath,
                    const QStringList &status = {}, const SeriesExtraColumns &extra = {});
    // Rows without corrections or status before row `at` (rowCount() appends);
    // none where they would make more than MaxSeriesRows.
    void insertRows(int at, const QVector<LoggerSettings> &settings);
    void removeRow(int at);
    // Whole rows as they were, corrections, status and write included, as an
    // undo puts removed rows back.
    void insertWholeRows(int at, const QVector<SeriesRow> &lines);
    void removeRows(int at, int count);
    // A row's values and corrections as they were; status and write stay.
    void setCells(int row, const LoggerSettings &settings, const SeriesCorrections &corrections);
    // Every row's corrections dropped: the marks the user has seen.
    void clearCorrections();
    // Row `from` taken out and put back so that it ends at `to`; false, and
    // nothing moved, when either is outside the rows or both are one.
    bool moveRow(int from, int to);
    // One cell as typed, through setSeriesCell: false with the row as it was
    // and `error` saying why when the text cannot be read (or, with `error`
    // empty, when there is no such row).
    bool setCell(int row, SeriesColumn column, const QString &text, QString *error);
    // A report of the pass other than a good write; it ends the row's write.
    void setStatus(int row, const QString &status);
    // A good write of the row's values as they are now, at `at` with
    // `start` on the card. The series differs from its file then.
    void setWritten(int row, const QDateTime &at, const QDateTime &start);
    // The row a card pass waits for or writes, whose cells take no edit;
    // -1 for none.
    void setPassRow(int row) { passing = row; }
    int passRow() const { return passing; }
    // The rows as they are now are the file's, which is now `filePath`.
    void markSaved(const QString &filePath);
    // The rows differ from their file though they were just read: the rules
    // changed what it held.
    void markUnsaved();

signals:
    // In pairs around each change of the rows, as a model announces them.
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void aboutToBeReplaced();
    void replaced();
    // A row's cells, corrections, status or write time changed.
    void rowChanged(int row);
    // After every setCell, with its error (empty when the cell took the text).
    void cellEdited(int row, SeriesColumn column, const QString &error);
    void modifiedChanged(bool modified);
    void filePathChanged(const QString &path);
    // After each change an undo can take back (inserts, removals, moves and
    // edits, not the pass's reports nor a replacement).
    void changed(const SeriesChange &change);

private:
    bool validRow(int index) const { return index >= 0 && index < rows.size(); }
    void updateModified();
    // `saved` already holds the rows.
    void becomeSaved(const QString &filePath);
    // The rows and their writes as the modified flag compares them.
    QByteArray savedForm() const;

    QVector<SeriesRow> rows;
    QStringList unknownTitles;
    QVector<int> columnLayout; // the file's order, as SeriesExtraColumns::layout
    QString path;
    QByteArray saved; // the rows as last opened or saved, as the file holds them
    bool modified = false;
    int passing = -1;
};

#endif
