/*
 * Checks how a table of logger settings is read from CSV, held to the device's rules, written back
 * as CSV and turned into a binary parameter record. Most tests are table-driven: a `_data` slot
 * fills in bytes or cell text with the expected result, and its partner sends them through the
 * reader, the cell setter or the writer. Rows are compared as joined text, so a failure prints the
 * cells as the table shows them. `templateRow()` supplies the values for columns a file lacks, and
 * its numbers differ from a new row's so that the source of a value shows. Correctable input must
 * give a changed row plus a reason, while unreadable input must give one error text and no rows.
 * The last parts cover files on disk, a trip through a real spreadsheet program, and text
 * decoding.
 */
#include "coretestsupport.h"
#include "params/formlimits.h"
#include "params/intervalrules.h"
#include "params/recordvalues.h"
#include "series/seriescsv.h"
#include "series/seriestable.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The three bytes of the UTF-8 byte-order mark. The expected output of the writer starts with
// them, even where the file read before had none.
const QByteArray Bom("\xEF\xBB\xBF");
// The full header in the program's own column order, with the status last and a CRLF end. It is
// compared byte for byte, so a renamed or moved column breaks `writtenBytes`.
const QByteArray Header = "Gerätename;Standort;Intervall;min. Temp.;max. Temp.;min. Feuchte;"
                          "max. Feuchte;Frostschutz;Hyst. Temp.;Hyst. Feuchte;Status\r\n";

// A row as the table shows it, cells joined by "|".
QString rowText(const LoggerSettings &row)
{
    // The loop stops before `Status`, so the text holds the ten setting cells and no status. This
    // relies on `Status` coming after the others in the enum.
    QStringList cells;
    for (int column = 0; column < int(SeriesColumn::Status); ++column)
        cells << seriesCellText(row, SeriesColumn(column));
    return cells.join(QLatin1Char('|'));
}

// One string per row, so that comparing two lists points at the first row that differs.
QStringList rowTexts(const QVector<LoggerSettings> &rows)
{
    QStringList texts;
    for (const LoggerSettings &row : rows)
        texts << rowText(row);
    return texts;
}

// Keeps the texts and drops the column, since most reasons name their column in quotes themselves.
QStringList reasons(const SeriesCorrections &corrections)
{
    QStringList texts;
    for (const SeriesCorrection &correction : corrections)
        texts << correction.reason;
    return texts;
}

