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

struct SeriesFile
{
    QVector<LoggerSettings> rows;
    QVector<SeriesCorrections> corrections; // per row: what the rules changed
    QStringList status;                     // per row: the "Status" cell, empty without
    // "<file>: Zeile <n>, Spalte <m> („<column>“): <reason>"; empty when read.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// All rows or none. Columns are found by their titles in any order; a file
// without "Gerätename" or "Standort", a number or interval that cannot be
// read, or a quote left open refuses the whole file. Columns the file
// lacks take `templateRow`'s values; "Status" is kept as it stands and
// unknown columns are ignored, and so are blank lines (also those of separators only). A header
// without rows is an empty series. Each row's cells are set from left to
// right onto the template as the table takes edits, so a limit pushes its
// partner as the form does. Lines are counted as they stand in the file,
// the header being line 1; `fileName` starts the refusal.
SeriesFile readSeriesCsv(const QByteArray &bytes, const QString &fileName,
                         const LoggerSettings &templateRow);

// The series at `path`: read without blocking (only a regular file, at
// most a size no spreadsheet of rooms reaches), then as readSeriesCsv with
// the file's name. When the file itself cannot be read, `status` says why
// and `error` is "<path>: <reason>".
SeriesFile readSeriesFile(const QString &path, const LoggerSettings &templateRow,
                          FileStatus *status);

// UTF-8 with a byte-order mark, CRLF after every line, the status of each
// row (as many as there are rows, or none) in the last column.
QByteArray writeSeriesCsv(const QVector<LoggerSettings> &rows, const QStringList &status = {});

// What a spreadsheet's bytes say: UTF-8 after a byte-order mark, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252. The mark is dropped.
QString decodeSpreadsheetText(const QByteArray &bytes);
bool isValidUtf8(const QByteArray &bytes);
// Windows-1252 through the program's own table: the five bytes it leaves
// undefined keep their code points, as Windows reads them.
QString fromWindows1252(const QByteArray &bytes);

#endif
