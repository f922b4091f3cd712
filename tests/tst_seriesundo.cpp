/*
 * Checks the undo history of a series of rows and the tab-separated text by which its cells are
 * copied and pasted. The undo tests load three known rows with fill(), change them through short
 * text commands given to run(), and compare the flat strings that summary() makes of the rows. A
 * change reaches the history either from the document itself, which the stack was built on, or
 * through helpers that take both document and stack. Document and stack are local to a test
 * function, so no test depends on what another left behind.
 */
#include "coretestsupport.h"
#include "series/seriesclipboard.h"
#include "series/seriesdocument.h"
#include "series/seriesmodel.h"
#include "series/seriesundo.h"
#include "simulation/colourvision.h"

#include <QSignalSpy>

namespace {

// Temperatures are left at the LoggerSettings defaults, which is where the 5/25 in the expected
// rows comes from. A change of those defaults would alter nearly every expected summary.
LoggerSettings named(const QString &name, const QString &place = QString())
{
    LoggerSettings row;
    row.name = name;
    row.place = place;
    return row;
}

// Each row as "name/place/min/max", "*" after a marked cell, ":" and the status.
QStringList summary(const SeriesDocument &document)
{
    // Only four columns and the status are written. A wrong change to the interval or to a
    // humidity cell would not show in this text and needs a check of its own, as copiedText() has
    // for the interval.
    QStringList rows;
    for (int row = 0; row < document.rowCount(); ++row) {
        const SeriesRow &line = document.row(row);
        QStringList cells;
        for (const SeriesColumn column : {SeriesColumn::Name, SeriesColumn::Place,
                                          SeriesColumn::MinTemp, SeriesColumn::MaxTemp}) {
            cells << seriesCellText(line.settings, column) +
                         (document.correctionReason(row, column).isEmpty() ? QString()
                                                                           : QStringLiteral("*"));
        }
        const QString text = cells.join(QLatin1Char('/'));
        rows << text + (line.status.isEmpty() ? QString() : QLatin1Char(':') + line.status);
    }
    return rows;
}

// A command as the rows below write it.
void run(SeriesDocument &document, SeriesUndoStack &stack, const QString &command)
{
    // The split is at single blanks, so a name or place in a command cannot contain one. Only the
    // text of "paste" is joined together again.
    const QStringList word = command.split(QLatin1Char(' '));
    const QString &verb = word.at(0);
    QString error;
    if (verb == QLatin1String("insert")) {
        // The document is called without the stack here, as in the other single edits. The step
        // that follows must come from the link made when the stack was constructed with the
        // document.
        document.insertRows(word.at(1).toInt(), {named(word.at(2))});
    } else if (verb == QLatin1String("remove")) {
        document.removeRow(word.at(1).toInt());
    } else if (verb == QLatin1String("move")) {
        document.moveRow(word.at(1).toInt(), word.at(2).toInt());
    } else if (verb == QLatin1String("min")) {
        // The error text is not looked at. A refused value shows in the caller's comparison
        // instead, because the cell keeps what it held.
        document.setCell(word.at(1).toInt(), SeriesColumn::MinTemp, word.at(2), &error);
    } else if (verb == QLatin1String("place")) {
        document.setCell(word.at(1).toInt(), SeriesColumn::Place, word.at(2), &error);
    } else if (verb == QLatin1String("two")) {
        // Two rows removed as one step, the later first.
        SeriesUndoStep step(&stack, QStringLiteral("2 Zeilen entfernen"));
        // Going from the end keeps the indexes valid: with row 0 removed first, C would move from
        // 2 to 1 and index 2 would no longer name a row. The step object lives to the end of this
        // branch, so both removals fall within its scope.
        document.removeRow(2);
        document.removeRow(0);
    } else if (verb == QLatin1String("unmark")) {
        SeriesUndoStep step(&stack, QStringLiteral("Markierungen entfernen"));
        document.clearCorrections();
    } else if (verb == QLatin1String("column")) {
        // The last argument is the step's text and is not derived from the column: the cells
        // written are minimum temperatures of rows 0 and 2, yet the undo text is expected to be
        // exactly the one handed over.
        setSeriesColumn(document, stack, {0, 2}, SeriesColumn::MinTemp, word.at(1),
                        QStringLiteral("max. Feuchte"));
    } else if (verb == QLatin1String("paste")) {
        // Words 1 and 2 are the first row and column; everything from word 3 on is the text, its
        // blanks restored. A tab is written as backslash and t in the command and turned into a
        // real one here, while line breaks are already real in the string.
        pasteSeriesText(
            document, stack, word.at(1).toInt(), SeriesColumn(word.at(2).toInt()),
            word.mid(3).join(QLatin1Char(' ')).replace(QLatin1String("\\t"), QLatin1String("\t")),
            LoggerSettings());
    } else if (verb == QLatin1String("fill")) {
        fillSeriesDown(document, stack, 0, 2, SeriesColumn::Place, SeriesColumn::MinTemp);
    } else {
        // QFAIL records the failure and returns, which is why this function must return void.
        QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
    }
}

void fill(SeriesDocument &document)
{
    // Replacing all rows is no step: undoRedo() counts one step after this and one command, and
    // passReportsStay() expects an empty history after a second call. It also leaves the document
    // unmodified, which the first undo is checked against.
    document.replaceAll({named(QStringLiteral("A"), QStringLiteral("Keller")),
                         named(QStringLiteral("B"), QStringLiteral("Bad")),
                         named(QStringLiteral("C"), QStringLiteral("Dach"))},
                        {}, QStringLiteral("/h/Haus.csv"));
}

} // namespace