// Each value here differs from that of a new row: 1:00:30 against 0:30:00, 18 against 5, 3 against
// -5. A cell taken from the template can therefore be told from a default one.
LoggerSettings templateRow()
{
    LoggerSettings row;
    row.name = QStringLiteral("Vorlage");
    row.place = QStringLiteral("Haus");
    // 1:00:30 is a permitted interval because seconds may go with 0 minutes; with other minutes
    // they would be dropped.
    row.hours = 1;
    row.minutes = 0;
    row.seconds = 30;
    row.minTemp = 18;
    row.maxTemp = 24;
    row.minHumid = 40;
    row.maxHumid = 60;
    row.iceTemp = 3;
    // Both hystereses are held in tenths: 5 is shown as "0,5" and 12 as "1,2".
    row.hystTemp = 5;
    row.hystHumid = 12;
    return row;
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// `_data` runs before its partner, which is then called once for each row added there.
class TestSeriesTable : public QObject
{
    Q_OBJECT

private slots:
    void newRowHoldsDefaultRecord();
    void writtenBytes();
    void roundTrip();
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void refusals_data();
    void refusals();
    void cellCorrections_data();
    void cellCorrections();
    void intervalLikeForm();
    void textLikeForm_data();
    void textLikeForm();
    void rowLeftToRight_data();
    void rowLeftToRight();
    void fromRecordLikeForm_data();
    void fromRecordLikeForm();
    void toRecord();
    void spreadsheetSplitting_data();
    void spreadsheetSplitting();
    void fixtureFiles_data();
    void fixtureFiles();
    void unknownColumnsKept_data();
    void unknownColumnsKept();
    void changeLines_data();
    void changeLines();
    void rowLimit();
    void fileSizeLimit();
    void spreadsheetRoundTrip();
    void utf8Validity_data();
    void utf8Validity();
    void windows1252();
};

void TestSeriesTable::newRowHoldsDefaultRecord()
{
    // Ties two sources of defaults together: the member defaults of `LoggerSettings` and the
    // default record. Changing one without the other fails here.
    LoggerSettings expected = seriesRowFromRecord(defaultParameterSet());
    // The default record carries a name and a place, but a new table row starts with both empty.
    expected.name.clear();
    expected.place.clear();
    QCOMPARE(rowText(LoggerSettings()), rowText(expected));
    LoggerSettings row;
    // An empty list means nothing had to be changed, so the defaults obey the rules themselves.
    QVERIFY(correctSeriesRow(row).isEmpty());
}

void TestSeriesTable::writtenBytes()
{
    LoggerSettings row;
    // The semicolon forces quotes around the cell, and each quote inside it is doubled.
    row.name = QStringLiteral("Küche; \"Süd\"");
    row.place = QStringLiteral("EG");
    row.hours = 0;
    row.minutes = 0;
    row.seconds = 5;
    row.minTemp = -20;
    // 50 tenths must come out as "5,0" and 0 as "0,0": one decimal is written even when it is
    // zero. Cells with a decimal comma are quoted, so that an import that also splits at commas
    // keeps them whole.
    row.hystTemp = 50;
    row.hystHumid = 0;
    const QByteArray bytes =
        writeSeriesCsv({row, LoggerSettings()}, {QStringLiteral("geschrieben 10:42"),
                                                 QStringLiteral("Fehler:\nKarte voll")});
    // The second row shows what a new row writes: two empty text cells, then the defaults. Its
    // status holds a line feed, which stays as it is inside quotes, while rows end in CRLF.
    const QByteArray expected =
        Bom + Header +
        "\"Küche; \"\"Süd\"\"\";EG;0:00:05;-20;25;45;55;-5;\"5,0\";\"0,0\";"
        "geschrieben 10:42\r\n"
        ";;0:30:00;5;25;45;55;-5;\"1,0\";\"0,7\";\"Fehler:\nKarte voll\"\r\n";
    QCOMPARE(bytes, expected);
}

void TestSeriesTable::roundTrip()
{
    QVector<LoggerSettings> rows;
    LoggerSettings row;
    // A quote as the first character is the hard case for a CSV reader, as it could be taken for
    // the opening of a quoted cell.
    row.name = QStringLiteral("\"Bad\" oben; links");
    // The leading blanks must come back, so text cells can't be trimmed the way number cells are.
    row.place = QStringLiteral("  Dachböden ½");
    row.hours = 2;
    row.minutes = 0;
    row.seconds = 0;
    // 39 and 40 are the highest pair: a minimum must lie at least 1 below its maximum, and 40 is
    // the top.
    row.minTemp = 39;
    row.maxTemp = 40;
    row.minHumid = 10;
    row.maxHumid = 11;
    row.iceTemp = -20;
    row.hystTemp = 1;
    row.hystHumid = 49;
    rows << row;
    // 47 and 15 characters are the longest name and place that pass uncut, and 0xFF is the last
    // Latin-1 character. The row object is used again, so fields not set here keep the first row's
    // values, such as 0 minutes, which lets the 59 seconds stand.
    row.name = QString(47, QLatin1Char('n'));
    row.place = QString(15, QChar(0xFF));
    row.hours = 1;
    row.seconds = 59;
    row.minTemp = -20;
    row.maxTemp = -19;
    rows << row << LoggerSettings();

    // One status for three rows: the writer has to cope with a status list shorter than the rows.
    // Each setting column is in the file, so nothing of the template may show up in the result.
    const SeriesFile read = readSeriesCsv(writeSeriesCsv(rows, {QStringLiteral("a;b")}),
                                          QStringLiteral("Haus.csv"), templateRow());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(rowTexts(read.rows), rowTexts(rows));
    // Compares the settings themselves as well, since two different values could still give the
    // same cell text.
    QVERIFY(read.rows == rows);
    // The corrections run parallel to the rows, with an empty entry for a row that needed none.
    QCOMPARE(read.corrections.size(), rows.size());
    for (const SeriesCorrections &corrections : read.corrections)
        QCOMPARE(reasons(corrections), QStringList());
}

void TestSeriesTable::spreadsheetFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("reasons"); // of all rows, in order

    // Has no status column, which a file from elsewhere may well lack.
    const QByteArray header = "Gerätename;Standort;Intervall;min. Temp.;max. Temp.;min. Feuchte;"
                              "max. Feuchte;Frostschutz;Hyst. Temp.;Hyst. Feuchte\r\n";
    const QByteArray kitchen = "Küche;EG;0:15:00;18;24;40;60;5;0,5;1,2\r\n";
    const QString kitchenRow = QStringLiteral("Küche|EG|0:15:00|18|24|40|60|5|0,5|1,2");

    QTest::newRow("UTF-8 with byte-order mark")
        << Bom + header + kitchen << QStringList{kitchenRow} << QStringList();
    QTest::newRow("UTF-8 without mark")
        << header + kitchen << QStringList{kitchenRow} << QStringList();
    // As a German spreadsheet saves plain CSV: Windows-1252, the euro sign 0x80.
    QTest::newRow("Windows-1252")
        << QByteArray("Ger\xe4tename;Standort;Intervall\r\nK\xfc"
                      "che \x80;Gro\xdf\x65s Zimmer;0:15:00\r\n")
        << QStringList{QStringLiteral("Küche ?|Großes Zimmer|0:15:00|18|24|40|60|3|0,5|1,2")}
        << QStringList{QStringLiteral("„Gerätename“: Zeichen, die das Gerät nicht zeigen kann, "
                                      "werden zu „?“")};
    // Comma and point both count as the decimal sign, even mixed within one row. Whole-number
    // columns accept a zero decimal: "-2,0" gives -2 with no correction.
    QTest::newRow("decimal comma and point")
        << header + "A;B;0:15:00;-2,0;24.0;40;60;-5.0;0.7;2,3\r\n"
        << QStringList{QStringLiteral("A|B|0:15:00|-2|24|40|60|-5|0,7|2,3")} << QStringList();
    // Three digits after a comma are plain decimals, so "1,000" is 1. After a point the same three
    // digits are refused as a possible thousands separator, see `refusals_data`.
    QTest::newRow("three decimals after a comma, two after a point")
        << header + "A;B;0:15:00;1,000;24.00;40;60;-5;1.5;2,30\r\n"
        << QStringList{QStringLiteral("A|B|0:15:00|1|24|40|60|-5|1,5|2,3")} << QStringList();
    QTest::newRow("quoted separator, quotes and line break")
        << header + "\"Bad; oben\";\"Flur \"\"Nord\"\"\";0:15:00;18;24;40;60;5;0,5;1,2\r\n"
                    "\"Keller\r\nhinten\";K;\"0:15:00\";18;24;40;60;5;0,5;1,2\r\n"
        << QStringList{QStringLiteral("Bad; oben|Flur \"Nord\"|0:15:00|18|24|40|60|5|0,5|1,2"),
                       QStringLiteral("Keller??hinten|K|0:15:00|18|24|40|60|5|0,5|1,2")}
        << QStringList{QStringLiteral("„Gerätename“: Zeichen, die das Gerät nicht zeigen kann, "
                                      "werden zu „?“")};
    // Lines that end in a bare line feed are read too. The eight missing columns come from the
    // template without counting as corrections.
    QTest::newRow("only name and place: the template's values")
        << QByteArray("Gerätename;Standort\nBad;OG\n")
        << QStringList{QStringLiteral("Bad|OG|1:00:30|18|24|40|60|3|0,5|1,2")} << QStringList();
    // Titles are matched without regard to case or surrounding blanks, so " gerätename " is found.
    // Columns go by title and not by position.
    QTest::newRow("columns in another order, unknown and status ignored")
        << QByteArray("Bemerkung;max. Temp.;Status;Standort; gerätename ;Hyst. Feuchte\r\n"
                      "egal;30;geschrieben;Keller;Heizraum;0,1\r\n")
        << QStringList{QStringLiteral("Heizraum|Keller|1:00:30|18|30|40|60|3|0,5|0,1")}
        << QStringList();
    // A line whose cells are all blank is no row, whether it stands before the header, between
    // rows or holds just separators. The last row counts even without a line end.
    QTest::newRow("blank lines and lines of separators skipped")
        << QByteArray("\r\nGerätename;Standort\r\n\r\n;\r\nBad;OG\r\n ; \r\nFlur;EG")
        << QStringList{QStringLiteral("Bad|OG|1:00:30|18|24|40|60|3|0,5|1,2"),
                       QStringLiteral("Flur|EG|1:00:30|18|24|40|60|3|0,5|1,2")}
        << QStringList();
    // A header without rows is a valid file with an empty result, unlike a file without a header,
    // which is refused.
    QTest::newRow("header only: an empty series") << Bom + header << QStringList() << QStringList();
    // A text cell missing at the end of a row reads as empty. A number missing there is an error,
    // see "number missing at the row's end".
    QTest::newRow("short row: empty text cells")
        << QByteArray("Gerätename;Standort\r\nBad\r\n")
        << QStringList{QStringLiteral("Bad||1:00:30|18|24|40|60|3|0,5|1,2")} << QStringList();
    // The minimum is set first and the maximum 20 after it, which pushes the minimum to 19. A
    // single reason remains for that cell, the one that explains the final value. The reasons come
    // in column order.
    QTest::newRow("corrected while read")
        << header + "A;B;0:00:00;45;20;40;60;5;0,75;1,2\r\n"
        << QStringList{QStringLiteral("A|B|0:00:01|19|20|40|60|5|0,8|1,2")}
        << QStringList{
               QStringLiteral("„Intervall“ auf 0:00:01 gesetzt: kürzer als das kürzeste "
                              "Intervall 0:00:01"),
               QStringLiteral("„min. Temp.“ auf 19 gesetzt: muss unter „max. Temp.“ 20 liegen"),
               QStringLiteral("„Hyst. Temp.“ auf 0,8 gesetzt: nur Schritte von 0,1")};
}

void TestSeriesTable::spreadsheetFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, reasons);

    const SeriesFile read = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(rowTexts(read.rows), rows);
    QCOMPARE(read.corrections.size(), read.rows.size());
    // The reasons of all rows go into one list. The call needs `::` because the fetched variable
    // `reasons` hides the function of that name.
    QStringList seen;
    for (const SeriesCorrections &corrections : read.corrections)
        seen << ::reasons(corrections);
    QCOMPARE(seen, reasons);
}

