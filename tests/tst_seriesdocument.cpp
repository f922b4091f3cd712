/*
 * Exercises the document that holds a logger series, the table model on top of it, and the status
 * text and protocol row derived from a card write. Most tests are table driven: fill() sets up
 * three known rows, apply() runs steps written as short strings, and the result is compared as
 * text, either the rows' state or the log of signals sent. fill() has to come before
 * recordSignals(), the spies and the model, so that only the steps under test are recorded. Each
 * test builds its own document, so no state passes from one data row to the next.
 */
#include "coretestsupport.h"
#include "series/seriescsv.h"
#include "series/seriesdocument.h"
#include "series/seriesmodel.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QSignalSpy>

namespace {

const QString BathReason = QStringLiteral("min. Temp. auf 5 gesetzt");
// This text has no date and no check, so the document treats it as a plain report and not as a
// write that can be matched against the row. statusFromFile relies on that: the text comes back
// unchanged after a trip through the file.
const QString Written = QStringLiteral("geschrieben 09:30");
// The 42 seconds are there on purpose: the expected status texts read 13:05, so they hold only if
// the time is cut to minutes.
const QDateTime WrittenAt(QDate(2026, 12, 18), QTime(13, 5, 42));
const QDateTime CardStart(QDate(2026, 12, 18), QTime(9, 30));

// Fields other than name and place keep the LoggerSettings defaults, and the expected values below
// depend on them: a minimum of 5, a maximum of 25 and an interval of 0:30:00. Changing a default
// means changing those tables too.
LoggerSettings named(const QString &name, const QString &place = QString())
{
    LoggerSettings row;
    row.name = name;
    row.place = place;
    return row;
}

// Three rows: the second with a correction from opening, the third with a
// card written, so each row's own state shows whether it travels with it.
void fill(SeriesDocument &document)
{
    // The corrections list may be shorter than the list of rows: it has two entries for three rows
    // here, so C ends up with none. The entries go by position, hence the empty one for A.
    document.replaceAll(
        {named(QStringLiteral("A"), QStringLiteral("Keller")),
         named(QStringLiteral("B"), QStringLiteral("Bad")),
         named(QStringLiteral("C"), QStringLiteral("Dach"))},
        {SeriesCorrections(), SeriesCorrections{{SeriesColumn::MinTemp, BathReason}}}, QString());
    // A report set this way does not count as an edit, so the document still is unmodified when
    // fill() returns. modifiedFollowsSavedRows checks that before its first step.
    document.setStatus(2, Written);
}

SeriesColumn columnNamed(const QString &name)
{
    static const QHash<QString, SeriesColumn> columns{
        {QStringLiteral("name"), SeriesColumn::Name},
        {QStringLiteral("place"), SeriesColumn::Place},
        {QStringLiteral("min"), SeriesColumn::MinTemp},
        {QStringLiteral("max"), SeriesColumn::MaxTemp}};
    // A name that is not in the table falls back to the status column instead of failing, so a new
    // column used in a "set" step needs its entry above.
    return columns.value(name, SeriesColumn::Status);
}

// One step as the table rows below write it: "insert 1 X", "insert 0 X Y",
// "remove 1", "move 0 2", "set 0 place Nord", "status 0 fehlgeschlagen",
// "save /h/Haus.csv", "replace".
void apply(SeriesDocument &document, const QString &step)
{
    // The step is split at each single space, so a value cannot contain one: "set 0 place Nord
    // Ost" would pass on only "Nord". A verb with too few words runs past the end of the list.
    const QStringList word = step.split(QLatin1Char(' '));
    const QString &verb = word.at(0);
    if (verb == QLatin1String("insert")) {
        QVector<LoggerSettings> rows;
        // The names start at the third word, so "insert 0 X Y" gives two rows that go in together
        // at row 0, with one pair of signals.
        for (const QString &name : word.mid(2))
            rows.append(named(name));
        document.insertRows(word.at(1).toInt(), rows);
    } else if (verb == QLatin1String("remove")) {
        document.removeRow(word.at(1).toInt());
    } else if (verb == QLatin1String("move")) {
        document.moveRow(word.at(1).toInt(), word.at(2).toInt());
    } else if (verb == QLatin1String("set")) {
        QString error;
        // The result and the error text are dropped because a refused edit is a valid step. The
        // callers see the refusal in the rows, in the signals or in the modified state.
        document.setCell(word.at(1).toInt(), columnNamed(word.at(2)), word.at(3), &error);
    } else if (verb == QLatin1String("status")) {
        document.setStatus(word.at(1).toInt(), word.at(2));
    } else if (verb == QLatin1String("write")) {
        // The two times are fixed so that the tables can spell out the resulting status text. The
        // step itself names only the row.
        document.setWritten(word.at(1).toInt(), WrittenAt, CardStart);
    } else if (verb == QLatin1String("save")) {
        document.markSaved(word.at(1));
    } else if (verb == QLatin1String("replace")) {
        document.replaceAll({named(QStringLiteral("R"))}, {}, QStringLiteral("/h/Haus.csv"));
    } else {
        // QFAIL returns from this helper only. The test is marked as failed, but its function goes
        // on after the call to apply().
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Works as a compact picture of the row order because the names used are single letters: moving A
// behind B turns "ABC" into "BAC".
QString names(const SeriesDocument &document)
{
    QString text;
    for (int row = 0; row < document.rowCount(); ++row)
        text += document.row(row).settings.name;
    return text;
}

// Each row's name, "*" when it holds a correction, ":" and its status.
QStringList summary(const SeriesDocument &document)
{
    QStringList rows;
    for (int row = 0; row < document.rowCount(); ++row) {
        const SeriesRow &line = document.row(row);
        rows << line.settings.name +
                    (line.corrections.isEmpty() ? QString() : QStringLiteral("*")) +
                    (line.status.isEmpty() ? QString() : QLatin1Char(':') + line.status);
    }
    return rows;
}

// Every signal with the rows' names as they stand when it arrives, so one
// sent after the change it announces shows.
QStringList *recordSignals(SeriesDocument &document)
{
    // The log lives on the heap because the lambdas go on writing to it after this function has
    // returned. It is deleted when the document is destroyed, so the returned pointer must not be
    // used beyond the document's life, and callers must not delete it.
    auto *log = new QStringList;
    QObject::connect(&document, &QObject::destroyed, [log] { delete log; });
    // Builds one handler for each signal that carries two row numbers. The text is kept as a bare
    // pointer, which works because the callers pass string literals. The numbers are a first and
    // last row for inserts and removals, but a source and target row for moves.
    const auto range = [&document, log](const char *what) {
        return [&document, log, what](int a, int b) {
            *log << QStringLiteral("%1 %2 %3 @").arg(QLatin1String(what)).arg(a).arg(b) +
                        names(document);
        };
    };
    // Both halves of each pair are logged because a Qt model has to announce a change before the
    // rows differ and close it afterwards. For "insert 1 X" the log must read "@ABC" in the first
    // entry and "@AXBC" in the second.
    QObject::connect(&document, &SeriesDocument::rowsAboutToBeInserted, range("aboutToInsert"));
    QObject::connect(&document, &SeriesDocument::rowsInserted, range("inserted"));
    QObject::connect(&document, &SeriesDocument::rowsAboutToBeRemoved, range("aboutToRemove"));
    QObject::connect(&document, &SeriesDocument::rowsRemoved, range("removed"));
    QObject::connect(&document, &SeriesDocument::rowAboutToBeMoved, range("aboutToMove"));
    QObject::connect(&document, &SeriesDocument::rowMoved, range("moved"));
    QObject::connect(&document, &SeriesDocument::aboutToBeReplaced, [&document, log] {
        *log << QStringLiteral("aboutToReplace @") + names(document);
    });
    QObject::connect(&document, &SeriesDocument::replaced,
                     [&document, log] { *log << QStringLiteral("replaced @") + names(document); });
    QObject::connect(&document, &SeriesDocument::rowChanged,
                     [log](int row) { *log << QStringLiteral("changed %1").arg(row); });
    // The column is logged as its enum number, so the tables hold 1 for the place and 3 for the
    // minimum temperature. Inserting a column before these shifts the expected texts. An empty
    // error text is what marks an edit as taken.
    QObject::connect(&document, &SeriesDocument::cellEdited,
                     [log](int row, SeriesColumn column, const QString &error) {
                         *log << QStringLiteral("edited %1 %2 %3")
                                     .arg(row)
                                     .arg(int(column))
                                     .arg(error.isEmpty() ? QStringLiteral("taken")
                                                          : QStringLiteral("refused"));
                     });
    QObject::connect(&document, &SeriesDocument::modifiedChanged, [log](bool modified) {
        *log << (modified ? QStringLiteral("modified") : QStringLiteral("unmodified"));
    });
    QObject::connect(&document, &SeriesDocument::filePathChanged,
                     [log](const QString &path) { *log << QStringLiteral("file ") + path; });
    return log;
}

// Turns the corrections into plain strings, in their order, so that two lists can be compared and
// a mismatch printed by QCOMPARE.
QStringList reasons(const SeriesCorrections &corrections)
{
    QStringList texts;
    for (const SeriesCorrection &correction : corrections)
        texts << seriesColumnTitle(correction.column) + QStringLiteral(": ") + correction.reason;
    return texts;
}

} // namespace

class TestSeriesDocument : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a test with its table by name alone: the slot with the suffix _data runs first,
    // then the test once for each row it added. Both names must change together, or the QFETCH
    // calls find no data.
    void operations_data();
    void operations();
    void editHeldToRules_data();
    void editHeldToRules();
    void modifiedFollowsSavedRows_data();
    void modifiedFollowsSavedRows();
    void modelColumns_data();
    void modelColumns();
    void modelEdits();
    void modelFollowsDocument_data();
    void modelFollowsDocument();
    void crc32_data();
    void crc32();
    void writeFollowsValues_data();
    void writeFollowsValues();
    void protocolRow_data();
    void protocolRow();
    void statusFromFile_data();
    void statusFromFile();
    void passRowKeepsItsValues();
};

void TestSeriesDocument::operations_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("sent");
    const QStringList none;
    // The modified signal comes after the pair of row signals, so a listener that reacts to it
    // already finds the new rows. The same order holds for the removals and moves below.
    QTest::newRow("insert in the middle")
        << "insert 1 X" << QStringList{"A", "X", "B*", "C:" + Written}
        << QStringList{"aboutToInsert 1 1 @ABC", "inserted 1 1 @AXBC", "modified"};
    QTest::newRow("append") << "insert 3 X" << QStringList{"A", "B*", "C:" + Written, "X"}
                            << QStringList{"aboutToInsert 3 3 @ABC", "inserted 3 3 @ABCX",
                                           "modified"};
    QTest::newRow("two at the front")
        << "insert 0 X Y" << QStringList{"X", "Y", "A", "B*", "C:" + Written}
        << QStringList{"aboutToInsert 0 1 @ABC", "inserted 0 1 @XYABC", "modified"};
    // With three rows, 3 is the highest row an insert accepts, and it means append. At 4 nothing
    // happens at all: no row, no signal and no modified state.
    QTest::newRow("insert beyond the end")
        << "insert 4 X" << QStringList{"A", "B*", "C:" + Written} << none;
    QTest::newRow("remove the corrected row")
        << "remove 1" << QStringList{"A", "C:" + Written}
        << QStringList{"aboutToRemove 1 1 @ABC", "removed 1 1 @AC", "modified"};
    QTest::newRow("remove the last row")
        << "remove 2" << QStringList{"A", "B*"}
        << QStringList{"aboutToRemove 2 2 @ABC", "removed 2 2 @AB", "modified"};
    QTest::newRow("remove beyond the end")
        << "remove 3" << QStringList{"A", "B*", "C:" + Written} << none;
    QTest::newRow("remove before the start")
        << "remove -1" << QStringList{"A", "B*", "C:" + Written} << none;
    // The second number is the row's final position, not a gap between rows. "move 0 1" takes A
    // from 0 to 1 and gives B, A, C. That is why "move 2 3" below is refused: with three rows the
    // last position is 2.
    QTest::newRow("move down one")
        << "move 0 1" << QStringList{"B*", "A", "C:" + Written}
        << QStringList{"aboutToMove 0 1 @ABC", "moved 0 1 @BAC", "modified"};
    QTest::newRow("move up two") << "move 2 0" << QStringList{"C:" + Written, "A", "B*"}
                                 << QStringList{"aboutToMove 2 0 @ABC", "moved 2 0 @CAB",
                                                "modified"};
    QTest::newRow("move onto itself")
        << "move 1 1" << QStringList{"A", "B*", "C:" + Written} << none;
    QTest::newRow("move past the end")
        << "move 2 3" << QStringList{"A", "B*", "C:" + Written} << none;
    // The row is changed and the modified state announced before cellEdited is sent, so whoever
    // handles the edit's result sees the finished row.
    QTest::newRow("edit a cell") << "set 0 place Nord" << QStringList{"A", "B*", "C:" + Written}
                                 << QStringList{"changed 0", "modified", "edited 0 1 taken"};
    // A refused edit still sends cellEdited, with its error, but no rowChanged. An edit to a row
    // that does not exist, as in the next case, sends nothing.
    QTest::newRow("refused edit") << "set 1 min warm" << QStringList{"A", "B*", "C:" + Written}
                                  << QStringList{"edited 1 3 refused"};
    QTest::newRow("edit beyond the end")
        << "set 3 place Nord" << QStringList{"A", "B*", "C:" + Written} << none;
    QTest::newRow("status is no edit of the file")
        << "status 0 fehlgeschlagen" << QStringList{"A:fehlgeschlagen", "B*", "C:" + Written}
        << QStringList{"changed 0"};
    // No modified signal is expected, since the document was unmodified before the replacement and
    // is so after it. The new path is announced last, when the new rows are in place.
    QTest::newRow("replace") << "replace" << QStringList{"R"}
                             << QStringList{"aboutToReplace @ABC", "replaced @R",
                                            "file /h/Haus.csv"};
    QTest::newRow("saved under a name")
        << "save /h/Haus.csv" << QStringList{"A", "B*", "C:" + Written}
        << QStringList{"file /h/Haus.csv"};
}