// Qt Test calls each private slot as a test; one with a partner ending in _data runs once for each
// row the partner adds. The class has Q_OBJECT in a source file, so the .moc file has to be
// included at the end.
class TestSeriesUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoRedo_data();
    void undoRedo();
    void passReportsStay();
    void dropLastLeavesNoRedo();
    void newStepDropsRedo();
    void parse_data();
    void parse();
    void copiedText();
    void paste_data();
    void paste();
    void pasteBeyondRowLimit();
    void markedBackgroundSeen();
};

void TestSeriesUndo::undoRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("after");
    // Number of cells the rules corrected in the step, as the second argument of stepDone reports
    // it.
    QTest::addColumn<int>("corrected");
    QTest::newRow("insert") << "insert 1 X"
                            << "Zeile hinzufügen"
                            << QStringList{"A/Keller/5/25", "X//5/25", "B/Bad/5/25", "C/Dach/5/25"}
                            << 0;
    QTest::newRow("remove") << "remove 1"
                            << "Zeile entfernen" << QStringList{"A/Keller/5/25", "C/Dach/5/25"}
                            << 0;
    QTest::newRow("two removed as one step")
        << "two"
        << "2 Zeilen entfernen" << QStringList{"B/Bad/5/25"} << 0;
    QTest::newRow("move") << "move 0 2"
                          << "Zeile verschieben"
                          << QStringList{"B/Bad/5/25", "C/Dach/5/25", "A/Keller/5/25"} << 0;
    // The typed 45 is brought down to 39 and the maximum rises from 25 to 40 to stay above it.
    // Both cells differ from what was entered or held, so both are marked and the step reports 2.
    QTest::newRow("edit pushing the maximum")
        << "min 1 45"
        << "Eingabe in „min. Temp.“" << QStringList{"A/Keller/5/25", "B/Bad/39*/40*", "C/Dach/5/25"}
        << 2;
    QTest::newRow("a column for several rows")
        << "column 7"
        << "max. Feuchte" << QStringList{"A/Keller/7/25", "B/Bad/5/25", "C/Dach/7/25"} << 0;
    // Column 1 is the place, so the cells go to place, interval and minimum. The first line
    // overwrites C; the second has no row to land on and adds one, whose name stays empty because
    // the settings handed over for new rows have none. Its 99 is corrected like the 45 above,
    // giving two marks.
    QTest::newRow("paste adding a row")
        << "paste 2 1 Nord\\t0:30:00\\t12\nSüd\\t0:30:00\\t99"
        << "Einfügen" << QStringList{"A/Keller/5/25", "B/Bad/5/25", "C/Nord/12/25", "/Süd/39*/40*"}
        << 2;
    // Row 0 is the source for rows 1 and 2, from the place to the minimum. The names lie outside
    // that range and stay.
    QTest::newRow("fill down") << "fill"
                               << "Nach unten ausfüllen"
                               << QStringList{"A/Keller/5/25", "B/Keller/5/25", "C/Keller/5/25"}
                               << 0;
}