void TestSeriesTable::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QByteArray header = "Gerätename;Standort;Intervall;min. Temp.;max. Temp.\r\n";
    // An empty file is reported at the place where the first title was expected, row 1 and column
    // 1.
    QTest::newRow("empty file") << QByteArray()
                                << "Haus.csv: Zeile 1, Spalte 1 („Gerätename“): die Datei ist leer";
    // The mark, an empty line and a line of separators hold no header, so this gives the same
    // error as no bytes at all.
    QTest::newRow("only a mark and blank lines")
        << Bom + "\r\n;;\r\n"
        << "Haus.csv: Zeile 1, Spalte 1 („Gerätename“): die Datei ist leer";
    // A missing column is reported at its place in the program's order, here 2, whatever title the
    // file has there.
    QTest::newRow("no place column")
        << QByteArray("Gerätename;Ort\r\nBad;OG\r\n")
        << "Haus.csv: Zeile 1, Spalte 2 („Standort“): fehlt in der Kopfzeile";
    QTest::newRow("no name column")
        << QByteArray("Name;Standort\r\nBad;OG\r\n")
        << "Haus.csv: Zeile 1, Spalte 1 („Gerätename“): fehlt in der Kopfzeile";
    // The position is that of the second occurrence, column 3, not of the first.
    QTest::newRow("a column twice")
        << QByteArray("Gerätename;Standort;Standort\r\n")
        << "Haus.csv: Zeile 1, Spalte 3 („Standort“): steht zweimal in der Kopfzeile";
    // Rows count from 1 with the header included, so the second row of data is "Zeile 3".
    QTest::newRow("word for a number")
        << header + "Bad;OG;0:15:00;18;24\r\nFlur;EG;0:15:00;warm;24\r\n"
        << "Haus.csv: Zeile 3, Spalte 4 („min. Temp.“): „warm“ ist keine Zahl";
    QTest::newRow("line counted across a quoted line break")
        << header + "\"Bad\r\noben\";OG;0:15:00;18;24\r\nFlur;EG;0:15:00;18;24 °C\r\n"
        << "Haus.csv: Zeile 3 (Dateizeile 4), Spalte 5 („max. Temp.“): „24 °C“ ist keine Zahl";
    QTest::newRow("cell after a line break in its own row")
        << header + "Bad;OG;0:15:00;18;24\r\nFlur;\"E\nG\";0:15:00;18;24 °C\r\n"
        << "Haus.csv: Zeile 3 (Dateizeile 4), Spalte 5 („max. Temp.“): „24 °C“ ist keine Zahl";
    // The line break in the name must appear as backslash and "n", so that the message stays on
    // one line.
    QTest::newRow("a file name with a line break on one line")
        << header + "Bad;OG;0:15:00;x;24\r\n"
        << "Haus\\nalt.csv: Zeile 2, Spalte 4 („min. Temp.“): „x“ ist keine Zahl";
    QTest::newRow("column number as in the file")
        << QByteArray("max. Temp.;Standort;Gerätename\r\nkalt;OG;Bad\r\n")
        << "Haus.csv: Zeile 2, Spalte 1 („max. Temp.“): „kalt“ ist keine Zahl";
    // The program's order has "min. Temp." before "Hyst. Temp.", but the fault reported is the one
    // further left in the file.
    QTest::newRow("leftmost fault in the file named first")
        << QByteArray("Hyst. Temp.;Standort;Gerätename;min. Temp.\r\nx;OG;Bad;y\r\n")
        << "Haus.csv: Zeile 2, Spalte 1 („Hyst. Temp.“): „x“ ist keine Zahl";
    // A cell with nothing but blanks counts as empty and gets its own wording, not "ist keine
    // Zahl".
    QTest::newRow("empty number")
        << header + "Bad;OG;0:15:00; ;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 4 („min. Temp.“): leer, erwartet wird eine Zahl";
    QTest::newRow("number missing at the row's end")
        << header + "Bad;OG;0:15:00;18\r\n"
        << "Haus.csv: Zeile 2, Spalte 5 („max. Temp.“): leer, erwartet wird eine Zahl";
    QTest::newRow("two separators")
        << header + "Bad;OG;0:15:00;1,5,0;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 4 („min. Temp.“): „1,5,0“ ist keine Zahl";
    // "-2.500" could mean -2.5 or -2500, so it is refused and not guessed. The sign doesn't change
    // that.
    QTest::newRow("thousands point, negative")
        << header + "Bad;OG;0:15:00;-2.500;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 4 („min. Temp.“): „-2.500“ ist mehrdeutig (Tausenderpunkt?) "
           "– bitte ohne Tausenderpunkt oder mit Dezimalkomma schreiben";
    QTest::newRow("interval in words")
        << header + "Bad;OG;15 min;18;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 3 („Intervall“): „15 min“ ist keine Zeit h:mm:ss";
    // All three parts are required, since "0:15" doesn't say whether it means minutes or seconds.
    QTest::newRow("interval without seconds")
        << header + "Bad;OG;0:15;18;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 3 („Intervall“): „0:15“ ist keine Zeit h:mm:ss";
    // The quoted cell is cut to its first 20 characters plus an ellipsis, here "eine sehr lange
    // Beme…".
    QTest::newRow("long cell shortened in the message")
        << header + "Bad;OG;0:15:00;eine sehr lange Bemerkung statt einer Zahl;24\r\n"
        << "Haus.csv: Zeile 2, Spalte 4 („min. Temp.“): „eine sehr lange Beme…“ ist keine Zahl";
    // The error names the cell where the quote opens, not the end of the file where the reader
    // notices it.
    QTest::newRow("quote never closed")
        << header + "Bad;OG;0:15:00;18;24\r\n\"Flur;EG;0:15:00;18;24\r\n"
        << "Haus.csv: Zeile 3, Spalte 1 („Gerätename“): Anführungszeichen wird nicht "
           "geschlossen";
    // While the header is still being read there is no title to name, so the message gives the
    // column number alone.
    QTest::newRow("quote never closed in the header")
        << QByteArray("Gerätename;\"Standort\r\n")
        << "Haus.csv: Zeile 1, Spalte 2: Anführungszeichen wird nicht geschlossen";
}

void TestSeriesTable::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // The data holds the escaped form of the name. For that case the reader gets the name with a
    // real line break, so the escaping itself is tested.
    const QString name = error.startsWith(QLatin1String("Haus\\n"))
                             ? QStringLiteral("Haus\nalt.csv")
                             : QStringLiteral("Haus.csv");
    const SeriesFile read = readSeriesCsv(bytes, name, templateRow());
    QCOMPARE(read.error, error);
    QVERIFY(!read.ok());
    // A refused file gives no rows at all, not even the good ones before the fault.
    QVERIFY(read.rows.isEmpty());
    QVERIFY(read.corrections.isEmpty());
}