void TestSeriesDocument::operations()
{
    QFETCH(QString, step);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, sent);
    SeriesDocument document;
    fill(document);
    const QStringList *log = recordSignals(document);
    apply(document, step);
    QCOMPARE(summary(document), rows);
    QCOMPARE(*log, sent);
}

// An edit is held to the form's rules; one the rules cannot read leaves
// the row as it was, its earlier correction included.
void TestSeriesDocument::editHeldToRules_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("minTemp"); // the cells after the edit
    QTest::addColumn<QString>("maxTemp");
    QTest::addColumn<QStringList>("corrected"); // the columns the row's corrections name
    const auto min = int(SeriesColumn::MinTemp);
    // The row starts with 5 and 25. A minimum of 30 is kept and the maximum moves to 31, one above
    // it. Only the maximum is then listed as corrected: the edited cell was taken as typed, so its
    // correction from opening is gone.
    QTest::newRow("minimum above the maximum pushes it") << min << "30" << true << ""
                                                         << "30"
                                                         << "31" << QStringList{"max. Temp."};
    // Here both cells are corrected: 99 is cut to 39, which still lies above the old maximum of
    // 25, so that one is pushed to 40. The limit on the minimum leaves room for a maximum one
    // higher.
    QTest::newRow("minimum beyond its range") << min << "99" << true << ""
                                              << "39"
                                              << "40" << QStringList{"min. Temp.", "max. Temp."};
    // The pushing goes both ways, and the cell just edited wins: a maximum of -10 stays and the
    // minimum drops from 5 to -11.
    QTest::newRow("maximum below the minimum pushes it")
        << int(SeriesColumn::MaxTemp) << "-10" << true << ""
        << "-11"
        << "-10" << QStringList{"min. Temp."};
    QTest::newRow("a valid value clears its cell's correction") << min << "6" << true << ""
                                                                << "6"
                                                                << "25" << QStringList();
    QTest::newRow("no number") << min << "warm" << false << "\u201ewarm\u201c ist keine Zahl"
                               << "5"
                               << "25" << QStringList{"min. Temp."};
    QTest::newRow("empty number") << min << " " << false << "leer, erwartet wird eine Zahl"
                                  << "5"
                                  << "25" << QStringList{"min. Temp."};
    QTest::newRow("no interval") << int(SeriesColumn::Interval) << "bald" << false
                                 << "\u201ebald\u201c ist keine Zeit h:mm:ss"
                                 << "5"
                                 << "25" << QStringList{"min. Temp."};
}