// Every kind of change is one step: undone, the rows and the modified
// flag are as before; redone, as after.
void TestSeriesUndo::undoRedo()
{
    QFETCH(QString, command);
    QFETCH(QString, step);
    QFETCH(QStringList, after);
    QFETCH(int, corrected);
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    fill(document);
    // The spy is attached after the rows are loaded, so only signals of the command under test are
    // counted.
    QSignalSpy done(&stack, &SeriesUndoStack::stepDone);
    const QStringList before = summary(document);
    run(document, stack, command);
    QCOMPARE(summary(document), after);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), step);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toInt(), corrected);
    QVERIFY(document.isModified());

    stack.undo();
    QCOMPARE(summary(document), before);
    QVERIFY(!document.isModified());
    QVERIFY(!stack.canUndo());
    QCOMPARE(stack.redoText(), step);
    stack.redo();
    QCOMPARE(summary(document), after);
    QVERIFY(document.isModified());
    // Saved here, this is the clean state both ways.
    document.markSaved(document.filePath());
    // Saving moved the clean state from before the step to after it. Undoing now leads away from
    // the saved rows, so the modified flag must be set here and cleared by the redo, the reverse
    // of the checks above.
    stack.undo();
    QVERIFY(document.isModified());
    stack.redo();
    QVERIFY(!document.isModified());
}

// The card pass's reports are no steps, and an undo of an edit leaves them.
void TestSeriesUndo::passReportsStay()
{
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    fill(document);
    run(document, stack, QStringLiteral("place 0 Nord"));
    // Set after the edit, so an undo that put back a whole copy of the row would wipe the report.
    // Only the place may return to Keller.
    document.setStatus(0, QStringLiteral("fehlgeschlagen"));
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(summary(document).first(), QStringLiteral("A/Keller/5/25:fehlgeschlagen"));
    // Removed and put back, a row keeps its report and its marks.
    run(document, stack, QStringLiteral("min 0 45"));
    run(document, stack, QStringLiteral("remove 0"));
    // Takes back the removal only; the minimum edit before it stays in force, hence 39 and 40 with
    // their marks.
    stack.undo();
    QCOMPARE(summary(document).first(), QStringLiteral("A/Keller/39*/40*:fehlgeschlagen"));
    run(document, stack, QStringLiteral("unmark"));
    // Removing the marks leaves the corrected values: 39/40 does not go back to 45 or to 5/25.
    QCOMPARE(summary(document).first(), QStringLiteral("A/Keller/39/40:fehlgeschlagen"));
    stack.undo();
    QCOMPARE(summary(document).first(), QStringLiteral("A/Keller/39*/40*:fehlgeschlagen"));
    // Another series, another history.
    fill(document);
    QCOMPARE(stack.count(), 0);
}

void TestSeriesUndo::dropLastLeavesNoRedo()
{
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    fill(document);
    run(document, stack, QStringLiteral("place 0 Nord"));
    run(document, stack, QStringLiteral("insert 3 X"));
    // The inserted fourth row is taken back as by an undo, but without a way to redo it. The place
    // edit before it becomes the next step to undo.
    stack.dropLast();
    QCOMPARE(document.rowCount(), 3);
    QVERIFY(!stack.canRedo());
    QCOMPARE(stack.undoText(), QStringLiteral("Eingabe in „Standort“"));
}

void TestSeriesUndo::newStepDropsRedo()
{
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    fill(document);
    run(document, stack, QStringLiteral("place 0 Nord"));
    run(document, stack, QStringLiteral("place 1 Ost"));
    stack.undo();
    // An edit the rules turn into what the cell holds is no step.
    run(document, stack, QStringLiteral("min 2 5,0"));
    QVERIFY(stack.canRedo());
    run(document, stack, QStringLiteral("place 2 West"));
    QVERIFY(!stack.canRedo());
    // Two steps remain, the edits of rows 0 and 2; the undone edit of row 1 went with the redo.
    QCOMPARE(stack.count(), 2);
    stack.undo();
    stack.undo();
    QCOMPARE(summary(document), (QStringList{"A/Keller/5/25", "B/Bad/5/25", "C/Dach/5/25"}));
}