void TestSeriesTable::cellCorrections_data()
{
    // The column travels as an int and is cast back to `SeriesColumn` in the test.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row");         // the default row afterwards
    QTest::addColumn<QStringList>("reasons"); // in column order

    const int minTemp = int(SeriesColumn::MinTemp);
    const int maxTemp = int(SeriesColumn::MaxTemp);
    const int minHumid = int(SeriesColumn::MinHumid);
    const int maxHumid = int(SeriesColumn::MaxHumid);
    const int hystTemp = int(SeriesColumn::HystTemp);
    const int hystHumid = int(SeriesColumn::HystHumid);
    const int interval = int(SeriesColumn::Interval);

    // Blanks around a number are ignored and don't count as a correction.
    QTest::newRow("in range, on its step") << minTemp << " 7 "
                                           << "||0:30:00|7|25|45|55|-5|1,0|0,7" << QStringList();
    QTest::newRow("below the range")
        << minTemp << "-25"
        << "||0:30:00|-20|25|45|55|-5|1,0|0,7"
        << QStringList{"„min. Temp.“ auf -20 gesetzt: kleiner als der kleinste Wert -20"};
    // 40,6 is both above the range and off the step of 1; the reason given is the range.
    QTest::newRow("above the range")
        << int(SeriesColumn::IceTemp) << "40,6"
        << "||0:30:00|5|25|45|55|40|1,0|0,7"
        << QStringList{"„Frostschutz“ auf 40 gesetzt: größer als der größte Wert 40"};
    // Halves round away from zero: 5,5 becomes 6, and in the next case -5,5 becomes -6.
    QTest::newRow("off its step, up")
        << minTemp << "5,5"
        << "||0:30:00|6|25|45|55|-5|1,0|0,7"
        << QStringList{"„min. Temp.“ auf 6 gesetzt: nur Schritte von 1"};
    QTest::newRow("off its step, negative")
        << minTemp << "-5,5"
        << "||0:30:00|-6|25|45|55|-5|1,0|0,7"
        << QStringList{"„min. Temp.“ auf -6 gesetzt: nur Schritte von 1"};
    // Decimals that are all zero leave 26 on its step, so no reason is given.
    QTest::newRow("trailing zeros are on the step")
        << maxTemp << "26,000"
        << "||0:30:00|5|26|45|55|-5|1,0|0,7" << QStringList();
    // 0.15 is no exact binary fraction: read through a double it would round down.
    QTest::newRow("hysteresis half a tenth")
        << hystTemp << "0,15"
        << "||0:30:00|5|25|45|55|-5|0,2|0,7"
        << QStringList{"„Hyst. Temp.“ auf 0,2 gesetzt: nur Schritte von 0,1"};
    // This case and the next fit a range check on the rounded value: 5,06 rounds to 5,1, which is
    // above 5,0, so the reason is the range. -0,04 rounds to 0,0, which is in range, so the reason
    // is the step.
    QTest::newRow("hysteresis above its top, off its step")
        << hystHumid << "5,06"
        << "||0:30:00|5|25|45|55|-5|1,0|5,0"
        << QStringList{"„Hyst. Feuchte“ auf 5,0 gesetzt: größer als der größte Wert 5,0"};
    QTest::newRow("hysteresis just below zero")
        << hystHumid << "-0,04"
        << "||0:30:00|5|25|45|55|-5|1,0|0,0"
        << QStringList{"„Hyst. Feuchte“ auf 0,0 gesetzt: nur Schritte von 0,1"};
    // More digits than an integer type holds must still end at the top value 90, not wrap around
    // or be refused.
    QTest::newRow("huge number") << maxHumid << "99999999999999999999999"
                                 << "||0:30:00|5|25|45|90|-5|1,0|0,7"
                                 << QStringList{"„max. Feuchte“ auf 90 gesetzt: größer als der "
                                                "größte Wert 90"};
    // Equal values aren't allowed either: with the minimum at 25 the maximum has to be at least
    // 26. The cell just set keeps its value and its partner moves, so the reason belongs to the
    // partner.
    QTest::newRow("minimum onto its maximum pushes it")
        << minTemp << "25"
        << "||0:30:00|25|26|45|55|-5|1,0|0,7"
        << QStringList{"„max. Temp.“ auf 26 gesetzt: muss über „min. Temp.“ 25 liegen"};
    QTest::newRow("maximum under its minimum pushes it")
        << maxHumid << "40"
        << "||0:30:00|5|25|39|40|-5|1,0|0,7"
        << QStringList{"„min. Feuchte“ auf 39 gesetzt: muss unter „max. Feuchte“ 40 liegen"};
    // 95 is first cut to 89, the top of the minimum, which leaves room for a maximum of 90. Then
    // 55 is pushed up to 90. Both cells changed, so there are two reasons, in column order.
    QTest::newRow("minimum beyond its top: both corrected")
        << minHumid << "95"
        << "||0:30:00|5|25|89|90|-5|1,0|0,7"
        << QStringList{"„min. Feuchte“ auf 89 gesetzt: größer als der größte Wert 89",
                       "„max. Feuchte“ auf 90 gesetzt: muss über „min. Feuchte“ 89 liegen"};
    QTest::newRow("maximum to its bottom")
        << maxTemp << "-19"
        << "||0:30:00|-20|-19|45|55|-5|1,0|0,7"
        << QStringList{"„min. Temp.“ auf -20 gesetzt: muss unter „max. Temp.“ -19 liegen"};
    QTest::newRow("interval 0:00:00")
        << interval << "0:00:00"
        << "||0:00:01|5|25|45|55|-5|1,0|0,7"
        << QStringList{"„Intervall“ auf 0:00:01 gesetzt: kürzer als das kürzeste Intervall "
                       "0:00:01"};
    // The longest interval is 2:00:00, which is 7200 s. The length is the reason given here, not
    // the stray seconds.
    QTest::newRow("interval over 2 hours")
        << interval << "2:00:05"
        << "||2:00:00|5|25|45|55|-5|1,0|0,7"
        << QStringList{"„Intervall“ auf 2:00:00 gesetzt: länger als das längste Intervall "
                       "2:00:00"};
    // 0 seconds is the one value allowed once the minutes aren't 0, so 1:02:05 loses its 5
    // seconds.
    QTest::newRow("interval seconds with minutes")
        << interval << "1:02:05"
        << "||1:02:00|5|25|45|55|-5|1,0|0,7"
        << QStringList{"„Intervall“ auf 1:02:00 gesetzt: Sekunden nur bei 0 Minuten"};
    // A leading zero in the hours is accepted, and 59 seconds may stay because the minutes are 0.
    QTest::newRow("interval seconds without minutes")
        << interval << "01:00:59"
        << "||1:00:59|5|25|45|55|-5|1,0|0,7" << QStringList();
    // 90 minutes are carried over into 1:30:00. The length is the same, but the change of notation
    // is still reported.
    QTest::newRow("interval 90 minutes")
        << interval << "0:90:00"
        << "||1:30:00|5|25|45|55|-5|1,0|0,7"
        << QStringList{"„Intervall“ auf 1:30:00 gesetzt: Minuten und Sekunden höchstens 59"};
    QTest::newRow("name cut") << int(SeriesColumn::Name) << QString(48, QLatin1Char('n'))
                              << QString(47, QLatin1Char('n')) + "||0:30:00|5|25|45|55|-5|1,0|0,7"
                              << QStringList{"„Gerätename“: höchstens 47 Zeichen"};
    // The euro sign becomes "?" and the text ends after 15 characters. Both reasons share one
    // correction, joined by a semicolon, with the length first.
    QTest::newRow("place cut and replaced")
        << int(SeriesColumn::Place) << QStringLiteral("Küche € und Wohnzimmer")
        << "|Küche ? und Woh|0:30:00|5|25|45|55|-5|1,0|0,7"
        << QStringList{"„Standort“: höchstens 15 Zeichen; Zeichen, die das Gerät nicht zeigen "
                       "kann, werden zu „?“"};
    QTest::newRow("status changes nothing") << int(SeriesColumn::Status) << "warm"
                                            << "||0:30:00|5|25|45|55|-5|1,0|0,7" << QStringList();
}

void TestSeriesTable::cellCorrections()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, row);
    QFETCH(QStringList, reasons);

    LoggerSettings edited;
    // An earlier correction of the same cell goes once the cell is set again.
    SeriesCorrections corrections{{SeriesColumn(column), QStringLiteral("vorher")}};
    // The status case expects no reasons, so it starts without the earlier one.
    if (SeriesColumn(column) == SeriesColumn::Status)
        corrections.clear();
    QString error;
    // Returns true for any text it could read, even if the value was corrected; `error` must then
    // stay empty.
    QVERIFY(setSeriesCell(edited, SeriesColumn(column), text, &corrections, &error));
    QCOMPARE(error, QString());
    QCOMPARE(rowText(edited), row);
    QCOMPARE(::reasons(corrections), reasons);
    // One call has to bring the whole row into line, the pushed partner included. A second pass
    // must find nothing left to correct.
    QVERIFY2(correctSeriesRow(edited).isEmpty(), "the edited row obeys the rules");
}