void TestSeriesDocument::editHeldToRules()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, error);
    QFETCH(QString, minTemp);
    QFETCH(QString, maxTemp);
    QFETCH(QStringList, corrected);
    SeriesDocument document;
    fill(document);
    // This has to be a copy: the row is compared with it after setCell() has run, and a reference
    // could show the changed values on both sides.
    const SeriesRow before = document.row(1);
    QSignalSpy changed(&document, &SeriesDocument::rowChanged);
    QStringList edited; // the errors it sent
    connect(&document, &SeriesDocument::cellEdited, this,
            [&edited](int, SeriesColumn, const QString &sent) { edited << sent; });

    // The error text starts out filled so that a taken edit has to clear it. Otherwise a message
    // from an earlier call could stay visible after a good edit.
    QString why = QStringLiteral("stale");
    QCOMPARE(document.setCell(1, SeriesColumn(column), text, &why), taken);
    QCOMPARE(why, error);
    const SeriesRow &after = document.row(1);
    QCOMPARE(seriesCellText(after.settings, SeriesColumn::MinTemp), minTemp);
    QCOMPARE(seriesCellText(after.settings, SeriesColumn::MaxTemp), maxTemp);
    QStringList named;
    for (const SeriesCorrection &correction : after.corrections)
        named << seriesColumnTitle(correction.column);
    QCOMPARE(named, corrected);
    // One cellEdited is expected for either outcome, carrying the same text that setCell() hands
    // back, which is empty when the edit was taken.
    QCOMPARE(edited, QStringList{error});
    QCOMPARE(changed.size(), taken ? 1 : 0);
    // The reasons are compared as well as the values, since a refused edit that dropped the row's
    // old correction would leave the settings equal and go unnoticed.
    if (!taken) {
        QVERIFY(after.settings == before.settings);
        QCOMPARE(reasons(after.corrections), reasons(before.corrections));
    }
    // What the tool tip shows is the last correction of its column.
    for (const SeriesCorrection &correction : after.corrections)
        QCOMPARE(document.correctionReason(1, correction.column), correction.reason);
}