void TestSeriesUndo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // cells joined with "|"
    // A line break ends a line and does not open another, so the one at the end adds no empty
    // line.
    QTest::newRow("plain, last line ended") << "a\tb\nc\td\n" << QStringList{"a|b", "c|d"};
    QTest::newRow("CRLF, last line not ended") << "a\tb\r\nc\td" << QStringList{"a|b", "c|d"};
    // The second line break ends an empty line of its own, which counts because pasted lines are
    // matched to rows by position.
    QTest::newRow("empty cells") << "\t\tx\n\n" << QStringList{"||x", ""};
    // Within a quoted cell a doubled quote stands for one, and tabs and line breaks belong to the
    // cell instead of separating cells.
    QTest::newRow("quoted tab, line break and quote") << "\"K\"\"S\"\"\"\t\"a\tb\"\t\"z1\nz2\"\n"
                                                      << QStringList{"K\"S\"|a\tb|z1\nz2"};
    QTest::newRow("a quote inside a plain cell stays") << "5\" Rohr\tx\n"
                                                       << QStringList{"5\" Rohr|x"};
}

void TestSeriesUndo::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const QVector<QStringList> parsed = parseTabText(text);
    QStringList joined;
    for (const QStringList &line : parsed)
        joined << line.join(QLatin1Char('|'));
    QCOMPARE(joined, lines);
    // Written back and read again, the cells are the same.
    QCOMPARE(parseTabText(tabText(parsed)), parsed);
}

void TestSeriesUndo::copiedText()
{
    SeriesDocument document;
    LoggerSettings row = named(QStringLiteral("Bad \"Süd\""), QStringLiteral("OG"));
    // Counted in tenths: 5 is written as "0,5".
    row.hystTemp = 5;
    document.replaceAll({row}, {}, QString());
    document.setStatus(0, QStringLiteral("fehlgeschlagen"));
    // The quotes inside the name are copied as they are, since a cell that does not begin with a
    // quote is read as plain text.
    QCOMPARE(seriesCellsText(document, {0}, SeriesColumn::Name, SeriesColumn::Interval),
             QStringLiteral("Bad \"Süd\"\tOG\t0:30:00\n"));
    const QStringList cells =
        seriesCellsText(document, {0}, SeriesColumn::Name, SeriesColumn::Status)
            .split(QLatin1Char('\t'));
    // Splitting at tabs is enough here because no cell of this row holds one. The line break stays
    // attached to the last cell, the status.
    QCOMPARE(cells.size(), SeriesColumnCount);
    QCOMPARE(cells.at(int(SeriesColumn::HystTemp)), QStringLiteral("0,5"));
    QCOMPARE(cells.last(), QStringLiteral("fehlgeschlagen\n"));
}

void TestSeriesUndo::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("header of the columns pasted into")
        << "min. Temp.\tmax. Temp.\n7\t30\n"
        << 1 << 3 << QStringList{"A/Keller/5/25", "B/Bad/7/30", "C/Dach/5/25"} << QStringList();
    // The titles belong to the first two columns, not to column 3 where the paste starts. They win
    // over the chosen cell: X and Y land in name and place of row 2.
    QTest::newRow("header from the first column, pasted from any cell")
        << "Gerätename\tStandort\nX\tY\n"
        << 2 << 3 << QStringList{"A/Keller/5/25", "B/Bad/5/25", "X/Y/5/25"} << QStringList();
    // The first line is two empty cells, not a blank to skip, so it uses up row 1 and the values
    // go to row 2. There 20,4 becomes 20 and is marked as corrected.
    QTest::newRow("empty number cells keep the value")
        << "\t\n20,4\t\n"
        << 1 << 3 << QStringList{"A/Keller/5/25", "B/Bad/5/25", "C/Dach/20*/25"} << QStringList();
    // Text in a number column does not turn the first line into a header. Each refusal leaves its
    // own cell alone while the maximum beside it is taken; the messages count rows from 1.
    QTest::newRow("refused cells listed, the rest taken")
        << "warm\t30\nkalt\t31\n"
        << 0 << 3 << QStringList{"A/Keller/5/30", "B/Bad/5/31", "C/Dach/5/25"}
        << QStringList{"Zeile 1, „min. Temp.“: „warm“ ist keine Zahl",
                       "Zeile 2, „min. Temp.“: „kalt“ ist keine Zahl"};
    // Column 9 is not part of the summary, so this row checks that the surplus cells are not
    // reported as refused and do not spill into the columns shown.
    QTest::newRow("beyond the last column dropped")
        << "1,2\tx\ty\n"
        << 0 << 9 << QStringList{"A/Keller/5/25", "B/Bad/5/25", "C/Dach/5/25"} << QStringList();
}