// Every combination the form's spin boxes can hold ends where the form's
// interval rules put it.
void TestSeriesTable::intervalLikeForm()
{
    // Runs through each combination of the three parts, so that the table and the form can't drift
    // apart on any interval.
    for (int hours = 0; hours <= FormRules::MaxHours; ++hours) {
        for (int minutes = 0; minutes <= FormRules::MaxMinutes; ++minutes) {
            for (int seconds = 0; seconds <= FormRules::MaxSeconds; ++seconds) {
                // `coupleInterval` gives what the form would hold. Its result may be 0 seconds,
                // which no interval may be, so the next step raises it to 1 s.
                IntervalParts form = coupleInterval({hours, minutes, seconds});
                if (intervalSeconds(form) == 0)
                    form.seconds = 1;
                LoggerSettings row;
                SeriesCorrections corrections;
                QString error;
                // The parts are written without leading zeros, as in "1:2:5", so this also checks
                // that such text is accepted.
                QVERIFY(
                    setSeriesCell(row, SeriesColumn::Interval,
                                  QStringLiteral("%1:%2:%3").arg(hours).arg(minutes).arg(seconds),
                                  &corrections, &error));
                if (!(intervalOf(row) == form))
                    QFAIL(qPrintable(QStringLiteral("%1:%2:%3 became %4, the form has %5")
                                         .arg(hours)
                                         .arg(minutes)
                                         .arg(seconds)
                                         .arg(intervalText(intervalOf(row)), intervalText(form))));
                const IntervalParts given{hours, minutes, seconds};
                // A correction must be there exactly when the form would change the input: 1:02:05
                // becomes 1:02:00 and needs one, 1:02:00 stays and must have none.
                QCOMPARE(corrections.isEmpty(), form == given);
            }
        }
    }
}

void TestSeriesTable::textLikeForm_data()
{
    QTest::addColumn<QString>("text");
    // One character outside the basic plane: four bytes in UTF-8 and two units in a QString.
    // Twenty of them make 40 units, and the place limit of 15 is odd, so it matters how pairs are
    // counted and replaced.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("Latin-1") << QStringLiteral("Küche ½ ÿ");
    QTest::newRow("euro and dash") << QStringLiteral("Bad – 5 €");
    QTest::newRow("outside the plane") << emoji.repeated(20);
    QTest::newRow("controls") << QStringLiteral("a\tb\r\nc\u0085d\u0000e");
    QTest::newRow("long") << QString(60, QLatin1Char('x'));
}

// Name and place end as typing or pasting leaves the form's fields.
void TestSeriesTable::textLikeForm()
{
    QFETCH(QString, text);
    LoggerSettings row;
    SeriesCorrections corrections;
    QString error;
    QVERIFY(setSeriesCell(row, SeriesColumn::Name, text, &corrections, &error));
    QVERIFY(setSeriesCell(row, SeriesColumn::Place, text, &corrections, &error));
    bool nameCut = false;
    bool nameReplaced = false;
    // The form's own function gives the expected text, so the two ways of entering a name or place
    // can't part.
    QCOMPARE(row.name, asTypedLatin1Field(text, 47, &nameCut, &nameReplaced));
    QCOMPARE(row.place, asTypedLatin1Field(text, 15));
    // The place has the shorter limit, 15 against 47. If it comes through unchanged, so does the
    // name, and then there must be no correction at all.
    QCOMPARE(corrections.isEmpty(), row.place == text);
    // Corrections are kept in column order, so one for the name comes before one for the place.
    if (nameCut || nameReplaced)
        QVERIFY(corrections.first().column == SeriesColumn::Name);
}

void TestSeriesTable::rowLeftToRight_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("row");
    // Template: 18..24 degrees, 40..60 percent.
    QTest::newRow("both given: the maximum, set last, stays")
        << QByteArray("Gerätename;Standort;min. Temp.;max. Temp.\nA;B;30;25\n")
        << "A|B|1:00:30|24|25|40|60|3|0,5|1,2";
    // Cells are applied in the program's column order, not the file's. The minimum 30 goes in
    // first, then the maximum 25, which pushes the minimum down to 24. The file's own order would
    // have ended at 30 and 31.
    QTest::newRow("columns swapped in the file: still the maximum")
        << QByteArray("Gerätename;Standort;max. Temp.;min. Temp.\nA;B;25;30\n")
        << "A|B|1:00:30|24|25|40|60|3|0,5|1,2";
    // 70 is above the template's maximum of 60, which moves to 71 although the file has no such
    // column.
    QTest::newRow("only the minimum: it pushes the template's maximum")
        << QByteArray("Gerätename;Standort;min. Feuchte\nA;B;70\n")
        << "A|B|1:00:30|18|24|70|71|3|0,5|1,2";
    QTest::newRow("only the maximum: it pushes the template's minimum")
        << QByteArray("Gerätename;Standort;max. Temp.\nA;B;10\n")
        << "A|B|1:00:30|9|10|40|60|3|0,5|1,2";
}

void TestSeriesTable::rowLeftToRight()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, row);
    const SeriesFile read = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.rows.size(), 1);
    QCOMPARE(rowText(read.rows.first()), row);
    // One correction per row, even where both values moved on the way: just the cell that ends up
    // different from what it was given keeps its reason.
    QCOMPARE(read.corrections.first().size(), 1);

    // A whole row held to the rules ends the same way.
    LoggerSettings whole = read.rows.first();
    // Checking a finished row again must not change it, or the result would depend on how often
    // the rules are applied.
    QVERIFY(correctSeriesRow(whole).isEmpty());
}

void TestSeriesTable::fromRecordLikeForm_data()
{
    // What spreading the record leaves on the form (see tst_formbinding).
    QTest::addColumn<QList<int>>("record"); // interval, minT, maxT, minH, maxH, hystT, hystH
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("corrected");
    // The record holds temperatures and humidities in hundredths, so 2500 is 25. The two
    // hystereses differ in scale: 100 stands for 1,0 degrees, but 700 for 0,7 percent.
    QTest::newRow("defaults") << QList<int>{1800, 500, 2500, 4500, 5500, 100, 700}
                              << "ZEPHA Testgerät|Veltrix GmbH|0:30:00|5|25|45|55|-5|1,0|0,7" << 0;
    // 25 above 20 and 60 above 50: as in a file, the maximum stays and the minimum goes to 1 below
    // it, giving 19 and 49.
    QTest::newRow("minimum above maximum")
        << QList<int>{1800, 2500, 2000, 6000, 5000, 100, 700}
        << "ZEPHA Testgerät|Veltrix GmbH|0:30:00|19|20|49|50|-5|1,0|0,7" << 2;
    // Both minimums lie above their top and above their maximum. They end at 39 and 89, with one
    // correction each.
    QTest::newRow("minimum beyond its range")
        << QList<int>{1800, 4500, 4000, 9500, 9000, 100, 700}
        << "ZEPHA Testgerät|Veltrix GmbH|0:30:00|39|40|89|90|-5|1,0|0,7" << 2;
    // Record values are cut, not rounded as typed cells are: -250 gives -2, 299 gives 2, 19 gives
    // 0,1 and 799 gives 0,7. That loss doesn't count as a correction.
    QTest::newRow("cut toward zero")
        << QList<int>{1800, -250, 299, 1199, 2001, 19, 799}
        << "ZEPHA Testgerät|Veltrix GmbH|0:30:00|-2|2|11|20|-5|0,1|0,7" << 0;
    // 3725 s is 1:02:05, and seconds can't go with 2 minutes, so 1:02:00 remains and counts as one
    // correction.
    QTest::newRow("3725 s loses its seconds")
        << QList<int>{3725, 500, 2500, 4500, 5500, 100, 700}
        << "ZEPHA Testgerät|Veltrix GmbH|1:02:00|5|25|45|55|-5|1,0|0,7" << 1;
    // 65535 is the largest value the 16-bit interval can hold, about 18 hours, and it ends at
    // 2:00:00. With the negative hysteresis raised to 0,0 and the 9,0 cut to 5,0 that makes three
    // corrections.
    QTest::newRow("65535 s") << QList<int>{65535, 500, 2500, 4500, 5500, -10, 9000}
                             << "ZEPHA Testgerät|Veltrix GmbH|2:00:00|5|25|45|55|-5|0,0|5,0" << 3;
    QTest::newRow("0 s") << QList<int>{0, 500, 2500, 4500, 5500, 100, 700}
                         << "ZEPHA Testgerät|Veltrix GmbH|0:00:01|5|25|45|55|-5|1,0|0,7" << 1;
}