// The rows are compared with the file as last opened or saved: editing back
// is no change, and the status the pass writes is none either.
void TestSeriesDocument::modifiedFollowsSavedRows_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("modified"); // after each step: 'm' modified, '-' not
    QTest::newRow("edited and back")
        << QStringList{"set 0 place Nord", "set 0 place Keller"} << "m-";
    // Saving moves the point of comparison. After the save the file holds "Nord", so going back to
    // "Keller", the value the document was opened with, is a change: "m-m".
    QTest::newRow("saved, then back to the old value")
        << QStringList{"set 0 place Nord", "save /h/Haus.csv", "set 0 place Keller"} << "m-m";
    // The comparison is on the value and not on the typed text: "5,0" is read as 5, which row A
    // already has.
    QTest::newRow("a value the rules turn into the same") << QStringList{"set 0 min 5,0"} << "-";
    QTest::newRow("refused") << QStringList{"set 0 min warm"} << "-";
    QTest::newRow("status") << QStringList{"status 0 geschrieben"} << "-";
    QTest::newRow("inserted and removed") << QStringList{"insert 1 X", "remove 1"} << "m-";
    QTest::newRow("moved and back") << QStringList{"move 0 2", "move 2 0"} << "m-";
    QTest::newRow("replaced after edits") << QStringList{"set 0 place Nord", "replace"} << "m-";
}