void TestSeriesUndo::paste()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, refused);
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    fill(document);
    const SeriesEditResult result =
        pasteSeriesText(document, stack, row, SeriesColumn(column), text, LoggerSettings());
    QCOMPARE(summary(document), rows);
    QCOMPARE(result.refused, refused);
}

// Rows cut off at the series' limit would be lost without a word: such a
// paste takes nothing and says how many rows it wanted.
void TestSeriesUndo::pasteBeyondRowLimit()
{
    SeriesDocument document;
    SeriesUndoStack stack(&document);
    LoggerSettings room;
    room.name = QStringLiteral("Raum");
    room.place = QStringLiteral("EG");
    document.insertRows(0, QVector<LoggerSettings>(MaxSeriesRows - 1, room));
    // Taken after the rows were inserted, so that insertion does not count in the comparison
    // below.
    const int steps = stack.count();
    const QString block = QStringLiteral("A\tOG\nB\tOG\nC\tOG\n");
    SeriesEditResult result = pasteSeriesText(document, stack, MaxSeriesRows - 2,
                                              SeriesColumn::Name, block, LoggerSettings());
    // Three lines starting on the last existing row need two new rows, while the limit leaves room
    // for one. The expected 2 is the number of rows to be added, not the single one too many.
    QCOMPARE(result.rowsBeyondLimit, 2);
    QCOMPARE(document.rowCount(), MaxSeriesRows - 1);
    // This row exists and could have taken the first line. Its old name shows that the paste was
    // refused as a whole.
    QCOMPARE(document.row(MaxSeriesRows - 2).settings.name, QStringLiteral("Raum"));
    QCOMPARE(stack.count(), steps);
    // One row short of the limit is still room for one more.
    result = pasteSeriesText(document, stack, MaxSeriesRows - 1, SeriesColumn::Name,
                             QStringLiteral("D\tOG\n"), LoggerSettings());
    QCOMPARE(result.rowsBeyondLimit, 0);
    QCOMPARE(document.rowCount(), MaxSeriesRows);
    QCOMPARE(document.row(MaxSeriesRows - 1).settings.name, QStringLiteral("D"));
}

// The marked cells' background is told from the table's white and its
// alternate rows with every kind of colour vision, and black reads on it.
void TestSeriesUndo::markedBackgroundSeen()
{
    const QColor marked = SeriesModel::correctedBackground();
    const Rgb mark{marked.red(), marked.green(), marked.blue()};
    // The two greys are written out here and not read from the table, so they must be kept in step
    // with its real row colours.
    for (const Rgb &base : {Rgb{255, 255, 255}, Rgb{245, 245, 245}}) {
        for (const ColourVision vision : {ColourVision::Normal, ColourVision::Protanopia,
                                          ColourVision::Deuteranopia, ColourVision::Tritanopia})
            QVERIFY2(colourDifference(mark, base, vision) >= VerdictMinimumDifference,
                     qPrintable(QString::number(colourDifference(mark, base, vision))));
    }
    QVERIFY(contrastRatio(mark, Rgb{0, 0, 0}) >= 7.0);
}

KLIMORA_CORE_TEST_MAIN(TestSeriesUndo)
#include "tst_seriesundo.moc"