void TestSeriesTable::fromRecordLikeForm()
{
    QFETCH(QList<int>, record);
    QFETCH(QString, row);
    QFETCH(int, corrected);
    // Starts from the default record, so name, place and frost limit are known and appear in each
    // expected row.
    ParameterSet set = defaultParameterSet();
    // The casts give each number the width and sign of its field. The order of the list is the one
    // noted at the "record" column.
    set.interval = std::uint16_t(record[0]);
    set.minTemp = std::int16_t(record[1]);
    set.maxTemp = std::int16_t(record[2]);
    set.minHumid = std::uint16_t(record[3]);
    set.maxHumid = std::uint16_t(record[4]);
    set.hystTemp = std::int16_t(record[5]);
    set.hystHumid = std::int16_t(record[6]);
    SeriesCorrections corrections;
    QCOMPARE(rowText(seriesRowFromRecord(set, &corrections)), row);
    QCOMPARE(corrections.size(), corrected);
}

void TestSeriesTable::toRecord()
{
    LoggerSettings row;
    row.name = QStringLiteral("Küche");
    row.place = QStringLiteral("EG");
    // 1:00:59 is 3659 s, or 0x0E4B, which stands in the record with its low byte first as 4b 0e.
    row.hours = 1;
    row.minutes = 0;
    row.seconds = 59;
    row.minTemp = -20;
    // Both hystereses are 7 tenths, to show their different scales: the temperature is stored as
    // 70, the humidity as 700.
    row.hystTemp = 7;
    row.hystHumid = 7;
    const ParameterSet record = settingsToRecord(row, {QDate(2031, 2, 28), QTime(6, 5), -199});
    const QByteArray bytes = toBytes(record);
    QVERIFY(hasSignature(record));
    // The start time is packed as two decimal digits per byte: year 31, month 02, day 28, then 06
    // and 05. The hex text therefore reads like the date itself.
    QCOMPARE(bytes.mid(20, 5).toHex(), QByteArray("3102280605"));
    QCOMPARE(bytes.mid(32, 2).toHex(), QByteArray("30f8"));     // -2000
    QCOMPARE(bytes.mid(48, 2).toHex(), QByteArray("bc02"));     // 700
    QCOMPARE(bytes.mid(52, 2).toHex(), QByteArray("4600"));     // 70
    QCOMPARE(bytes.mid(56, 4).toHex(), QByteArray("4b0e39ff")); // 3659 s, -199
    // The name is stored in Latin-1, one byte for the ü, with a zero byte after it. The length 6
    // is passed so that the zero is part of the comparison.
    QCOMPARE(bytes.mid(448, 6), QByteArray("K\xfc"
                                           "che\0",
                                           6));
    // Going back from the record must give the same row, so these values lose nothing in scaling.
    QVERIFY(seriesRowFromRecord(record) == row);
}

// Fields as a spreadsheet's import splits them at every character of
// `separators`, a quoted field running to its closing quote.
QList<QStringList> splitAsImport(const QString &text, const QString &separators)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. Both are consumed
            // here, otherwise the second would close the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            // A quote opens a quoted field just at the field's start. Later in an unquoted field
            // it is an ordinary character and is kept.
            quoted = true;
        } else if (separators.contains(c)) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF ends one record, not two, so the line feed is skipped along with the carriage
            // return.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            // `fields << field` adds the last field and yields the whole record, which has to
            // happen before both are cleared.
            records << (fields << field);
            fields.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // A last record without a line end isn't returned, so the input has to end with one, as the
    // data here does.
    return records;
}

void TestSeriesTable::spreadsheetSplitting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sameCells");

    LoggerSettings row;
    // The cells hold each character that could split or end a field: comma, semicolon, quote and,
    // in the extra column, a tab.
    row.name = QStringLiteral("Bad, oben; links");
    row.place = QStringLiteral("Flur \"Nord\"");
    row.hystTemp = 25;
    SeriesExtraColumns extra;
    extra.titles = QStringList{QStringLiteral("Bemerkung, intern")};
    extra.cells = {QStringList{QStringLiteral("1,5 m;\thinten")}, QStringList{QString()}};
    // `layout` lists the columns in file order. The program's own columns are the numbers below
    // `SeriesColumnCount`, and the extra column takes the next number. Putting it at index 2
    // places it right after name and place.
    for (int column = 0; column < SeriesColumnCount; ++column)
        extra.layout << column;
    extra.layout.insert(2, SeriesColumnCount);
    QTest::newRow("as the program writes it")
        << writeSeriesCsv({row, LoggerSettings()}, {QStringLiteral("geschrieben 1,5"), QString()},
                          extra)
        << true;
    // As it was written before decimals were quoted: the hystereses split.
    QTest::newRow("decimals unquoted") << Bom + Header + ";;0:30:00;5;25;45;55;-5;1,0;0,7;\r\n"
                                       << false;
}

// Spreadsheets tick comma, semicolon and tab by default on import: what the
// program writes splits into the same cells under either choice.
void TestSeriesTable::spreadsheetSplitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sameCells);
    const QString text = decodeSpreadsheetText(bytes);
    const QList<QStringList> ours = splitAsImport(text, QStringLiteral(";"));
    const QList<QStringList> imported = splitAsImport(text, QStringLiteral(";,\t"));
    // For the old form the two must differ: unquoted "1,0" falls into two cells once the comma
    // separates as well.
    QCOMPARE(imported == ours, sameCells);
    // The header and the last row must have the same number of cells, or the columns would shift
    // against their titles.
    QCOMPARE(ours.first().size(), ours.last().size());
    if (sameCells) {
        // And the program reads its own file back whole.
        const SeriesFile read = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Reading and writing again must give the same bytes, which covers the status, the extra
        // column and the column order in one comparison.
        QCOMPARE(writeSeriesCsv(read.rows, read.status, read.extra), bytes);
    }
}

void TestSeriesTable::fixtureFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("error");

    const QStringList none;
    QTest::newRow("spreadsheet in UTF-8")
        << "calc-utf8.csv"
        << QStringList{QStringLiteral("Küche|EG|0:15:00|12|30|20|85|3|0,5|1,2"),
                       QStringLiteral("Bad; oben|OG|1:00:00|18|24|40|60|5|1,0|2,0")}
        << none << QString();
    QTest::newRow("spreadsheet in Windows-1252")
        << "calc-1252.csv"
        << QStringList{QStringLiteral("Küche|EG|0:15:00|12|30|20|85|3|0,5|1,2"),
                       QStringLiteral("Flur|EG|0:30:00|18|24|40|60|5|1,0|2,0")}
        << none << QString();
    QTest::newRow("every text cell quoted")
        << "calc-quoted.csv"
        << QStringList{QStringLiteral("Küche|EG|0:15:00|12|30|20|85|3|0,5|1,2")} << none
        << QString();
    // Units in the cells are left to the reader. The frost column is missing, so its 3 is the
    // template's, and it is listed as missing.
    QTest::newRow("units, case, blanks, no final period")
        << "units.csv" << QStringList{QStringLiteral("Küche|EG|0:15:00|12|30|20|85|3|0,5|1,2")}
        << QStringList{QStringLiteral("Frostschutz")} << QString();
    QTest::newRow("sep= line, its refusal on the file's line")
        << "sep.csv" << none << none
        << QStringLiteral("sep.csv: Zeile 3 (Dateizeile 4), Spalte 4 („min. Temp.“): „kalt“ ist "
                          "keine Zahl");
    QTest::newRow("UTF-16 with its mark")
        << "utf16.csv" << QStringList{QStringLiteral("Küche|EG|0:15:00|12|30|20|85|3|0,5|1,2")}
        << none << QString();
    // Here the umlauts are a letter plus a combining mark. Without composing them first, the
    // titles wouldn't match and each mark would turn into "?". The six columns not in the file are
    // listed in the program's order.
    QTest::newRow("decomposed header and cells")
        << "nfd.csv" << QStringList{QStringLiteral("Küche|Büro|1:00:30|12|30|40|60|3|0,5|1,2")}
        << QStringList{"Intervall",   "min. Feuchte", "max. Feuchte",
                       "Frostschutz", "Hyst. Temp.",  "Hyst. Feuchte"}
        << QString();
    // One cell that can't be read with certainty refuses the whole file, even though 1.000 could
    // pass as 1.
    QTest::newRow("thousands point")
        << "thousands.csv" << none << none
        << QStringLiteral("thousands.csv: Zeile 2, Spalte 7 („max. Feuchte“): „1.000“ ist "
                          "mehrdeutig (Tausenderpunkt?) – bitte ohne Tausenderpunkt oder mit "
                          "Dezimalkomma schreiben");
    QTest::newRow("line break in a cell before a refused cell")
        << "linebreak-refused.csv" << none << none
        << QStringLiteral("linebreak-refused.csv: Zeile 3 (Dateizeile 4), Spalte 10 („Hyst. "
                          "Feuchte“): „warm“ ist keine Zahl");
    // With the mark present there is no fallback to Windows-1252; the first bad byte is named
    // instead. Bytes count from 1 and include the mark, see `windows1252`.
    QTest::newRow("UTF-8 mark, then no UTF-8")
        << "utf8-broken.csv" << none << none
        << QStringLiteral("utf8-broken.csv: die Datei beginnt mit der Kennung für UTF-8, ist "
                          "aber kein gültiges UTF-8 (Byte 26)");
    // Zero bytes without a mark suggest UTF-16 but don't prove its byte order, so the file is
    // refused with a hint.
    QTest::newRow("UTF-16 without its mark")
        << "utf16-no-mark.csv" << none << none
        << QStringLiteral("utf16-no-mark.csv: die Datei enthält Nullbytes (Byte 2) – UTF-16 ohne "
                          "Kennung? Bitte als UTF-8 speichern");
}