void TestSeriesDocument::modifiedFollowsSavedRows()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, modified);
    SeriesDocument document;
    fill(document);
    QVERIFY(!document.isModified());
    QSignalSpy spy(&document, &SeriesDocument::modifiedChanged);
    QString seen;
    QList<bool> flips;
    bool last = false;
    for (const QString &step : steps) {
        apply(document, step);
        seen += document.isModified() ? QLatin1Char('m') : QLatin1Char('-');
        // Collects the changes of state as seen from outside, one at most for each step. For "m-m"
        // that gives true, false, true, and the signal must have been sent with just these values.
        // A step that switched the state on and off again would send more signals than flips.
        if (document.isModified() != last)
            flips << document.isModified();
        last = document.isModified();
    }
    QCOMPARE(seen, modified);
    // Announced once per flip, never when it stays.
    QCOMPARE(spy.size(), flips.size());
    for (int index = 0; index < spy.size(); ++index)
        QCOMPARE(spy.at(index).at(0).toBool(), flips.at(index));
}

void TestSeriesDocument::modelColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("right");
    QTest::newRow("name") << int(SeriesColumn::Name) << "Ger\u00e4tename" << true << false;
    QTest::newRow("place") << int(SeriesColumn::Place) << "Standort" << true << false;
    QTest::newRow("interval") << int(SeriesColumn::Interval) << "Intervall" << true << true;
    QTest::newRow("min. temp.") << int(SeriesColumn::MinTemp) << "min. Temp." << true << true;
    QTest::newRow("hyst. humid.") << int(SeriesColumn::HystHumid) << "Hyst. Feuchte" << true
                                  << true;
    QTest::newRow("status") << int(SeriesColumn::Status) << "Status" << false << false;
}

void TestSeriesDocument::modelColumns()
{
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(bool, editable);
    QFETCH(bool, right);
    SeriesDocument document;
    fill(document);
    SeriesModel model(&document);
    QCOMPARE(model.columnCount(), SeriesColumnCount);
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), title);
    // Row headers count from one, so section 1 shows "2".
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, column);
        QCOMPARE(bool(model.flags(index) & Qt::ItemIsEditable), editable);
        const QVariant alignment = model.data(index, Qt::TextAlignmentRole);
        // Text columns must return no alignment at all, which leaves the view's default in force.
        // Only the columns with figures set one.
        QCOMPARE(alignment.isValid(), right);
        if (right)
            QCOMPARE(alignment.toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
}

