#ifndef KLIMORA_SERIESCSV_H
#define KLIMORA_SERIESCSV_H

// A series as a file a German spreadsheet opens and writes: ";" between
// fields, decimal commas, a header row with the columns' titles. Plain
// code: no widget headers.

#include "params/filefailure.h"
#include "series/seriestable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The columns of a file the program doesn't know, kept so that saving
// gives them back as they were, in the file's order.
struct SeriesExtraColumns
{
    QStringList titles;
    QVector<QStringList> cells; // per row, one per title
    // The file's columns from left to right: a SeriesColumn, or
    // SeriesColumnCount + k for the k-th of `titles`. Empty: the program's
    // order, no others.
    QVector<int> layout;
};

struct SeriesFile
{
    QVector<LoggerSettings> rows;
    QVector<SeriesCorrections> corrections; // per row: what the rules changed
    QStringList status;                     // per row: the "Status" cell, empty without
    SeriesExtraColumns extra;
    // The titles of the program's columns the file lacks, "Status" aside.
    QStringList missingColumns;
    // One line per cell the rules changed, as a refusal names its place:
    // "<file>: Zeile <n>, Spalte <m> („<column>“): <old> → <new>: <rule>".
    QStringList changes;
    // "<file>: Zeile <n>, Spalte <m> („<column>“): <reason>"; empty when read.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// "Nicht in der Datei, aus der Vorlage: min. Temp., max. Temp."; empty
// when nothing is missing.
QString missingColumnsNote(const QStringList &missingColumns);

// A file name as a message shows it on one line: a line break as "\n".
QString oneLineFileName(const QString &fileName);

// All rows or none. Columns are found by their titles in any order, ignoring
// case, blanks, a unit in parentheses or brackets after the title and a
// missing final period; a file without "Gerätename" or "Standort", a number
// or interval that cannot be read, text that cannot be decoded, more than
// MaxSeriesRows rows or a quote left open refuses the whole file. Columns
// the file lacks take `templateRow`'s values; "Status" and the columns the
// program doesn't know are kept as they stand; blank lines (also those of
// separators only) are passed over. A header without rows is an empty
// series. Each row's cells are set from left to right onto the template as
// the table takes edits, so a limit pushes its partner as the form does. A
// first line "sep=<c>" sets the separator. A place is named by the record
// as a spreadsheet numbers it, the header being row 1, and by the line in
// the file where that differs; `fileName` starts the refusal.
SeriesFile readSeriesCsv(const QByteArray &bytes, const QString &fileName,
                         const LoggerSettings &templateRow);

// The series at `path`: read without blocking (only a regular file, at
// most MaxSeriesFileSize, else "<file>: größer als 16 MB – wird nicht
// geöffnet" with `status` ok), then as readSeriesCsv with the file's name.
// When the file itself cannot be read, `status` says why and `error` is
// "<path>: <reason>".
SeriesFile readSeriesFile(const QString &path, const LoggerSettings &templateRow,
                          FileStatus *status);

constexpr qint64 MaxSeriesFileSize = 16 * 1024 * 1024;

// UTF-8 with a byte-order mark, CRLF after every line, the status of each
// row (as many as there are rows, or none) in the last column, or where
// `extra` puts it with the other columns. A cell holding a comma (every
// decimal), the separator, a quote, a tab or a line break is quoted, so a
// spreadsheet that splits at commas too reads the same cells.
QByteArray writeSeriesCsv(const QVector<LoggerSettings> &rows, const QStringList &status = {},
                          const SeriesExtraColumns &extra = {});

// The records of `text` and their fields, split at `separator` as
// readSeriesCsv splits a file: a field that begins with a quote runs to its
// closing quote (or, where none follows, to the end), a doubled quote
// standing for one; CRLF, LF and a lone CR end a record; the line break
// after the last record makes none.
QVector<QStringList> splitSpreadsheetText(const QString &text, QChar separator);

// What a spreadsheet's bytes say: UTF-8 or UTF-16 after a byte-order mark,
// else UTF-8 when the bytes are valid UTF-8, else Windows-1252. The mark is
// dropped. Where the bytes cannot be text in the encoding they claim (or,
// without a mark, hold zero bytes as UTF-16 without one does), `problem`
// names it and the text is empty.
QString decodeSpreadsheetText(const QByteArray &bytes, QString *problem = nullptr);
bool isValidUtf8(const QByteArray &bytes);
// Windows-1252 through the program's own table: the five bytes it leaves
// undefined keep their code points, as Windows reads them.
QString fromWindows1252(const QByteArray &bytes);

#endif