// Files as spreadsheets and hands make them, read from the disk.
void TestSeriesTable::fixtureFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, missing);
    QFETCH(QString, error);
    // `status` tells whether the file could be read from the disk, `read.error` whether its
    // content was accepted. A refused file therefore still has a good status.
    FileStatus status;
    const SeriesFile read =
        readSeriesFile(QStringLiteral(KLIMORA_TEST_DATA "/series/") + file, templateRow(), &status);
    QVERIFY(status.ok());
    QCOMPARE(read.error, error);
    QCOMPARE(rowTexts(read.rows), rows);
    QCOMPARE(read.missingColumns, missing);
}

void TestSeriesTable::unknownColumnsKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("written"); // without the mark

    // The program's columns a file lacks go after their left neighbour.
    QTest::newRow("among the program's, status where it was")
        << QByteArray("Raum-Nr;Gerätename;Status;Standort;Bemerkung;min. Temp.\r\n"
                      "E.01;Küche;alt;EG;Fenster, Süd;12\r\n"
                      "E.02;Flur;;EG;;13\r\n")
        << QStringList{"Raum-Nr", "Bemerkung"}
        << QByteArray("Raum-Nr;Gerätename;Status;Standort;Intervall;Bemerkung;min. Temp.;"
                      "max. Temp.;min. Feuchte;max. Feuchte;Frostschutz;Hyst. Temp.;"
                      "Hyst. Feuchte\r\n"
                      "E.01;Küche;alt;EG;1:00:30;\"Fenster, Süd\";12;24;40;60;3;\"0,5\";\"1,2\"\r\n"
                      "E.02;Flur;;EG;1:00:30;;13;24;40;60;3;\"0,5\";\"1,2\"\r\n");
    QTest::newRow("no status: last; an empty column at the end is none")
        << QByteArray("Gerätename;Standort;Bemerkung;\r\nKüche;EG;\"zwei\r\nZeilen\";\r\n")
        << QStringList{"Bemerkung"}
        << QByteArray("Gerätename;Standort;Intervall;min. Temp.;max. Temp.;min. Feuchte;"
                      "max. Feuchte;Frostschutz;Hyst. Temp.;Hyst. Feuchte;Bemerkung;Status\r\n"
                      "Küche;EG;1:00:30;18;24;40;60;3;\"0,5\";\"1,2\";\"zwei\r\nZeilen\";\r\n");
}

// What the program doesn't know goes back into the file as it came.
void TestSeriesTable::unknownColumnsKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, written);
    const SeriesFile read = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.extra.titles, titles);
    // The extra cells run parallel to the rows, one list for each.
    QCOMPARE(read.extra.cells.size(), read.rows.size());
    // The status read from the file is passed back in, so "alt" stands in its old column again.
    QCOMPARE(writeSeriesCsv(read.rows, read.status, read.extra), Bom + written);
}

void TestSeriesTable::changeLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("none") << QByteArray("Gerätename;Standort;min. Temp.\r\nA;B;12\r\n")
                          << QStringList();
    // 70,4 becomes 70 and pushes the template's 60 to 71. The maximum has no column in this file,
    // so its line names the row but no column number.
    QTest::newRow("a cell and a partner the template gave")
        << QByteArray("Gerätename;Standort;min. Feuchte\r\nA;B;70,4\r\n")
        << QStringList{"Haus.csv: Zeile 2, Spalte 3 („min. Feuchte“): 70,4 → 70: nur Schritte "
                       "von 1",
                       "Haus.csv: Zeile 2 („max. Feuchte“): 60 → 71: muss über „min. Feuchte“ 70 "
                       "liegen"};
    QTest::newRow("text cut, after a line break in the row")
        << QByteArray("Standort;Gerätename\r\n\"Dach\r\nboden\";") + QByteArray(48, 'n') + "\r\n"
        << QStringList{"Haus.csv: Zeile 2 (Dateizeile 3), Spalte 2 („Gerätename“): " +
                           QString(48, QLatin1Char('n')) + " → " + QString(47, QLatin1Char('n')) +
                           ": höchstens 47 Zeichen",
                       QStringLiteral("Haus.csv: Zeile 2, Spalte 1 („Standort“): Dach  boden → "
                                      "Dach??boden: Zeichen, die das Gerät nicht zeigen kann, "
                                      "werden zu „?“")};
}

void TestSeriesTable::changeLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, changes);
    const SeriesFile read = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.changes, changes);
}

void TestSeriesTable::rowLimit()
{
    QByteArray bytes = "Gerätename;Standort\r\n";
    // Fills the file exactly to the limit, so that one row more or less decides the result.
    for (int row = 0; row < MaxSeriesRows; ++row)
        bytes += "G;R\r\n";
    // The blank lines at the end are no rows and must not push a full file over the limit.
    const SeriesFile full =
        readSeriesCsv(bytes + "\r\n;\r\n", QStringLiteral("Haus\n.csv"), templateRow());
    QVERIFY2(full.ok(), qPrintable(full.error));
    QCOMPARE(full.rows.size(), MaxSeriesRows);
    // One row over the limit refuses the file as a whole; it isn't cut down to the rows that fit.
    const SeriesFile over =
        readSeriesCsv(bytes + "G;R\r\n", QStringLiteral("Haus\n.csv"), templateRow());
    QCOMPARE(over.error, QStringLiteral("Haus\\n.csv: mehr als 10000 Zeilen – bitte die Serie "
                                        "teilen"));
    QVERIFY(over.rows.isEmpty());
    // The limit itself still fits: two rows short of it, 2 more are accepted and 3 are not.
    QVERIFY(seriesRowsFit(MaxSeriesRows - 2, 2));
    QVERIFY(!seriesRowsFit(MaxSeriesRows - 2, 3));
}

void TestSeriesTable::fileSizeLimit()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Groß.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Gives the file its size without building 16 MB in memory. One byte over the limit is enough
    // to be refused.
    QVERIFY(file.resize(MaxSeriesFileSize + 1));
    file.close();
    FileStatus status;
    const SeriesFile read = readSeriesFile(path, templateRow(), &status);
    // Too large is a matter of the content's rules, not a failure to read, so the file status
    // stays good. The message names the file without its folder.
    QVERIFY(status.ok());
    QCOMPARE(read.error, QStringLiteral("Groß.csv: größer als 16 MB – wird nicht geöffnet"));
}