// Cells, status and tool tips as the document holds them; edits go to the
// document, and an editor closed on its own text changes nothing.
void TestSeriesDocument::modelEdits()
{
    SeriesDocument document;
    fill(document);
    SeriesModel model(&document);
    // The tester watches the model's signals from here on and reports a broken model rule as a
    // failure of this test. It has to exist before the first edit to see it.
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 this);
    const auto at = [&model](int row, SeriesColumn column) {
        return model.index(row, int(column));
    };
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(at(1, SeriesColumn::Place).data().toString(), QStringLiteral("Bad"));
    QCOMPARE(at(1, SeriesColumn::MinTemp).data(Qt::EditRole).toString(), QStringLiteral("5"));
    QCOMPARE(at(2, SeriesColumn::Status).data().toString(), Written);
    QCOMPARE(at(1, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString(), BathReason);
    QCOMPARE(at(1, SeriesColumn::MaxTemp).data(Qt::ToolTipRole).toString(), QString());
    QCOMPARE(at(0, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString(), QString());

    // Setting the text the cell already shows counts as success but must not reach the row as an
    // edit. A valid edit clears the cell's correction, as "6" does in editHeldToRules, so the user
    // would lose the reason in the tool tip just by opening and closing the editor.
    QVERIFY(model.setData(at(1, SeriesColumn::MinTemp), QStringLiteral("5")));
    QCOMPARE(at(1, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString(), BathReason);
    QVERIFY(!document.isModified());

    QVERIFY(!model.setData(at(2, SeriesColumn::Status), QStringLiteral("frei")));
    QCOMPARE(at(2, SeriesColumn::Status).data().toString(), Written);
    // Only the edit role writes. The value is the same as above, so the refusal here comes from
    // the role alone.
    QVERIFY(!model.setData(at(1, SeriesColumn::MinTemp), QStringLiteral("5"), Qt::ToolTipRole));

    QVERIFY(!model.setData(at(1, SeriesColumn::MinTemp), QStringLiteral("warm")));
    QCOMPARE(at(1, SeriesColumn::MinTemp).data().toString(), QStringLiteral("5"));
    QCOMPARE(at(1, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString(), BathReason);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(at(1, SeriesColumn::MinTemp), QStringLiteral("99")));
    QCOMPARE(at(1, SeriesColumn::MinTemp).data().toString(), QStringLiteral("39"));
    QCOMPARE(at(1, SeriesColumn::MaxTemp).data().toString(), QStringLiteral("40"));
    QVERIFY(!at(1, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!at(1, SeriesColumn::MaxTemp).data(Qt::ToolTipRole).toString().isEmpty());
    // One edit can change several cells: 99 becomes 39 and pushes the maximum to 40. The model
    // therefore announces the whole row in a single signal, from the name to the status, instead
    // of the edited cell.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), at(1, SeriesColumn::Name));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), at(1, SeriesColumn::Status));
    QVERIFY(document.isModified());
}

void TestSeriesDocument::modelFollowsDocument_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("names");
    QTest::newRow("insert") << "insert 1 X" << QStringList{"inserted 1 1"} << "AXBC";
    QTest::newRow("insert two at the end")
        << "insert 3 X Y" << QStringList{"inserted 3 4"} << "ABCXY";
    QTest::newRow("remove the first") << "remove 0" << QStringList{"removed 0 0"} << "BC";
    // Qt counts a move's target as the row it is placed before, in the numbering from before the
    // move, while the document counts the final position. Moving down therefore adds one: 0 to 1
    // is sent as 2, and 0 to 2 as 3. Moving up needs no shift: 2 to 1 stays 1. Without the added
    // one, Qt would take a move down by one as a move onto itself and refuse it.
    QTest::newRow("move down one") << "move 0 1" << QStringList{"moved 0 0 2"} << "BAC";
    QTest::newRow("move down two") << "move 0 2" << QStringList{"moved 0 0 3"} << "BCA";
    QTest::newRow("move up one") << "move 2 1" << QStringList{"moved 2 2 1"} << "ACB";
    QTest::newRow("refused move") << "move 2 3" << QStringList() << "ABC";
    QTest::newRow("replace") << "replace" << QStringList{"reset"} << "R";
    // The last number, 10, is the index of the status column, so the range covers the full row. It
    // grows with each column added.
    QTest::newRow("edit") << "set 2 name Z" << QStringList{"changed 2 0 2 10"} << "ABZ";
    QTest::newRow("status") << "status 0 x" << QStringList{"changed 0 0 0 10"} << "ABC";
}

void TestSeriesDocument::modelFollowsDocument()
{
    QFETCH(QString, step);
    QFETCH(QStringList, sent);
    // This local hides the helper names() in the rest of the function, so the shown order is put
    // together by hand below. That also reads it through the model and not from the document.
    QFETCH(QString, names);
    SeriesDocument document;
    fill(document);
    SeriesModel model(&document);
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 this);
    QStringList log;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&log](const QModelIndex &, int first, int last) {
                log << QStringLiteral("inserted %1 %2").arg(first).arg(last);
            });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&log](const QModelIndex &, int first, int last) {
                log << QStringLiteral("removed %1 %2").arg(first).arg(last);
            });
    connect(&model, &QAbstractItemModel::rowsMoved, this,
            [&log](const QModelIndex &, int first, int last, const QModelIndex &, int before) {
                log << QStringLiteral("moved %1 %2 %3").arg(first).arg(last).arg(before);
            });
    connect(&model, &QAbstractItemModel::modelReset, this, [&log] { log << "reset"; });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&log](const QModelIndex &from, const QModelIndex &to) {
                log << QStringLiteral("changed %1 %2 %3 %4")
                           .arg(from.row())
                           .arg(from.column())
                           .arg(to.row())
                           .arg(to.column());
            });
    apply(document, step);
    QCOMPARE(log, sent);
    QString shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown += model.index(row, 0).data().toString();
    QCOMPARE(shown, names);
}

void TestSeriesDocument::crc32_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("check"); // as zlib's crc32 gives it
    QTest::newRow("empty") << QByteArray() << 0u;
    QTest::newRow("one byte") << QByteArray("a") << 0xe8b7be43u;
    QTest::newRow("check value") << QByteArray("123456789") << 0xcbf43926u;
    // These are the ten values of a row in column order, without the status, joined by semicolons
    // and with a decimal comma. The umlaut takes two bytes in UTF-8, so a check made over another
    // encoding gives a different number.
    QTest::newRow("a row's values, UTF-8")
        << QStringLiteral("K\u00fcche;EG;0:30:00;5;25;45;55;-5;1,0;0,7").toUtf8() << 0x0a5522f6u;
}

void TestSeriesDocument::crc32()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, check);
    QCOMPARE(uint(crc32Of(bytes)), check);
    // Only the sample that is a whole row has a semicolon. It ties seriesRowCheck() to that exact
    // text: a changed default, number format or column order alters the check, and writes recorded
    // in existing files would no longer match their rows.
    if (bytes.contains(';'))
        QCOMPARE(uint(seriesRowCheck(named(QStringLiteral("K\u00fcche"), QStringLiteral("EG")))),
                 check);
}

