// A series of 500 rows opened, held to the form's rules and saved, as the
// series window does with its file: median wall time of several runs, in
// memory and with the file read from disk and written through the verified
// writer.
#include "params/filewrite.h"
#include "series/seriescsv.h"
#include "series/seriesdocument.h"
#include "series/seriesmodel.h"
#include "series/seriesundo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 500;
// The most a series holds.
constexpr int LargeRows = 10000;

// As a customer's spreadsheet sends it: decimal commas and points, quoted
// names, and every seventh row with cells the rules must correct.
QByteArray houseList(int rows = Rows)
{
    // The text starts with a byte order mark, which toUtf8() below keeps as three bytes, so the
    // reader meets it ahead of the first column name.
    QString text = QStringLiteral("\ufeffGerätename;Standort;Intervall;min. Temp.;max. Temp.;"
                                  "min. Feuchte;max. Feuchte;Frostschutz;Hyst. Temp.;"
                                  "Hyst. Feuchte;Status\r\n");
    for (int row = 0; row < rows; ++row) {
        // Rows 0, 7, 14 up to 497 are the odd ones, 72 of the 500. Their minimum temperature of 30
        // lies above their maximum of 20.
        const bool odd = row % 7 == 0;
        // Row 7 becomes "Raum 7; Küche ""Süd""";Etage 0;1:02:05;30;20;47;60;5.5;0,75; and so has a
        // separator and doubled quotes inside its quoted name, which a plain split at semicolons
        // would break.
        text += QStringLiteral("\"Raum %1; Küche \"\"Süd\"\"\";Etage %2;%3;%4;%5;%6;%7;%8;%9;")
                    .arg(row)
                    .arg(row / 20)
                    .arg(odd ? QStringLiteral("1:02:05") : QStringLiteral("0:15:00"))
                    .arg(odd ? 30 : 18)
                    .arg(odd ? 20 : 24)
                    .arg(40 + row % 10)
                    .arg(60)
                    .arg(odd ? QStringLiteral("5.5") : QStringLiteral("5"))
                    .arg(odd ? QStringLiteral("0,75") : QStringLiteral("0,5"));
        // The tenth cell and an empty Status cell complete the eleven columns of the header.
        text += QStringLiteral("1,2;\r\n");
    }
    return text.toUtf8();
}

// Takes its own copy, so sorting leaves the caller's vector in run order and front() still gives
// the first run when the figures are printed. It needs at least one value; for an even count it
// returns the upper of the two middle ones.
double median(std::vector<double> millis)
{
    std::sort(millis.begin(), millis.end());
    return millis[millis.size() / 2];
}

} // namespace

// Returns 0 when the targets are met, 1 when one is missed and 2 when a step failed, so a slow run
// can be told from a broken one.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Haus.csv"));
    const QByteArray input = houseList();
    if (!writeWholeFile(path, input, InPlace::Never).ok()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 2;
    }
    LoggerSettings templateRow;

    std::vector<double> inMemory;
    std::vector<double> withFiles;
    int corrected = 0;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer clock;
        clock.start();
        const SeriesFile read = readSeriesCsv(input, QStringLiteral("Haus.csv"), templateRow);
        const QByteArray written = writeSeriesCsv(read.rows);
        // The time is taken before the checks and the counting, which therefore stay out of the
        // figure.
        inMemory.push_back(clock.nsecsElapsed() / 1e6);
        if (!read.ok() || read.rows.size() != Rows || written.isEmpty()) {
            std::fprintf(stderr, "the series was not read: %s\n", qPrintable(read.error));
            return 2;
        }
        // Reset in each run, so the printed number is that of the last run and not a sum over all
        // 21.
        corrected = 0;
        // Counts entries that hold at least one correction, however many cells were corrected in
        // each.
        for (const SeriesCorrections &corrections : read.corrections)
            corrected += corrections.isEmpty() ? 0 : 1;

        clock.restart();
        FileStatus status;
        const QByteArray bytes = readRegularFile(path, 1 << 24, &status);
        const SeriesFile opened = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow);
        // This puts the corrected rows in place of the input on disk.
        const FileStatus saved = writeWholeFile(path, writeSeriesCsv(opened.rows), InPlace::Never);
        withFiles.push_back(clock.nsecsElapsed() / 1e6);
        // The three results are looked at together once the clock has been read; a failure ends
        // the bench, so its time never reaches a median.
        if (!status.ok() || !opened.ok() || !saved.ok()) {
            std::fprintf(stderr, "the series file was not read or saved\n");
            return 2;
        }
        // Back to the customer's list, so every run corrects the same cells.
        if (!writeWholeFile(path, input, InPlace::Never).ok())
            return 2;
    }
    const double memory = median(inMemory);
    const double files = median(withFiles);
    std::printf("series: %d rows (%d corrected) read, corrected and written in %.1f ms "
                "(median of %zu runs; first run %.1f ms)\n",
                Rows, corrected, memory, inMemory.size(), inMemory.front());
    std::printf("series: with the file read from disk and saved through the verified writer "
                "%.1f ms (first run %.1f ms)\n",
                files, withFiles.front());
    std::printf("series: %s (target: median under 200 ms with the files)\n",
                files < 200.0 ? "within target" : "TARGET MISSED");

    // The largest series as the window opens and edits it: read, into the
    // document and its model, then single edits with their undo steps.
    const QByteArray large = houseList(LargeRows);
    std::vector<double> opens;
    std::vector<double> edits;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        const SeriesFile read = readSeriesCsv(large, QStringLiteral("Haus.csv"), templateRow);
        SeriesDocument document;
        SeriesModel model(&document);
        // Model and undo stack are attached before the rows go in, so what they do on replaceAll()
        // counts as opening. Both hold a pointer to the document and are declared after it, so
        // they are destroyed first.
        SeriesUndoStack undo(&document);
        document.replaceAll(read.rows, read.corrections, path, read.status);
        if (document.correctionCount() > 0)
            document.markUnsaved();
        opens.push_back(clock.nsecsElapsed() / 1e6);
        if (!read.ok() || model.rowCount() != LargeRows) {
            std::fprintf(stderr, "the large series was not read\n");
            return 2;
        }
        for (int edit = 0; edit < 21; ++edit) {
            QString error;
            clock.restart();
            // Each edit takes another row, 5000 to 5020, and writes 10 to 14 where the list had 18
            // or 30, so no edit repeats the text that was read.
            document.setCell(LargeRows / 2 + edit, SeriesColumn::MinTemp,
                             QString::number(10 + edit % 5), &error);
            edits.push_back(clock.nsecsElapsed() / 1e6);
        }
        // With no undo step recorded, the edit times would not include the undo work they are
        // printed for.
        if (undo.count() == 0)
            return 2;
    }
    const double open = median(opens);
    // Taken over all 105 edits of the five runs together, not per run.
    const double edit = median(edits);
    std::printf("series: %d rows read into the document and its model in %.1f ms (median of %zu "
                "runs), an edit with its undo step %.2f ms (median of %zu)\n",
                LargeRows, open, opens.size(), edit, edits.size());
    const bool largeOk = open < 1000.0 && edit < 50.0;
    std::printf("series: %s (target: open under 1000 ms, edit under 50 ms)\n",
                largeOk ? "within target" : "TARGET MISSED");
    return files < 200.0 && largeOk ? 0 : 1;
}