// Through a real spreadsheet program and back: imported with the separators
// its import dialog ticks by default (tab, comma, semicolon; the quote as
// text delimiter; UTF-8; from line 1), saved as it saves CSV with ";".
void TestSeriesTable::spreadsheetRoundTrip()
{
    // Gives an empty string if the program isn't on the search path. The test is then skipped, not
    // failed.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("no spreadsheet program here (soffice, from libreoffice-calc)");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    LoggerSettings bath;
    bath.name = QStringLiteral("Bad, oben; \"links\"");
    bath.place = QStringLiteral("OG");
    bath.hours = 0;
    bath.minutes = 15;
    bath.minTemp = -5;
    bath.hystTemp = 25;
    bath.hystHumid = 3;
    // The template's 30 seconds have to go, as 2:00:30 would be longer than the longest interval.
    LoggerSettings cellar = templateRow();
    cellar.hours = 2;
    cellar.seconds = 0;
    SeriesExtraColumns extra;
    extra.titles = QStringList{QStringLiteral("Bemerkung, intern")};
    extra.cells = {QStringList{QStringLiteral("1,5 m hinter der Tür")}, QStringList{QString()}};
    for (int column = 0; column < SeriesColumnCount; ++column)
        extra.layout << column;
    // Index 1 puts the extra column between name and place, so the trip also shows that the order
    // survives.
    extra.layout.insert(1, SeriesColumnCount);
    // The status holds dates, times and a comma, which a spreadsheet might split or turn into
    // values of its own.
    const QStringList status{QStringLiteral("geschrieben 04.01.2025 10:42 (Start 04.01.2025 10:42, "
                                            "#0a1b2c3d)"),
                             QString()};
    const QByteArray bytes = writeSeriesCsv({bath, cellar}, status, extra);
    const QString source = folder.filePath(QStringLiteral("Haus.csv"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count catches a write cut short, which would otherwise look like a fault of
    // the spreadsheet program. The file is closed afterwards so that the bytes are on disk before
    // the other process opens it.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    // A profile of its own, never the user's; the German locale reads the
    // decimal commas and times as a German user's program does.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    // The option takes the profile folder as a file URL, not as a plain path.
    const QString profile =
        QStringLiteral("-env:UserInstallation=") +
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    // Runs the program once and gives back an empty array on success, otherwise its output, which
    // then becomes the failure message. The channels are merged so that error output is part of
    // it.
    auto convert = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(office, QStringList{profile, QStringLiteral("--headless")} + arguments);
        // The limit is three minutes. After the kill the process is waited for, since a QProcess
        // should not be destroyed while its program still runs.
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            return QByteArray("timed out");
        }
        return process.exitCode() == 0 ? QByteArray() : process.readAll();
    };
    // The filter options are character codes: 9, 44 and 59 are tab, comma and semicolon, 34 is the
    // quote. This step makes a spreadsheet document of the CSV.
    QByteArray failed =
        convert({QStringLiteral("--infilter=Text - txt - csv (StarCalc):9/44/59,34,76,1"),
                 QStringLiteral("--convert-to"), QStringLiteral("ods"), QStringLiteral("--outdir"),
                 folder.filePath(QStringLiteral("ods")), source});
    QVERIFY2(failed.isEmpty(), failed.constData());
    // Saves the document as CSV again, this time with 59, the semicolon, as the one separator. The
    // input is the result of the first step, so the order is fixed.
    failed = convert({QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"),
                      QStringLiteral("--outdir"), folder.filePath(QStringLiteral("back")),
                      folder.filePath(QStringLiteral("ods/Haus.ods"))});
    QVERIFY2(failed.isEmpty(), failed.constData());

    FileStatus read;
    // The reference is our own file read by the same reader, not the original settings. Any
    // difference then comes from the trip through the spreadsheet program.
    const SeriesFile before = readSeriesCsv(bytes, QStringLiteral("Haus.csv"), templateRow());
    const SeriesFile after =
        readSeriesFile(folder.filePath(QStringLiteral("back/Haus.csv")), templateRow(), &read);
    QVERIFY(read.ok());
    QVERIFY2(after.ok(), qPrintable(after.error));
    QCOMPARE(rowTexts(after.rows), rowTexts(before.rows));
    QCOMPARE(after.status, before.status);
    QCOMPARE(after.extra.titles, before.extra.titles);
    QCOMPARE(after.extra.cells, before.extra.cells);
    QCOMPARE(after.extra.layout, before.extra.layout);
}

void TestSeriesTable::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("Bad;OG") << true;
    QTest::newRow("umlaut") << QByteArray("K\xc3\xbc") << true;
    QTest::newRow("euro") << QByteArray("\xe2\x82\xac") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    // The highest code point there is must pass; the case "above U+10FFFF" is the next one after
    // it.
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("Windows-1252 umlaut") << QByteArray("K\xfc"
                                                       "che")
                                         << false;
    // A sequence that breaks off at the end of the data is invalid, so the check must not read
    // past the last byte.
    QTest::newRow("cut at the end") << QByteArray("K\xc3") << false;
    QTest::newRow("cut three-byte") << QByteArray("\xe2\x82") << false;
    // 0xC0 0xAF would decode to the slash, 0x2F, which fits in one byte. UTF-8 allows just the
    // shortest form, and the next case is the same character in three bytes.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false;
    // These bytes would decode to U+D800, half of a UTF-16 pair, which UTF-8 must not contain.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
}

void TestSeriesTable::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
}

void TestSeriesTable::windows1252()
{
    // From 0x80 to 0x9F Windows-1252 differs from Latin-1, above that the two agree. 0x81 has no
    // character assigned and comes through as U+0081.
    QCOMPARE(fromWindows1252(QByteArray("\x80\x84\x93\x96\x9f\xe4\xdf\x81", 8)),
             QStringLiteral("€„“–Ÿäß\u0081"));
    // After a UTF-8 mark a zero byte is valid text and is kept. The length 6 is passed because the
    // array would otherwise end at that zero.
    QCOMPARE(decodeSpreadsheetText(QByteArray("\xef\xbb\xbf"
                                              "a\0b",
                                              6)),
             QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // With the mark, a stray byte is no Windows-1252 but a fault named.
    QString problem;
    // The faulty byte is the first after the three of the mark, so it is number 4. The text comes
    // back empty, not decoded in part.
    QCOMPARE(decodeSpreadsheetText(QByteArray("\xef\xbb\xbf\xe4"), &problem), QString());
    QCOMPARE(problem, QStringLiteral("die Datei beginnt mit der Kennung für UTF-8, ist aber kein "
                                     "gültiges UTF-8 (Byte 4)"));
    // FE FF announces the high byte first: 00 E4 is the ä, and D8 3D with DE 00 form the pair for
    // U+1F600.
    QCOMPARE(decodeSpreadsheetText(QByteArray("\xfe\xff\x00\xe4\xd8\x3d\xde\x00", 8), &problem),
             QStringLiteral("ä\U0001F600"));
    // `problem` still held the text of the failed call before, so a successful call has to clear
    // it.
    QCOMPARE(problem, QString());
    // With the low byte first, 3D D8 is the first half of a pair with no second half after it. It
    // starts at byte 3, right behind the two bytes of the mark.
    QCOMPARE(decodeSpreadsheetText(QByteArray("\xff\xfe\x3d\xd8", 4), &problem), QString());
    QCOMPARE(problem, QStringLiteral("die Datei beginnt mit der Kennung für UTF-16, ist aber kein "
                                     "gültiges UTF-16 (Byte 3)"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The included moc file is
// required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSeriesTable)
#include "tst_seriestable.moc"