// A good write holds while the row's values are the ones written; the
// file's status cell keeps the write, with the check of the values written.
void TestSeriesDocument::writeFollowsValues_data()
{
    const QString written =
        QStringLiteral("geschrieben 18.12.2026 13:05 (Start 18.12.2026 09:30, #%1)");
    // The check is printed as eight lower-case hex digits, padded with zeros. The number is
    // formatted on its own first, because the outer text takes it as a ready string. It is taken
    // from the values at the time of the write, with "Keller" as the place.
    const QString ofKeller = written.arg(QStringLiteral("%1").arg(
        seriesRowCheck(named(QStringLiteral("A"), QStringLiteral("Keller"))), 8, 16,
        QLatin1Char('0')));
    const QString changed = QStringLiteral("ge\u00e4ndert \u2013 neu schreiben");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<bool>("isWritten");
    QTest::addColumn<bool>("modified");
    QTest::newRow("written") << QStringList{"write 0"} << ofKeller << ofKeller << true << true;
    // What is shown and what is saved differ here. The table asks for a new write, while the file
    // keeps the old one with the check of the old values, so that the mismatch can be found again
    // when the file is opened.
    QTest::newRow("edited after the write")
        << QStringList{"write 0", "set 0 place Nord"} << changed << ofKeller << false << true;
    QTest::newRow("edited back to the values written")
        << QStringList{"write 0", "set 0 place Nord", "set 0 place Keller"} << ofKeller << ofKeller
        << true << true;
    QTest::newRow("another row edited")
        << QStringList{"write 0", "set 1 place Nord"} << ofKeller << ofKeller << true << true;
    QTest::newRow("written, saved")
        << QStringList{"write 0", "save /h/Haus.csv"} << ofKeller << ofKeller << true << false;
    // Unlike a report on a row that was never written, this one modifies the document: it replaces
    // a write that the saved file still records.
    QTest::newRow("failed after the write")
        << QStringList{"write 0", "save /h/Haus.csv", "status 0 voll"} << "voll"
        << "voll" << false << true;
    QTest::newRow("moved with its row")
        << QStringList{"write 0", "move 0 2", "move 2 0"} << ofKeller << ofKeller << true << true;
}

void TestSeriesDocument::writeFollowsValues()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, inFile);
    QFETCH(bool, isWritten);
    QFETCH(bool, modified);
    SeriesDocument document;
    fill(document);
    SeriesModel model(&document);
    for (const QString &step : steps)
        apply(document, step);
    QCOMPARE(document.statusText(0), shown);
    QCOMPARE(model.index(0, int(SeriesColumn::Status)).data().toString(), shown);
    // value() gives an empty text if the list were too short, so a missing entry shows up as a
    // failed comparison and not as a crash.
    QCOMPARE(document.statusTexts().value(0), inFile);
    QCOMPARE(document.isWritten(0), isWritten);
    QVERIFY(!document.isWritten(1));
    QCOMPARE(document.isModified(), modified);
}

// The status cell as the file holds it, read back: a write whose check
// matches the row is one, any other text only a report.
void TestSeriesDocument::statusFromFile_data()
{
    QTest::addColumn<QStringList>("steps"); // before saving; "" for none
    QTest::addColumn<QString>("cell");      // replaces the saved status cell unless empty
    QTest::addColumn<QString>("shown");     // "%1": the saved status cell
    QTest::addColumn<bool>("isWritten");
    const QString changed = QStringLiteral("ge\u00e4ndert \u2013 neu schreiben");
    QTest::newRow("written") << QStringList{"write 0"} << QString() << "%1" << true;
    QTest::newRow("written, then edited")
        << QStringList{"write 0", "set 0 place Nord"} << QString() << changed << false;
    // The text has the form of a write, but its check is not that of row A with "Keller", so the
    // row asks to be written again.
    QTest::newRow("check of other values")
        << QStringList() << "geschrieben 18.12.2026 13:05 (Start 18.12.2026 09:30, #1a2b3c4d)"
        << changed << false;
    QTest::newRow("time only, as written before") << QStringList() << "geschrieben 10:42"
                                                  << "geschrieben 10:42" << false;
    // The form is matched strictly: the check must be in lower case and, in the next case, the
    // date must exist in the calendar. A text that misses either is kept and shown word for word,
    // not taken as a write with changed values.
    QTest::newRow("check in capitals")
        << QStringList() << "geschrieben 18.12.2026 13:05 (Start 18.12.2026 09:30, #1A2B3C4D)"
        << "geschrieben 18.12.2026 13:05 (Start 18.12.2026 09:30, #1A2B3C4D)" << false;
    QTest::newRow("no such day")
        << QStringList() << "geschrieben 31.02.2026 13:05 (Start 18.12.2026 09:30, #1a2b3c4d)"
        << "geschrieben 31.02.2026 13:05 (Start 18.12.2026 09:30, #1a2b3c4d)" << false;
    QTest::newRow("failure") << QStringList() << "Karte voll"
                             << "Karte voll" << false;
}

void TestSeriesDocument::statusFromFile()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    QFETCH(bool, isWritten);
    SeriesDocument before;
    fill(before);
    for (const QString &step : steps)
        apply(before, step);
    QStringList status = before.statusTexts();
    if (!cell.isEmpty())
        status[0] = cell;
    // The real writer and reader are used, so the test covers the whole path: status texts to the
    // file, back from it, and into a second document that knows nothing of the first.
    const SeriesFile read = readSeriesCsv(writeSeriesCsv(before.settings(), status),
                                          QStringLiteral("Haus.csv"), LoggerSettings());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.status, status);

    SeriesDocument after;
    after.replaceAll(read.rows, read.corrections, QStringLiteral("/h/Haus.csv"), read.status);
    // Only the texts with a "%1" take the saved cell. The others have no place for it and stay as
    // they are.
    QCOMPARE(after.statusText(0), shown.arg(status.at(0)));
    QCOMPARE(after.isWritten(0), isWritten);
    // Even a row shown as changed must give back its original cell. Otherwise opening and saving a
    // file would lose the record of what is on the card.
    QCOMPARE(after.statusTexts(), status);
    QCOMPARE(after.statusText(2), Written);
    QVERIFY(!after.isModified());
}

// The row the pass waits for keeps the values it will write; the others
// take edits.
void TestSeriesDocument::passRowKeepsItsValues()
{
    SeriesDocument document;
    fill(document);
    SeriesModel model(&document);
    document.setPassRow(1);
    QVERIFY(!(model.flags(model.index(1, int(SeriesColumn::Place))) & Qt::ItemIsEditable));
    // The model refuses the edit, and so does the document when called directly, so code that
    // bypasses the table cannot change the values either.
    QVERIFY(!model.setData(model.index(1, int(SeriesColumn::Place)), QStringLiteral("Nord")));
    QString error;
    QVERIFY(!document.setCell(1, SeriesColumn::Place, QStringLiteral("Nord"), &error));
    QCOMPARE(document.row(1).settings.place, QStringLiteral("Bad"));
    QVERIFY(model.setData(model.index(0, int(SeriesColumn::Place)), QStringLiteral("Nord")));
    QCOMPARE(document.row(0).settings.place, QStringLiteral("Nord"));
    // -1 stands for no row and releases the lock. The same edit that was refused before now goes
    // through.
    document.setPassRow(-1);
    QVERIFY(model.setData(model.index(1, int(SeriesColumn::Place)), QStringLiteral("Nord")));
    QCOMPARE(document.row(1).settings.place, QStringLiteral("Nord"));
}

// The protocol prints what the card holds: the start that went onto it for
// a row written with its values, no start once the values changed.
void TestSeriesDocument::protocolRow_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("edits"); // names typed after the write
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasStart");
    // The protocol has its own wording, separate from the status column: it leaves the start and
    // the check out of the text and carries the start in a field of its own.
    QTest::newRow("not written") << false << QStringList() << int(Report::RowState::NotWritten)
                                 << "nicht geschrieben" << false;
    QTest::newRow("written") << true << QStringList() << int(Report::RowState::Written)
                             << "geschrieben 18.12.2026 13:05" << true;
    QTest::newRow("edited after") << true << QStringList{"Flur"} << int(Report::RowState::Changed)
                                  << "geändert – nicht neu geschrieben" << false;
    // The state is derived from the current values and not from the fact that an edit took place.
    // Typing "Flur" and then "Keller" again brings back both the write and its start.
    QTest::newRow("edited back") << true << QStringList{"Flur", "Keller"}
                                 << int(Report::RowState::Written) << "geschrieben 18.12.2026 13:05"
                                 << true;
}

void TestSeriesDocument::protocolRow()
{
    QFETCH(bool, write);
    QFETCH(QStringList, edits);
    QFETCH(int, state);
    QFETCH(QString, status);
    QFETCH(bool, hasStart);
    LoggerSettings keller;
    keller.name = QStringLiteral("Keller");
    SeriesDocument document;
    document.replaceAll({keller}, {}, QString());
    const QDateTime at(QDate(2026, 12, 18), QTime(13, 5));
    const QDateTime start(QDate(2026, 12, 20), QTime(8, 0));
    if (write)
        document.setWritten(0, at, start);
    QString error;
    for (const QString &name : edits)
        QVERIFY(document.setCell(0, SeriesColumn::Name, name, &error));
    const Report::ProtocolRow row = protocolRowOf(document.row(0));
    QCOMPARE(int(row.state), state);
    QCOMPARE(row.status, status);
    // For a row without a valid write the start must be a null date, so that the protocol cannot
    // print a start that does not belong to the values beside it.
    QCOMPARE(row.start, hasStart ? start : QDateTime());
}

// The test class is defined in this source file and uses Q_OBJECT, so the generated moc code has
// to be included here, after the class, or its slots and meta object would be missing at link
// time.
KLIMORA_CORE_TEST_MAIN(TestSeriesDocument)
#include "tst_seriesdocument.moc"
