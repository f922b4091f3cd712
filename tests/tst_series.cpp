/*
 * Drives the series window, a table with one row of logger settings per device, through a real
 * main window: opening, editing and saving CSV files, writing one SD card per row, and producing
 * the protocol and project files. init() builds the windows anew for each test and data row, with
 * one table row taken from the main form, and cleanup() deletes them. The tests act through
 * widgets found by object name, through keys or through the model, then read back cell texts,
 * status line, pass labels and files on disk. Tests that insert cards make a FakeCards before
 * starting the pass and then wait with the QTRY macros, because the pass looks for cards on its
 * own thread. Answers to dialogs and questions are queued before the action that raises them,
 * since that action does not return until the box is closed.
 */
#include "app/mainwindow.h"
#include "fakecards.h"
#include "modaldialogs.h"
#include "params/filewrite.h"
#include "params/parameterfile.h"
#include "params/presets.h"
#include "params/recordvalues.h"
#include "questions.h"
#include "series/cardpass.h"
#include "series/seriesclass.h"
#include "series/seriescsv.h"
#include "series/seriesmodel.h"
#include "series/seriesundo.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cerrno>

#include <sys/mount.h>

namespace {

// An unreadable or absent file gives the text "<missing>" instead of an empty array, so that a
// comparison tells "not there" from "there but empty". The QTRY_COMPARE calls in the pass tests
// rely on this: they poll a card's file that does not exist until the pass has written it.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The checks in here leave only this helper when they fail: QtTest records the failure, but the
// calling test runs on to its next statement. The file is closed by the QFile destructor on
// return, so the bytes are flushed before the caller opens the path again.
void writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Gives the tool's standard output, or a null string when it does not start, takes longer than 30
// seconds or ends with an exit code other than 0. Callers look for expected text in the result, so
// a failed run shows up there as text not found.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The house many tests start from, as UTF-8 with a byte order mark, semicolons and CRLF line ends.
// It names four columns only, so the remaining values of each row come from the form's template.
// Expected results all over this class count on its minimum temperatures 5, 18 and -5 and on the
// row order Keller, Bad, Dachboden.
const QByteArray houseCsv = "\xef\xbb\xbfGer\xc3\xa4tename;Standort;Intervall;min. Temp.\r\n"
                            "Keller;Keller Nord;0:30:00;5\r\n"
                            "Bad;OG;0:15:00;18\r\n"
                            "Dachboden;DG;1:00:00;-5\r\n";

} // namespace

// QtTest runs each private slot as a test, apart from init(), cleanup() and the _data functions
// that feed the test of the same name. The helpers therefore stand under a plain "private:"; moved
// up among the slots, those without parameters would be run as tests of their own.
class TestSeries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newSeriesFromForm();
    void rowCommands();
    void cellHeldToRules();
    void openEditSave();
    void refusedFileLeavesTable();
    void keptColumnsAndTemplateNote();
    void rowLimit();
    void passOverThreeCards();
    void passStartsAtFirstUnwrittenRow();
    void tableHeldDuringPass();
    void staleCommonStartAsks_data();
    void staleCommonStartAsks();
    void writeKeptWithValues();
    void incompleteRowNotWritten_data();
    void incompleteRowNotWritten();
    void cardPulledDuringQuestion();
    void passWordsClearedWithTable_data();
    void passWordsClearedWithTable();
    void protocolPages();
    void slowCardsKeepWindowResponsive();
    void rowFromPreset();
    void projectFiles();
    void projectFilesOfSampleHouse();
    void seriesOnCommandLine();
    void typingGoesIntoNewRow();
    void emptyNewRowGoes();
    void undoRedo_data();
    void undoRedo();
    void pasteSpreadsheetBlock_data();
    void pasteSpreadsheetBlock();
    void copyRows();
    void fillDown();
    void correctedCellsMarked();
    void openedFileCorrectionsMarked();
    void menusByKeys();
    void presetMenuByKeys_data();
    void presetMenuByKeys();
    void ctrlTabLeavesTable();
    void closeAsksToSave_data();
    void closeAsksToSave();
    void coldSpotHumidity_data();
    void coldSpotHumidity();
    void coldSpotHumidityFromMainWindow();
    void dialogsStartInProjectFolder();

private:
    // The window active and the table with the keyboard, as a user has them.
    void focusTable()
    {
        // key() and keyClicks() send to QApplication::focusWidget(), which is null while no window
        // of the program is active. Activation and focus arrive through the event loop, so both
        // are waited for before a test types anything.
        QApplication::setActiveWindow(series);
        QVERIFY(QTest::qWaitForWindowActive(series));
        table()->setFocus();
        QTRY_VERIFY(table()->hasFocus());
    }
    // Each row as "name/place/min. Temp.".
    QStringList rowsShown() const
    {
        // One string per row lets a single QCOMPARE check order, number and content of the rows
        // together. Bad gives "Bad/OG/18", and a new row that has no name or place yet gives
        // "//18".
        QStringList rows;
        for (int row = 0; row < rowCount(); ++row)
            rows << cell(row, SeriesColumn::Name) + QLatin1Char('/') +
                        cell(row, SeriesColumn::Place) + QLatin1Char('/') +
                        cell(row, SeriesColumn::MinTemp);
        return rows;
    }
    // Actions are looked up by object name, and the callers use the result without a check of
    // their own, so the object names set in the series window are part of what these tests depend
    // on.
    QAction *action(const char *name) const
    {
        return series->findChild<QAction *>(QLatin1String(name));
    }
    // Takes the text by value because remove() changes it. With the mnemonic's ampersand gone, an
    // expected menu text does not depend on which letter carries the mnemonic.
    QString plain(QString text) const { return text.remove(QLatin1Char('&')); }
    // Typed one key at a time; an umlaut as the keyboard sends it, text
    // without a key code the test library knows.
    void keyClicks(const QString &text)
    {
        // The focus widget is asked for again at each character: the first key typed on a table
        // cell can open an editor that takes the focus, and the rest of the word has to go there
        // and not to the table.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
    }
    // Sends to whatever has the focus at this moment, an open cell editor as well as the table.
    // Tests that press keys call focusTable() first or set the focus themselves.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QTableView *table() const
    {
        return series->findChild<QTableView *>(QStringLiteral("tableSeries"));
    }
    // Covers the program's own columns, whose enum value is the model column. A customer's kept
    // columns follow from SeriesColumnCount on and have no enum value, so their test asks the
    // model directly.
    QModelIndex index(int row, SeriesColumn column) const
    {
        return table()->model()->index(row, int(column));
    }
    int rowCount() const { return table()->model()->rowCount(); }
    void setCurrentCell(int row, int column)
    {
        table()->setCurrentIndex(table()->model()->index(row, column));
    }
    // Reads the display text, not the stored value, so numbers appear as the user sees them: a
    // hysteresis of 0.7 is compared as "0,7" and half an hour as "0:30:00".
    QString cell(int row, SeriesColumn column) const
    {
        return index(row, column).data().toString();
    }
    // Hands the text to the model as a cell editor does when it commits, without opening one, so
    // neither focus nor an active window is needed. The result of setData() is dropped: whether an
    // edit was corrected or turned down is read from cell() afterwards.
    void edit(int row, SeriesColumn column, const QString &text)
    {
        table()->model()->setData(index(row, column), text, Qt::EditRole);
    }
    void openHouse();
    // Row `row` written by a pass started with "Karten schreiben" onto a
    // fresh card, which is taken out again; the pass then stopped.
    void writeOneCard(int row);
    // The large guide while a pass runs; the note below it says the rest.
    QString guideText() const
    {
        return series->findChild<QLabel *>(QStringLiteral("labelPassGuide"))->text();
    }
    // The smaller line carries what the guide does not say: why a card was turned down while the
    // pass runs, and how the pass ended once it is over. It is empty when there is nothing to add.
    QString passText() const
    {
        return series->findChild<QLabel *>(QStringLiteral("labelPass"))->text();
    }

    // Holds the CSV files, the folders that play the cards and the output of one test. Deleting
    // the object removes the folder with its content, so no test finds another one's files.
    QTemporaryDir *dir = nullptr;
    MainWindow *window = nullptr;
    // Borrowed from the main window through seriesWindow(): cleanup() deletes window and dir and
    // leaves this pointer alone. It is valid from init() until then.
    SeriesClass *series = nullptr;
};

// QtTest calls this before each test function and again before each data row, so changes made for
// one row do not reach the next. cardPulledDuringQuestion() also calls it by hand, right after
// cleanup().
void TestSeries::init()
{
    dir = new QTemporaryDir;
    window = new MainWindow;
    window->show();
    window->readSettings();
    // The name goes into the form before the series window is opened, because a new series takes
    // its first row from the form as it stands then. Tests that open no file count on this single
    // row called "Vorlage".
    window->findChild<QLineEdit *>(QStringLiteral("editName"))->setText(QStringLiteral("Vorlage"));
    window->findChild<QAction *>(QStringLiteral("actionSeries"))->trigger();
    series = window->seriesWindow();
    QVERIFY(series->isVisible());
}

// Runs after each test and data row, also after one that failed halfway.
void TestSeries::cleanup()
{
    // The fault set in passOverThreeCards() belongs to the file writing code and not to a window,
    // so it outlives the test that set it. Cleared here and not at the end of that test, it goes
    // even when a check fails there; otherwise later tests would have their renames fail with an
    // I/O error.
    setFileStepFault({});
    // The window goes first, while the folder with its open series and card files still exists.
    delete window;
    delete dir;
}

// Writes the CSV afresh on each call and opens it, so the table afterwards has three rows, the
// file name Haus.csv and nothing unsaved. The file lies in the test's own folder, where the saving
// tests read it back.
void TestSeries::openHouse()
{
    const QString file = dir->filePath(QStringLiteral("Haus.csv"));
    writeContent(file, houseCsv);
    QVERIFY(series->openFile(file));
}

void TestSeries::writeOneCard(int row)
{
    // Made before the button is clicked, so that the pass finds these cards from its first look
    // on. It lasts as long as this function, which is why the pass has to be stopped before the
    // return.
    FakeCards cards;
    const QString card = dir->filePath(QStringLiteral("karte%1").arg(row));
    QVERIFY(QDir().mkpath(card));
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    // The button starts at the first row that still needs its card, so `row` has to be that row;
    // the helper cannot be asked for a later one while an earlier row is unwritten.
    QCOMPARE(series->cardPass()->currentRow(), row);
    cards.insert(card);
    QTRY_VERIFY(cell(row, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    cards.remove(card);
    // The pass stays on the written row until its card is out. After that it either goes on to
    // another row or, when no row is left, ends by itself, and both count here as done.
    QTRY_VERIFY(series->cardPass()->currentRow() != row || !series->cardPass()->isRunning());
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    QVERIFY(!series->cardPass()->isRunning());
}

// The first row comes from the form and does not count as a change: the window stays unmodified
// and the title names no file. The first edit turns it into an unsaved series called "Unbenannt".
void TestSeries::newSeriesFromForm()
{
    QCOMPARE(series->windowTitle(), QStringLiteral("Serie \u2014 Klimora-Vuvir V 2.1"));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(cell(0, SeriesColumn::Name), QStringLiteral("Vorlage"));
    QCOMPARE(cell(0, SeriesColumn::Interval), QStringLiteral("0:30:00"));
    QVERIFY(!series->isWindowModified());
    edit(0, SeriesColumn::Place, QStringLiteral("Keller"));
    // windowTitle() returns the text with Qt's "[*]" placeholder still in it. The star the user
    // sees depends on isWindowModified(), which is therefore checked separately.
    QCOMPARE(series->windowTitle(),
             QStringLiteral("Unbenannt[*] \u2014 Serie \u2014 Klimora-Vuvir V 2.1"));
    QVERIFY(series->isWindowModified());
}

void TestSeries::rowCommands()
{
    openHouse();
    // With Bad current, the new row goes in below it at index 2. It takes Bad's values, 18 degrees
    // and 0:15:00, but neither its name nor its place, since those have to tell the devices apart.
    setCurrentCell(1, 0);
    series->findChild<QToolButton *>(QStringLiteral("buttonAddRow"))->click();
    QCOMPARE(rowCount(), 4);
    QCOMPARE(cell(2, SeriesColumn::Name), QString());
    QCOMPARE(cell(2, SeriesColumn::Place), QString());
    QCOMPARE(cell(2, SeriesColumn::MinTemp), QStringLiteral("18"));
    QCOMPARE(cell(2, SeriesColumn::Interval), QStringLiteral("0:15:00"));

    setCurrentCell(0, 0);
    series->findChild<QPushButton *>(QStringLiteral("buttonDuplicateRow"))->click();
    QCOMPARE(cell(1, SeriesColumn::Name), QStringLiteral("Keller"));
    // The duplicate made five rows and the removal makes four again. Both Keller rows carry the
    // same values, so the table is back to Keller, Bad, the unnamed row and Dachboden.
    series->findChild<QPushButton *>(QStringLiteral("buttonRemoveRow"))->click();
    QCOMPARE(rowCount(), 4);

    setCurrentCell(3, 0);
    QCOMPARE(cell(3, SeriesColumn::Name), QStringLiteral("Dachboden"));
    series->findChild<QPushButton *>(QStringLiteral("buttonRowUp"))->click();
    QCOMPARE(cell(2, SeriesColumn::Name), QStringLiteral("Dachboden"));
    // The cursor goes along with the moved row. Without that, the click on "down" that follows
    // would move a different row, and Dachboden would not return to index 3.
    QCOMPARE(table()->currentIndex().row(), 2);
    series->findChild<QPushButton *>(QStringLiteral("buttonRowDown"))->click();
    QCOMPARE(cell(3, SeriesColumn::Name), QStringLiteral("Dachboden"));
    // Up to here the view was read; these two lines check that the settings used for saving and
    // for the cards have the same number of rows and the same order.
    QCOMPARE(series->seriesRows().size(), 4);
    QCOMPARE(series->seriesRows().at(3).name, QStringLiteral("Dachboden"));
}

// A cell is held to the form's rules as it is typed: the corrected value
// shows, and its tool tip and the status line say why.
void TestSeries::cellHeldToRules()
{
    // 99 is too high for a minimum. It is held to 39, one below the 40 that the maximum is then
    // set to, so the minimum stays under the maximum. Two cells differ from what was there or
    // typed, hence "2 Werte" in the status line.
    edit(0, SeriesColumn::MinTemp, QStringLiteral("99"));
    QCOMPARE(cell(0, SeriesColumn::MinTemp), QStringLiteral("39"));
    // The maximum was pushed above it, as the form's slider pushes it.
    QCOMPARE(cell(0, SeriesColumn::MaxTemp), QStringLiteral("40"));
    const QString why = index(0, SeriesColumn::MinTemp).data(Qt::ToolTipRole).toString();
    QVERIFY(!why.isEmpty());
    QCOMPARE(series->statusBar()->currentMessage(),
             QStringLiteral("2 Werte angepasst \u2013 markierte Zellen"));

    // A text that is no number changes nothing: the cell keeps its 0,7, and the status line quotes
    // the word typed so that the user can see what was turned down.
    edit(0, SeriesColumn::HystHumid, QStringLiteral("warm"));
    QCOMPARE(cell(0, SeriesColumn::HystHumid), QStringLiteral("0,7"));
    QVERIFY(series->statusBar()->currentMessage().contains(QStringLiteral("warm")));

    // Once the cell is right, its complaint goes.
    edit(0, SeriesColumn::HystHumid, QStringLiteral("0,5"));
    QCOMPARE(series->statusBar()->currentMessage(), QString());

    // Names are stored on the card as Latin-1. The umlaut exists there and stays, the smiley does
    // not and becomes a question mark, already in the table and not first on the card.
    edit(0, SeriesColumn::Name, QStringLiteral("B\u00fcro \u263a"));
    QCOMPARE(cell(0, SeriesColumn::Name), QStringLiteral("B\u00fcro ?"));
}

void TestSeries::openEditSave()
{
    openHouse();
    const QString file = dir->filePath(QStringLiteral("Haus.csv"));
    QCOMPARE(series->windowTitle(),
             QStringLiteral("Haus.csv[*] \u2014 Serie \u2014 Klimora-Vuvir V 2.1"));
    QCOMPARE(rowCount(), 3);
    QCOMPARE(cell(2, SeriesColumn::MinTemp), QStringLiteral("-5"));
    QVERIFY(!series->isWindowModified());

    // The edit sets the modified mark and saving clears it. The row edited is the middle one, so
    // the line searched for below has unedited neighbours on both sides.
    edit(1, SeriesColumn::Place, QStringLiteral("OG links"));
    QVERIFY(series->isWindowModified());
    series->findChild<QAction *>(QStringLiteral("actionSeriesSave"))->trigger();
    QVERIFY(!series->isWindowModified());
    const QByteArray written = contentOf(file);
    // The file opened had four columns; the saved one goes on after "Intervall" with the rest, so
    // values that came from the template are now in the file as well.
    QVERIFY(written.startsWith("\xef\xbb\xbfGer\xc3\xa4tename;Standort;Intervall;"));
    QVERIFY(written.contains("Bad;OG links;0:15:00;18;"));
    // Compares the whole file with what the CSV writer makes of the table as it stands. The row
    // status is passed too, because the file has a column for it.
    QCOMPARE(written, writeSeriesCsv(series->seriesRows(), series->rowStatus()));
}

void TestSeries::refusedFileLeavesTable()
{
    openHouse();
    const QString bad = dir->filePath(QStringLiteral("Falsch.csv"));
    writeContent(bad, "Ger\xc3\xa4tename;Standort;min. Temp.\r\nKeller;Nord;kalt\r\n");
    Questions questions;
    questions.answer(QStringLiteral("OK"));
    QVERIFY(!series->openFile(bad));
    QCOMPARE(questions.last().title, QStringLiteral("Fehler"));
    QVERIFY2(questions.last().text.startsWith(
                 QStringLiteral("Falsch.csv: Zeile 2, Spalte 3 (\u201emin. Temp.\u201c): ")),
             qPrintable(questions.last().text));
    // Three rows and the old file name show that a file is read and checked as a whole before it
    // replaces anything. A half-read series in the table would lose the one that was open.
    QCOMPARE(rowCount(), 3);
    QCOMPARE(series->currentFile(), dir->filePath(QStringLiteral("Haus.csv")));
}

// A customer's columns are shown after the program's, greyed and not
// edited, and saved where the file had them; what came from the form is said.
void TestSeries::keptColumnsAndTemplateNote()
{
    const QString file = dir->filePath(QStringLiteral("Kunde.csv"));
    // Two headers, "Raum-Nr" and "Bemerkung", are not the program's. "min. Temp. (°C)" is taken as
    // its own in spite of the unit, as the 12 in that cell shows further down.
    writeContent(file, "Raum-Nr;Ger\xc3\xa4tename;Standort;min. Temp. (°C);Bemerkung\r\n"
                       "E.01;Bad;OG;12;Fenster, Nord\r\n");
    QVERIFY(series->openFile(file));
    const QString status = series->statusBar()->currentMessage();
    // The message starts with other words about the opening, so only its end is compared: the list
    // of the seven columns the file lacked.
    QVERIFY2(status.endsWith(QStringLiteral(" – Nicht in der Datei, aus der Vorlage: Intervall, "
                                            "max. Temp., min. Feuchte, max. Feuchte, Frostschutz, "
                                            "Hyst. Temp., Hyst. Feuchte")),
             qPrintable(status));
    QAbstractItemModel *model = table()->model();
    QCOMPARE(model->columnCount(), SeriesColumnCount + 2);
    QCOMPARE(model->headerData(SeriesColumnCount, Qt::Horizontal).toString(),
             QStringLiteral("Raum-Nr"));
    // Kept columns follow the program's in the order the file had them: "Raum-Nr" at
    // SeriesColumnCount, "Bemerkung" one further.
    const QModelIndex kept = model->index(0, SeriesColumnCount + 1);
    QCOMPARE(kept.data().toString(), QStringLiteral("Fenster, Nord"));
    QVERIFY(kept.data(Qt::ForegroundRole).isValid());
    QVERIFY(!(model->flags(kept) & Qt::ItemIsEditable));
    QCOMPARE(cell(0, SeriesColumn::MinTemp), QStringLiteral("12"));

    edit(0, SeriesColumn::Place, QStringLiteral("DG"));
    QVERIFY(series->s_saveSeries());
    const QByteArray written = contentOf(file);
    // In the saved file the customer's columns are back on either side of the program's: "Raum-Nr"
    // in front of the device name, "Bemerkung" behind the last value and before "Status". The
    // missing "Intervall" has been put in after "Standort".
    QVERIFY2(written.startsWith("\xef\xbb\xbfRaum-Nr;Ger\xc3\xa4tename;Standort;Intervall;"),
             written.constData());
    QVERIFY2(written.contains(";Hyst. Feuchte;Bemerkung;Status\r\n"), written.constData());
    QVERIFY2(written.contains("E.01;Bad;DG;"), written.constData());
    // Fields with a comma are quoted although the separator is a semicolon, which goes for the
    // number "0,7" and for the remark alike. The status of a row without a card is empty, so the
    // line ends with a bare semicolon.
    QVERIFY2(written.contains(";\"0,7\";\"Fenster, Nord\";\r\n"), written.constData());
    QVERIFY(written.endsWith(";\r\n"));
}

// At most 10000 rows: a longer file is refused, and so is one more row.
void TestSeries::rowLimit()
{
    // `rows` has exactly MaxSeriesRows lines below the header. One more line makes the file that
    // is refused, and the same text unchanged is the longest one accepted, so both sides of the
    // limit are tested.
    QByteArray rows = "Ger\xc3\xa4tename;Standort\r\n";
    for (int row = 0; row < MaxSeriesRows; ++row)
        rows += "G;R\r\n";
    const QString over = dir->filePath(QStringLiteral("Zuviel.csv"));
    writeContent(over, rows + "G;R\r\n");
    Questions questions;
    questions.answer(QStringLiteral("OK"));
    QVERIFY(!series->openFile(over));
    QCOMPARE(questions.last().text,
             QStringLiteral("Zuviel.csv: mehr als 10000 Zeilen – bitte die Serie teilen"));

    const QString full = dir->filePath(QStringLiteral("Voll.csv"));
    writeContent(full, rows);
    QVERIFY(series->openFile(full));
    QCOMPARE(rowCount(), MaxSeriesRows);
    for (const char *button : {"buttonAddRow", "buttonDuplicateRow"}) {
        // Each click raises its own message box, so an answer is queued in each turn of the loop.
        // The row count afterwards shows that nothing was added before the message appeared.
        questions.answer(QStringLiteral("OK"));
        series->findChild<QAbstractButton *>(QLatin1String(button))->click();
        QCOMPARE(questions.last().text,
                 QStringLiteral("Voll.csv: mehr als 10000 Zeilen – bitte die Serie teilen"));
        QCOMPARE(rowCount(), MaxSeriesRows);
    }
}

// Three rows, cards coming and going: each card gets its row's bytes, the
// card just written is not written again, another device's card is asked
// about, and a failed write stops the pass with its reason.
void TestSeries::passOverThreeCards()
{
    openHouse();
    FakeCards cards;
    const QString card1 = dir->filePath(QStringLiteral("karte1"));
    const QString card2 = dir->filePath(QStringLiteral("karte2"));
    const QString card3 = dir->filePath(QStringLiteral("karte3"));
    for (const QString &folder : {card1, card2, card3})
        QVERIFY(QDir().mkpath(folder));
    // A valid record with another device's name, put on the second card before that card is
    // inserted. The pass recognises it as foreign by what it reads there and has to ask.
    ParameterSet other = defaultParameterSet();
    copyLatin1(other.name, QStringLiteral("Nachbar"), Record::NameWidth);
    writeContent(card2 + QStringLiteral("/ZEPHASET.DAT"), toBytes(other));

    // With a common start the bytes of each card can be worked out in advance. Without one they
    // would depend on the moment of writing.
    const QDateTime start(QDate(2031, 2, 28), QTime(6, 5));
    series->findChild<QCheckBox *>(QStringLiteral("checkSeriesStart"))->setChecked(true);
    series->findChild<QDateTimeEdit *>(QStringLiteral("editSeriesStart"))->setDateTime(start);
    const int timeError = window->parameters().timeError;
    // Puts a row together with the common start and the form's time error just as the card should
    // hold them. It reads the row when it is called, so it describes the table as it is at that
    // moment.
    const auto expected = [&](int row) {
        return toBytes(settingsToRecord(series->seriesRows().at(row),
                                        {start.date(), start.time(), timeError}));
    };
    QLabel *guide = series->findChild<QLabel *>(QStringLiteral("labelPassGuide"));
    QLabel *label = series->findChild<QLabel *>(QStringLiteral("labelPass"));
    QVERIFY(guide->isHidden());
    // The cursor stands on the last row on purpose: the guide has to name row 1 all the same, and
    // the cursor has to move there.
    setCurrentCell(2, 0);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QCOMPARE(
        guide->text(),
        QStringLiteral("Karte f\u00fcr Zeile 1 von 3: \u201eKeller\u201c (Keller Nord) einlegen"));
    QVERIFY(guide->isVisible());
    // What a screen reader reads out.
    QCOMPARE(QAccessible::queryAccessibleInterface(guide)->text(QAccessible::Name), guide->text());
    // Said once, in large type.
    QCOMPARE(label->text(), QString());
    QCOMPARE(table()->currentIndex().row(), 0);
    // The whole row stands out, not just the cell cursor.
    QVERIFY(table()->selectionModel()->isRowSelected(0, QModelIndex()));

    // The message about the card's content is replaced once the row is written, so polling could
    // miss it. The spy is in place before the card goes in and keeps each message with its text.
    QSignalSpy statusLines(series->statusBar(), &QStatusBar::messageChanged);
    cards.insert(card1);
    QTRY_COMPARE(contentOf(card1 + QStringLiteral("/ZEPHASET.DAT")), expected(0));
    // The file is on the card before the pass's thread has reported back to the window. The status
    // cell is therefore waited for separately, and the guide is compared only after that.
    QTRY_VERIFY(cell(0, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    QVERIFY(!statusLines.isEmpty());
    QCOMPARE(statusLines.first().first().toString(),
             QStringLiteral("Karte in ") + card1 + QStringLiteral(": leer"));
    const QString eject = QStringLiteral("\u201eKeller\u201c (Keller Nord) geschrieben und "
                                         "gepr\u00fcft \u2013 Karte auswerfen und mit "
                                         "\u201eKeller\u201c beschriften");
    QCOMPARE(guide->text(), eject);
    // The room just written stays in view until its card is out.
    QTest::qWait(100);
    QCOMPARE(guide->text(), eject);
    QCOMPARE(table()->currentIndex().row(), 0);
    // Written, the card holds Keller: what it held before is no longer true.
    QCOMPARE(series->statusBar()->currentMessage(), QString());

    // Taken out and put in again: this card belongs to Keller now.
    cards.remove(card1);
    // The removal is what moves the pass on: the row number, the cursor and the selected row
    // change together once the card is out.
    QTRY_COMPARE(guide->text(),
                 QStringLiteral("Karte f\u00fcr Zeile 2 von 3: \u201eBad\u201c (OG) einlegen"));
    QCOMPARE(table()->currentIndex().row(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(1, QModelIndex()));
    QVERIFY(!table()->selectionModel()->isRowSelected(0, QModelIndex()));
    // What the card held is no news once it is out.
    QCOMPARE(series->statusBar()->currentMessage(), QString());
    cards.insert(card1);
    QTRY_COMPARE(label->text(),
                 QStringLiteral("Diese Karte wurde eben f\u00fcr \u201eKeller\u201c (Keller Nord) "
                                "beschrieben \u2013 bitte die n\u00e4chste Karte einlegen"));
    // The card still holds Keller's bytes and not those of Bad, the row the pass is now waiting
    // for.
    QCOMPARE(contentOf(card1 + QStringLiteral("/ZEPHASET.DAT")), expected(0));
    cards.remove(card1);

    // Another device's card: asked, declined, left as it was.
    Questions questions;
    // The question comes up from the event loop while QTRY_VERIFY waits below, so its answer has
    // to be queued before the card goes in.
    questions.answer(QStringLiteral("Abbrechen"));
    cards.insert(card2);
    QTRY_VERIFY(questions.allAnswered());
    QCOMPARE(questions.last().title, QStringLiteral("SD-Karte"));
    QCOMPARE(questions.last().buttons,
             (QStringList{QStringLiteral("\u00dc&berschreiben"), QStringLiteral("&Abbrechen")}));
    QCOMPARE(contentOf(card2 + QStringLiteral("/ZEPHASET.DAT")), toBytes(other));
    QCOMPARE(series->statusBar()->currentMessage(),
             QStringLiteral("Karte in ") + card2 + QStringLiteral(": \u201eNachbar\u201c (") +
                 readLatin1(other.place, Record::PlaceWidth) + QLatin1Char(')'));
    QTRY_COMPARE(label->text(), QString());
    QCOMPARE(guide->text(),
             QStringLiteral("Karte f\u00fcr Zeile 2 von 3: \u201eBad\u201c (OG) einlegen"));

    // The declined card is still in its slot when the third one arrives. The pass takes the
    // newcomer for Bad, so a card turned down does not have to come out first.
    cards.insert(card3);
    QTRY_COMPARE(contentOf(card3 + QStringLiteral("/ZEPHASET.DAT")), expected(1));
    cards.remove(card2);
    cards.remove(card3);
    QTRY_COMPARE(
        guide->text(),
        QStringLiteral("Karte f\u00fcr Zeile 3 von 3: \u201eDachboden\u201c (DG) einlegen"));

    // The last card fails: the row says why and the pass stops.
    setFileStepFault([](FileStep step) { return step == FileStep::Rename ? EIO : 0; });
    // The first card is used again, now without its file: the pass goes on to write it and runs
    // into the fault. It also makes the check at the end meaningful, since a file found there
    // could not be left over from Keller.
    QVERIFY(QFile::remove(card1 + QStringLiteral("/ZEPHASET.DAT")));
    cards.insert(card1);
    QTRY_VERIFY(!series->cardPass()->isRunning());
    // The row keeps the bare reason as its status, while the line under the guide repeats it with
    // the device and place. The pass has ended, so the guide is hidden and the button can be used
    // again.
    QCOMPARE(cell(2, SeriesColumn::Status),
             QStringLiteral("Der Datentr\u00e4ger meldet einen Ein-/Ausgabefehler."));
    QVERIFY(guide->isHidden());
    QCOMPARE(label->text(), QStringLiteral("Karte f\u00fcr \u201eDachboden\u201c (DG) nicht "
                                           "geschrieben: Der Datentr\u00e4ger meldet einen "
                                           "Ein-/Ausgabefehler."));
    // The fault strikes at the step that gives the finished file its name. That no ZEPHASET.DAT
    // exists shows the name appears in that step and not while the bytes are still being written.
    QVERIFY(!QFile::exists(card1 + QStringLiteral("/ZEPHASET.DAT")));
    QVERIFY(series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->isEnabled());
    // The main window's file and list are not the pass's business.
    QCOMPARE(window->currentFileName(), QString());
    QVERIFY(window->recentFileList().isEmpty());
}

// "Karten schreiben" starts at the first row without its card, whatever
// row is selected; "Ab markierter Zeile" starts at the selected one.
void TestSeries::passStartsAtFirstUnwrittenRow()
{
    const QString file = dir->filePath(QStringLiteral("Haus6.csv"));
    // The literal is broken after \xbc because a hex escape takes in as many hex digits as follow
    // it, and the "c" of "che" is one. Joined, it would be read as \xbcc and not as the second
    // byte of the umlaut.
    writeContent(file, houseCsv + "K\xc3\xbc"
                                  "che;EG;0:30:00;5\r\n"
                                  "Flur;EG;0:30:00;5\r\n"
                                  "Garage;Hof;0:30:00;5\r\n");
    QVERIFY(series->openFile(file));
    QCOMPARE(rowCount(), 6);
    FakeCards cards;
    const QString card = dir->filePath(QStringLiteral("karte"));
    QVERIFY(QDir().mkpath(card));
    const QDateTime start(QDate(2031, 2, 28), QTime(6, 5));
    series->findChild<QCheckBox *>(QStringLiteral("checkSeriesStart"))->setChecked(true);
    series->findChild<QDateTimeEdit *>(QStringLiteral("editSeriesStart"))->setDateTime(start);
    const QByteArray first = toBytes(settingsToRecord(
        series->seriesRows().at(0), {start.date(), start.time(), window->parameters().timeError}));

    // The last row is selected, yet the guide asks for row 1: this button looks for the first
    // unwritten row and not at the cursor.
    setCurrentCell(5, 0);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QCOMPARE(
        guideText(),
        QStringLiteral("Karte f\u00fcr Zeile 1 von 6: \u201eKeller\u201c (Keller Nord) einlegen"));
    cards.insert(card);
    QTRY_COMPARE(contentOf(card + QStringLiteral("/ZEPHASET.DAT")), first);
    cards.remove(card);
    QTRY_COMPARE(guideText(),
                 QStringLiteral("Karte f\u00fcr Zeile 2 von 6: \u201eBad\u201c (OG) einlegen"));
    QCOMPARE(table()->currentIndex().row(), 1);
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    // The count takes in the whole table and not just the rows this pass came to: one written and
    // five open make the six rows.
    QCOMPARE(passText(), QStringLiteral("Kartenschreiben angehalten \u2013 1 von 6 Karten "
                                        "geschrieben, 5 fehlen."));

    setCurrentCell(3, 0);
    series->findChild<QAction *>(QStringLiteral("actionWriteFromSelected"))->trigger();
    QCOMPARE(guideText(),
             QStringLiteral("Karte f\u00fcr Zeile 4 von 6: \u201eK\u00fcche\u201c (EG) einlegen"));
    // Skipped rows come back once; the written one never.
    QPushButton *skip = series->findChild<QPushButton *>(QStringLiteral("buttonSkipRow"));
    // Collects the row index the pass waits for after each skip, beginning with the one it started
    // on.
    QList<int> asked{series->cardPass()->currentRow()};
    while (series->cardPass()->isRunning()) {
        skip->click();
        // The last skip ends the pass, and then there is no row it waits for. Without this check a
        // meaningless index would be added to the list.
        if (series->cardPass()->isRunning())
            asked << series->cardPass()->currentRow();
    }
    // Started at index 3, the pass runs to the end and goes round to the front, past index 0,
    // which has its card: 3, 4, 5, 1, 2. The five skipped rows are offered a second time in the
    // same order, and skipping those ends the pass.
    QCOMPARE(asked, (QList<int>{3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
    QCOMPARE(passText(), QStringLiteral("Kartenschreiben angehalten \u2013 1 von 6 Karten "
                                        "geschrieben, 5 fehlen."));
}

// While a pass runs, rows can be neither added, taken out nor moved, nor
// the series replaced; the row the pass waits for keeps its values, the
// others take edits, and the cards get the rows asked for.
void TestSeries::tableHeldDuringPass()
{
    openHouse();
    // This second file has the same rows as the open one, so a replaced table would look no
    // different. The file name compared further down is what gives a replacement away.
    const QString other = dir->filePath(QStringLiteral("Anderes.csv"));
    writeContent(other, houseCsv);
    FakeCards cards;
    const QString card = dir->filePath(QStringLiteral("karte"));
    QVERIFY(QDir().mkpath(card));
    // A copy of the row before the pass starts, to compare with what ends up on the card after an
    // edit has been tried.
    const LoggerSettings keller = series->seriesRows().at(0);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QVERIFY(series->cardPass()->isRunning());

    for (const char *name : {"buttonAddRow", "buttonDuplicateRow", "buttonRemoveRow", "buttonRowUp",
                             "buttonRowDown", "buttonWriteCards"})
        QVERIFY2(!series->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    for (const char *name : {"actionSeriesNew", "actionSeriesOpen", "actionWriteFromSelected"})
        QVERIFY2(!series->findChild<QAction *>(QLatin1String(name))->isEnabled(), name);
    setCurrentCell(1, 0);
    // The slots are called directly, past the disabled buttons: each has to hold the table still
    // by itself, since disabling a button does not stop a call. Row indexes must not shift while
    // the pass has one of them in hand.
    series->s_addRow();
    series->s_duplicateRow();
    series->s_removeRow();
    series->s_rowUp();
    series->s_newSeries();
    QVERIFY(!series->openFile(other));
    QCOMPARE(rowCount(), 3);
    QCOMPARE(series->currentFile(), dir->filePath(QStringLiteral("Haus.csv")));

    // An edit of the row being waited for is dropped without a message and the old place stays.
    // The next row is not yet in use and takes its edit.
    edit(0, SeriesColumn::Place, QStringLiteral("Heizraum"));
    QCOMPARE(cell(0, SeriesColumn::Place), QStringLiteral("Keller Nord"));
    edit(1, SeriesColumn::Place, QStringLiteral("Anbau"));
    QCOMPARE(cell(1, SeriesColumn::Place), QStringLiteral("Anbau"));

    cards.insert(card);
    QTRY_VERIFY(cell(0, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    ParameterSet onCard = zeroParameterSet();
    QVERIFY(readParameterFile(card + QStringLiteral("/ZEPHASET.DAT"), &onCard).ok());
    // The record is read back from the card and turned into a row again. Its place is the one from
    // before the pass, not "Heizraum".
    QCOMPARE(seriesRowFromRecord(onCard).place, keller.place);
    cards.remove(card);
    // The guide is made from the row as it is when its turn comes, so the place edited during the
    // pass already appears in it.
    QTRY_COMPARE(guideText(),
                 QStringLiteral("Karte f\u00fcr Zeile 2 von 3: \u201eBad\u201c (Anbau) einlegen"));
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    for (const char *name : {"buttonAddRow", "buttonDuplicateRow", "buttonWriteCards"})
        QVERIFY2(series->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    // The same slot that did nothing during the pass now adds its row, three becoming four.
    series->s_duplicateRow();
    QCOMPARE(rowCount(), 4);
}

// A common start long past would set every logger's clock wrong: the pass
// asks first, over the series window, as the main window asks before a card.
void TestSeries::staleCommonStartAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("passRuns");
    QTest::addColumn<bool>("commonStart");
    // Cancelling starts no pass and leaves the start as it was. "Auf jetzt setzen" switches the
    // common start off and goes on, and "Beibehalten" goes on with the old time.
    QTest::newRow("cancel") << "Abbrechen" << false << true;
    QTest::newRow("set to now") << "Auf jetzt setzen" << true << false;
    QTest::newRow("keep") << "Beibehalten" << true << true;
}

void TestSeries::staleCommonStartAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, passRuns);
    QFETCH(bool, commonStart);
    openHouse();
    FakeCards cards;
    auto *check = series->findChild<QCheckBox *>(QStringLiteral("checkSeriesStart"));
    check->setChecked(true);
    // Eleven minutes back, 660 seconds, is far enough in the past for the question to come up. The
    // time is taken from the clock, so the test does not age.
    series->findChild<QDateTimeEdit *>(QStringLiteral("editSeriesStart"))
        ->setDateTime(QDateTime::currentDateTime().addSecs(-11 * 60));
    Questions questions;
    questions.answer(answer);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QVERIFY(questions.allAnswered());
    QCOMPARE(questions.last().title, QStringLiteral("Einlegezeitpunkt"));
    // The box has to belong to the series window and not to the main window behind it. The cast
    // gives both sides of QCOMPARE the same pointer type.
    QCOMPARE(questions.last().parent, static_cast<QWidget *>(series));
    QCOMPARE(series->cardPass()->isRunning(), passRuns);
    QCOMPARE(check->isChecked(), commonStart);
    if (passRuns)
        series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();

    // A start ahead, or none, is not asked about.
    check->setChecked(true);
    // The box was ticked again just before, because the "set to now" row leaves it cleared. With a
    // start one hour ahead no answer is queued, and the pass has to be running as soon as the
    // click returns.
    series->findChild<QDateTimeEdit *>(QStringLiteral("editSeriesStart"))
        ->setDateTime(QDateTime::currentDateTime().addSecs(3600));
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QVERIFY(series->cardPass()->isRunning());
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
}

void TestSeries::incompleteRowNotWritten_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("said");
    QTest::newRow("no device name") << int(SeriesColumn::Name) << "Zeile 2: Ger\u00e4tename fehlt";
    QTest::newRow("no place") << int(SeriesColumn::Place) << "Zeile 2: Standort fehlt";
    // Blanks count as no name at all, so this row expects the same words as an empty one. The test
    // recognises it by its row name and types three spaces.
    QTest::newRow("only blanks") << int(SeriesColumn::Name) << "Zeile 2: Ger\u00e4tename fehlt";
}

// A card without a name or a place could not be told from the others: the
// row is passed over with the reason, and asked for again after the others
// once it is filled in.
void TestSeries::incompleteRowNotWritten()
{
    QFETCH(int, column);
    QFETCH(QString, said);
    openHouse();
    // The column travels through the table as an int and is turned back into the enum here. Row 2
    // in the message is index 1, since the messages count from 1.
    edit(1, SeriesColumn(column),
         QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("only blanks")
             ? QStringLiteral("   ")
             : QString());
    FakeCards cards;
    const QString card1 = dir->filePath(QStringLiteral("karte1"));
    const QString card2 = dir->filePath(QStringLiteral("karte2"));
    for (const QString &folder : {card1, card2})
        QVERIFY(QDir().mkpath(folder));
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    cards.insert(card1);
    QTRY_VERIFY(cell(0, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    cards.remove(card1);
    // The pass goes from index 0 straight to 2. The row in between was looked at when its turn
    // came, not when the pass began.
    QTRY_COMPARE(series->cardPass()->currentRow(), 2);
    QCOMPARE(series->statusBar()->currentMessage(), said);
    // The reason stands in the status line alone. The row's own status stays empty, because no
    // write was tried.
    QCOMPARE(cell(1, SeriesColumn::Status), QString());
    // Filled in meanwhile: the complaint goes, the row comes after the others.
    edit(1, SeriesColumn(column), QStringLiteral("Bad oben"));
    QCOMPARE(series->statusBar()->currentMessage(), QString());
    // Completing the row does not call the pass back: it keeps waiting for Dachboden, and the next
    // card still becomes Dachboden's.
    QCOMPARE(series->cardPass()->currentRow(), 2);
    cards.insert(card2);
    QTRY_VERIFY(cell(2, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    ParameterSet onCard = zeroParameterSet();
    QVERIFY(readParameterFile(card2 + QStringLiteral("/ZEPHASET.DAT"), &onCard).ok());
    QCOMPARE(seriesRowFromRecord(onCard).name, QStringLiteral("Dachboden"));
    cards.remove(card2);
    // With the others done, the pass comes back to the row it left out and now finds it complete.
    // It is still running, since one card is missing.
    QTRY_COMPARE(series->cardPass()->currentRow(), 1);
    QVERIFY(series->cardPass()->isRunning());
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    QCOMPARE(passText(), QStringLiteral("Kartenschreiben angehalten \u2013 2 von 3 Karten "
                                        "geschrieben, 1 fehlen."));
}

// A real card, unmounted while the window asks whether to overwrite it:
// nothing lands in the empty folder, the row waits again and the status
// line says the card is missing.
void TestSeries::cardPulledDuringQuestion()
{
    // The pass's thread takes its mounts from the thread that made it: the
    // windows are made again inside the namespace.
    const QString refused = TestSupport::enterPrivateMountNamespace();
    // An empty string means the namespace was entered, anything else is the reason why not.
    // Mounting needs rights that not every machine grants, so the test is skipped there and does
    // not fail.
    if (!refused.isEmpty())
        QSKIP(qPrintable(refused));
    // The windows init() made are deleted and made again in the new namespace. QtTest's own
    // cleanup() after the test then deletes this second set, so the calls stay in pairs.
    cleanup();
    init();
    TestSupport::ScratchFileSystem card(64);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    openHouse();
    const QString cardFile = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    ParameterSet other = defaultParameterSet();
    copyLatin1(other.name, QStringLiteral("Nachbar"), Record::NameWidth);
    writeContent(cardFile, toBytes(other));

    FakeCards cards;
    Questions questions;
    // answerOnScreen() hands over the box itself while it is open, which a queued answer text
    // would not. The card has to vanish between the question and the click on its answer.
    questions.answerOnScreen([&](QMessageBox *box) {
        QCOMPARE(box->parentWidget(), static_cast<QWidget *>(series));
        cards.remove(card.path());
        // An ordinary unmount, with no flags: it is refused while a file on the card is open. The
        // 0 expected here thus also shows that the pass keeps nothing open while it asks.
        QCOMPARE(::umount2(QFile::encodeName(card.path()).constData(), 0), 0);
        // The button is found by its text without the mnemonic and clicked last, when the card is
        // already gone, so the window is told to overwrite something that no longer exists.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("\u00dcberschreiben"))
                button->click();
        }
    });
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    cards.insert(card.path());
    QTRY_VERIFY(questions.allAnswered());
    QTRY_COMPARE(series->statusBar()->currentMessage(),
                 QStringLiteral("SD-Karte nicht gefunden: ") + cardFile);
    // After the unmount the path is a plain empty folder that would accept a file. Hidden entries
    // are listed too, so a temporary file whose name starts with a dot would also be noticed.
    QCOMPARE(QDir(card.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(cell(0, SeriesColumn::Status), QString());
    // A write that did not happen is no change to the series: status and modified mark are as
    // before, and the same row is asked for again.
    QVERIFY(!series->isWindowModified());
    QVERIFY(series->cardPass()->isRunning());
    QCOMPARE(series->cardPass()->currentRow(), 0);
    QCOMPARE(
        guideText(),
        QStringLiteral("Karte f\u00fcr Zeile 1 von 3: \u201eKeller\u201c (Keller Nord) einlegen"));
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
}

void TestSeries::passWordsClearedWithTable_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("Neu") << "new";
    QTest::newRow("another file") << "open";
    QTest::newRow("a row added") << "add";
}

// "Alle Karten sind geschrieben." is true of the table it was said of.
void TestSeries::passWordsClearedWithTable()
{
    QFETCH(QString, change);
    const QString file = dir->filePath(QStringLiteral("Eins.csv"));
    // One row is enough: its single card completes the pass, which then ends by itself with the
    // closing words this test is about.
    writeContent(file, "Ger\xc3\xa4tename;Standort\r\nKeller;Nord\r\n");
    QVERIFY(series->openFile(file));
    FakeCards cards;
    const QString card = dir->filePath(QStringLiteral("karte"));
    QVERIFY(QDir().mkpath(card));
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    cards.insert(card);
    QTRY_VERIFY(cell(0, SeriesColumn::Status).startsWith(QStringLiteral("geschrieben ")));
    cards.remove(card);
    QTRY_COMPARE(passText(), QStringLiteral("Alle Karten sind geschrieben."));
    QVERIFY(!series->cardPass()->isRunning());
    QVERIFY(series->findChild<QLabel *>(QStringLiteral("labelPassGuide"))->isHidden());

    Questions questions;
    // The card's status was added to the table and is unsaved, so "Neu" asks before it throws the
    // series away, and "Ja" lets it go on.
    if (change == QLatin1String("new")) {
        questions.answer(QStringLiteral("Ja")); // the write is not saved
        series->s_newSeries();
    } else if (change == QLatin1String("open")) {
        openHouse();
    } else {
        series->s_addRow();
    }
    QCOMPARE(passText(), QString());
}

// A write is kept with the row's values in the file: read back it still
// counts, and once the values change the row wants its card again.
void TestSeries::writeKeptWithValues()
{
    openHouse();
    const QString file = dir->filePath(QStringLiteral("Haus.csv"));
    series->findChild<QCheckBox *>(QStringLiteral("checkSeriesStart"))->setChecked(true);
    series->findChild<QDateTimeEdit *>(QStringLiteral("editSeriesStart"))
        ->setDateTime(QDateTime(QDate(2031, 2, 28), QTime(6, 5)));
    // Row 0 is the first without a card, as writeOneCard() requires. When it returns, the pass is
    // stopped and the status is in the table.
    writeOneCard(0);
    const QString written = cell(0, SeriesColumn::Status);
    // The time of writing comes from the clock and is checked for its form only. The start is the
    // one set above and is compared exactly. The eight hex digits differ with the content, so
    // again just their form is tested.
    QVERIFY2(QRegularExpression(QStringLiteral("^geschrieben \\d\\d\\.\\d\\d\\.\\d{4} "
                                               "\\d\\d:\\d\\d \\(Start 28\\.02\\.2031 "
                                               "06:05, #[0-9a-f]{8}\\)$"))
                 .match(written)
                 .hasMatch(),
             qPrintable(written));
    // The status is part of the file, so a card written makes the series unsaved although none of
    // its values changed.
    QVERIFY(series->isWindowModified());
    series->findChild<QAction *>(QStringLiteral("actionSeriesSave"))->trigger();
    QVERIFY(!series->isWindowModified());

    QVERIFY(series->openFile(file));
    QCOMPARE(cell(0, SeriesColumn::Status), written);
    // Read back from the file, the status still counts: the pass begins at index 1 and the closing
    // words already include one written card.
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QCOMPARE(series->cardPass()->currentRow(), 1);
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    QCOMPARE(passText(), QStringLiteral("Kartenschreiben angehalten \u2013 1 von 3 Karten "
                                        "geschrieben, 2 fehlen."));

    // Changing 5 to 7 makes the card out of date, and the status says so at once instead of
    // keeping the old date.
    edit(0, SeriesColumn::MinTemp, QStringLiteral("7"));
    const QString changed = QStringLiteral("ge\u00e4ndert \u2013 neu schreiben");
    QCOMPARE(cell(0, SeriesColumn::Status), changed);
    // Saved and opened again, the row is still marked as changed. Otherwise reopening a file would
    // be enough to pass over a card that holds old values.
    series->findChild<QAction *>(QStringLiteral("actionSeriesSave"))->trigger();
    QVERIFY(series->openFile(file));
    QCOMPARE(cell(0, SeriesColumn::MinTemp), QStringLiteral("7"));
    QCOMPARE(cell(0, SeriesColumn::Status), changed);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QCOMPARE(series->cardPass()->currentRow(), 0);
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    // A changed row no longer counts as written, so the one card made earlier is not included: 0
    // of 3.
    QCOMPARE(passText(), QStringLiteral("Kartenschreiben angehalten \u2013 0 von 3 Karten "
                                        "geschrieben, 3 fehlen."));
}

// One page per row, in table order, each with its row's name and place.

// The overview first, listing each row's card, then one page per row in
// table order; every page numbered, the file's name as the PDF's title.
// A card not written has no start to print: its status stands there.
void TestSeries::protocolPages()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the protocol back");
    openHouse();
    const QDateTime written(QDate(2026, 12, 18), QTime(13, 5));
    // Marks the first row as written directly in the document, without a card or a pass, so that
    // the times are known. The same moment serves for both, and 18.12.2026 13:05 is expected in
    // the overview and as the start on the row's page.
    series->document()->setWritten(0, written, written);
    const QString pdf = dir->filePath(QStringLiteral("Haus.pdf"));
    QString offered;
    ModalDialogs dialogs;
    // The handler runs while the save dialog is open. It notes the name the dialog offers, which
    // has to be the series file's with the ending .pdf, and accepts it unchanged.
    dialogs.next<QFileDialog>([&](QFileDialog *dialog) {
        offered = dialog->selectedFiles().value(0);
        // accept() is protected in QFileDialog but public in its base class QDialog, hence the
        // cast; the virtual call still reaches the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    series->findChild<QAction *>(QStringLiteral("actionProtocolPdf"))->trigger();
    QCOMPARE(offered, pdf);
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // One overview and one page for each of the three rows make four pages.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Haus.csv\\n"))),
             qPrintable(info));
    QStringList pages;
    for (int page = 1; page <= 4; ++page) {
        // The same number for first and last page limits the output to that page, and "-" sends it
        // to standard output, where runTool() picks it up.
        pages.append(runTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page), pdf, "-"}));
        QVERIFY2(pages.last().contains(QStringLiteral("Seite %1 von 4").arg(page)),
                 qPrintable(pages.last()));
    }
    const QString &overview = pages.at(0);
    QVERIFY2(overview.contains(QStringLiteral("geschrieben 18.12.2026 13:05")),
             qPrintable(overview));
    // The first row was marked as written, so the words for an open card have to appear twice, for
    // Bad and Dachboden.
    QCOMPARE(overview.count(QStringLiteral("nicht geschrieben")), 2);
    QVERIFY2(overview.contains(QStringLiteral("Ort, Datum")) &&
                 overview.contains(QStringLiteral("Unterschrift")),
             qPrintable(overview));
    // A start is printed with a slash between date and time, as in "18.12.2026 / 13:05". Looking
    // for this shape shows that a page has no start at all, whatever its date would be.
    const QRegularExpression start(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} / \\d\\d:\\d\\d"));
    for (int row = 0; row < 3; ++row) {
        const LoggerSettings line = series->seriesRows().at(row);
        // Page 0 of the list is the overview, so the page of row 0 is at index 1.
        const QString &text = pages.at(row + 1);
        QVERIFY2(overview.contains(line.name) && overview.contains(line.place),
                 qPrintable(overview));
        QVERIFY2(text.contains(line.name) && text.contains(line.place), qPrintable(text));
        if (row == 0) {
            QVERIFY2(text.contains(QStringLiteral("18.12.2026 / 13:05")), qPrintable(text));
        } else {
            QVERIFY2(text.contains(QStringLiteral("nicht geschrieben")), qPrintable(text));
            QVERIFY2(!text.contains(start), qPrintable(text));
        }
    }
}

// Looking for cards takes two seconds each time: the window goes on
// answering meanwhile, since the looking happens on the pass's own thread.
void TestSeries::slowCardsKeepWindowResponsive()
{
    // Makes each look for cards last 2000 milliseconds.
    FakeCards cards(2000);
    series->findChild<QPushButton *>(QStringLiteral("buttonWriteCards"))->click();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    // Runs for 2.5 seconds, longer than one look, so that a look held on the window's thread would
    // fall within the time measured.
    while (clock.elapsed() < 2500) {
        QTest::qWait(10);
        // The wait asks for 10 milliseconds, so the gap between two rounds stays short while the
        // event loop turns. A look on this thread would stretch one gap to about 2000, well over
        // the 1000 allowed.
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    }
    series->findChild<QPushButton *>(QStringLiteral("buttonStopPass"))->click();
    QVERIFY2(longest < 1000,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
}

// "Zeile hinzufügen" starts a row from a preset, name and place empty.
void TestSeries::rowFromPreset()
{
    auto *presets = window->findChild<PresetStore *>();
    QVERIFY(presets);
    ParameterSet bath = defaultParameterSet();
    // The record keeps temperatures in hundredths of a degree and the interval in seconds: 2100 is
    // shown as 21 and 600 as 0:10:00.
    bath.minTemp = 2100;
    bath.interval = 600;
    presets->save(QStringLiteral("Bad"), bath);
    // The preset was saved after the series window had been built, so the single entry found here
    // shows that the menu follows the store.
    QMenu *menu = series->findChild<QToolButton *>(QStringLiteral("buttonAddRow"))->menu();
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Bad"));
    menu->actions().first()->trigger();
    QCOMPARE(rowCount(), 2);
    // The row takes its limits from the preset and not from the row above it. The name stays
    // empty, for the user to fill in.
    QCOMPARE(cell(1, SeriesColumn::MinTemp), QStringLiteral("21"));
    QCOMPARE(cell(1, SeriesColumn::Interval), QStringLiteral("0:10:00"));
    QCOMPARE(cell(1, SeriesColumn::Name), QString());
}

// One project file per row, named after its device; two rows of one file
// name, in any case, are refused before anything is written, since the
// card and desktop file systems ignore case.
void TestSeries::projectFiles()
{
    openHouse();
    const QString folder = dir->filePath(QStringLiteral("projekte"));
    QVERIFY(QDir().mkpath(folder));
    // Queues the folder choice for the next file dialog. It is called once per attempt, because a
    // queued handler serves one dialog.
    const auto chooseFolder = [&](ModalDialogs &dialogs) {
        dialogs.next<QFileDialog>([folder](QFileDialog *dialog) {
            // Typed, as a user can: selectFile() would load the folder later.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder);
            static_cast<QDialog *>(dialog)->accept();
        });
    };
    // The two names differ in the case of their first letter alone, so they would be two files on
    // one file system and the same file on another.
    edit(0, SeriesColumn::Name, QStringLiteral("B\u00fcro"));
    edit(2, SeriesColumn::Name, QStringLiteral("b\u00fcro"));
    {
        // Each attempt has its own block, so that its dialog and question helpers are gone before
        // those of the next attempt are made.
        ModalDialogs dialogs;
        Questions questions;
        chooseFolder(dialogs);
        questions.answer(QStringLiteral("OK"));
        series->findChild<QAction *>(QStringLiteral("actionProjectFiles"))->trigger();
        QCOMPARE(questions.last().text,
                 QStringLiteral("Zeile 1 und Zeile 3 erg\u00e4ben dieselbe Datei "
                                "\u201eB\u00fcro.dat\u201c \u2013 bitte die Ger\u00e4tenamen "
                                "unterscheiden"));
    }
    // Bad has a name of its own and still got no file: the names are compared for the whole series
    // before the first file is written.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

    edit(0, SeriesColumn::Name, QStringLiteral("Keller"));
    edit(2, SeriesColumn::Name, QStringLiteral("Dachboden"));
    // A file of the right name is already there, filled with bytes that are no record, so a later
    // look tells whether it was left alone or replaced.
    writeContent(folder + QStringLiteral("/Dachboden.dat"), QByteArray(512, 'x'));
    {
        ModalDialogs dialogs;
        Questions questions;
        chooseFolder(dialogs);
        questions.answer(QStringLiteral("Nein"));
        series->findChild<QAction *>(QStringLiteral("actionProjectFiles"))->trigger();
    }
    QCOMPARE(contentOf(folder + QStringLiteral("/Dachboden.dat")), QByteArray(512, 'x'));
    // "Nein" holds for the whole export and not just for the file in question: Bad and Keller were
    // not written either.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Dachboden.dat")});
    {
        ModalDialogs dialogs;
        Questions questions;
        chooseFolder(dialogs);
        questions.answer(QStringLiteral("Ja"));
        series->findChild<QAction *>(QStringLiteral("actionProjectFiles"))->trigger();
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"Bad.dat", "Dachboden.dat", "Keller.dat"}));
    // Reading the replaced file back as a record shows that the filler bytes are gone and that it
    // holds the device it is named after.
    ParameterSet read = zeroParameterSet();
    QVERIFY(readParameterFile(folder + QStringLiteral("/Dachboden.dat"), &read).ok());
    QCOMPARE(readLatin1(read.name, Record::NameWidth), QStringLiteral("Dachboden"));
}

// The sample house has two rooms on each floor: one file per device.
void TestSeries::projectFilesOfSampleHouse()
{
    // No answer is queued here: the sample's device names all differ, so there is nothing to ask.
    // Names made from the place would clash, as two rooms share a floor.
    QVERIFY(series->openFile(QStringLiteral(KLIMORA_TEST_DATA "/../../docs/Haus.csv")));
    const QString folder = dir->filePath(QStringLiteral("projekte"));
    QVERIFY(QDir().mkpath(folder));
    {
        ModalDialogs dialogs;
        Questions questions;
        dialogs.next<QFileDialog>([folder](QFileDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder);
            static_cast<QDialog *>(dialog)->accept();
        });
        series->findChild<QAction *>(QStringLiteral("actionProjectFiles"))->trigger();
    }
    QStringList files = QDir(folder).entryList(QDir::Files);
    // The order entryList() gives can depend on the locale. sort() puts the names in order of
    // their character codes, where "Keller" comes before "Küche".
    files.sort();
    QCOMPARE(files,
             (QStringList{"Bad.dat", "Dachboden.dat", "Keller.dat",
                          QStringLiteral("K\u00fcche.dat"), "Schlafzimmer.dat", "Wohnzimmer.dat"}));
}

// A series named on the command line (any case of ".csv") opens in the
// series window; the main form stays as it was.
void TestSeries::seriesOnCommandLine()
{
    const QString file = dir->filePath(QStringLiteral("Haus.CSV"));
    writeContent(file, houseCsv);
    // A copy of the form's values, compared at the end byte for byte as a record, which covers all
    // the fields a card would get.
    const ParameterSet before = window->parameters();
    // The name is passed as encoded bytes, the way the operating system hands over program
    // arguments, so the decoding is tested along with the rest.
    window->openCommandLineFile({QFile::encodeName(file)});
    QCOMPARE(series->currentFile(), file);
    QCOMPARE(rowCount(), 3);
    QVERIFY(series->isVisible());
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(toBytes(window->parameters()), toBytes(before));
}

// After "Zeile hinzufügen" the name is being typed: Tab goes to the place,
// Enter on the last row starts the next row the same way.
void TestSeries::typingGoesIntoNewRow()
{
    openHouse();
    focusTable();
    // The cursor starts in the temperature column, so that its jump to the new row's name column
    // shows.
    setCurrentCell(0, int(SeriesColumn::MinTemp));
    series->findChild<QToolButton *>(QStringLiteral("buttonAddRow"))->click();
    QCOMPARE(rowCount(), 4);
    QCOMPARE(table()->currentIndex(), index(1, SeriesColumn::Name));
    // Nothing opens an editor first: typing has to go into the name straight after the click.
    keyClicks(QStringLiteral("K\u00fcche"));
    key(Qt::Key_Tab);
    keyClicks(QStringLiteral("EG"));
    key(Qt::Key_Return);
    QCOMPARE(cell(1, SeriesColumn::Name), QStringLiteral("K\u00fcche"));
    QCOMPARE(cell(1, SeriesColumn::Place), QStringLiteral("EG"));
    // The limits are those of the row it follows.
    QCOMPARE(cell(1, SeriesColumn::MinTemp), QStringLiteral("5"));
    // Not the last row: Enter went down one.
    QCOMPARE(table()->currentIndex(), index(2, SeriesColumn::Place));

    // Now the cursor is on the last row, where Enter has nothing below to go to and adds a row
    // instead.
    setCurrentCell(3, int(SeriesColumn::Place));
    key(Qt::Key_Return);
    QCOMPARE(rowCount(), 5);
    QCOMPARE(table()->currentIndex(), index(4, SeriesColumn::Name));
    keyClicks(QStringLiteral("Flur"));
    key(Qt::Key_Tab);
    keyClicks(QStringLiteral("EG"));
    key(Qt::Key_Return);
    // The limits are passed on from row to row: Flur took -5 from Dachboden, and the row that
    // Enter started after Flur has -5 again.
    QCOMPARE(rowsShown().mid(4), (QStringList{"Flur/EG/-5", "//-5"}));
    QCOMPARE(table()->currentIndex(), index(5, SeriesColumn::Name));
}

// A new row the cursor leaves with neither name nor place goes again,
// leaving no step behind to undo or redo.
void TestSeries::emptyNewRowGoes()
{
    openHouse();
    focusTable();
    // An ordinary edit made first gives the undo list a step of its own. After the empty row has
    // gone, that step has to be on top again.
    edit(0, SeriesColumn::Place, QStringLiteral("Heizraum"));
    setCurrentCell(2, 0);
    action("actionRowAdd")->trigger();
    QCOMPARE(rowCount(), 4);
    // Escape leaves the cell's editor without text, so the Enter that follows goes to a row that
    // is new and still empty.
    key(Qt::Key_Escape);
    // Enter on an empty new last row adds no other one.
    key(Qt::Key_Return);
    QCOMPARE(rowCount(), 4);
    key(Qt::Key_Up);
    // The row is not necessarily gone when the key returns: it disappears once the cursor has left
    // it, so the count is waited for.
    QTRY_COMPARE(rowCount(), 3);
    // The top step is the edit from before. Had adding and removing the row left steps behind, the
    // menu would name those instead.
    QCOMPARE(plain(action("actionUndo")->text()),
             QStringLiteral("R\u00fcckg\u00e4ngig: Eingabe in \u201eStandort\u201c"));
    QVERIFY(!action("actionRedo")->isEnabled());
}

void TestSeries::undoRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QKeySequence>("redoKey");
    // Both usual keys for redo have to work. They are spread over the rows, so each is tried with
    // several commands.
    const QKeySequence ctrlY(QStringLiteral("Ctrl+Y"));
    const QKeySequence ctrlShiftZ(QStringLiteral("Ctrl+Shift+Z"));
    // 99 is held to 39 and pushes the maximum up. Both belong to the one step, so a single undo
    // restores the two cells.
    QTest::newRow("edit with its correction")
        << "edit" << QString::fromUtf8("Eingabe in „min. Temp.“")
        << QStringList{"Keller/Keller Nord/5", "Bad/OG/39", "Dachboden/DG/-5"} << ctrlY;
    // The rows expected here are those after the typed name has been undone: the new row is still
    // there, empty but for the limits taken from Bad.
    QTest::newRow("add") << "add"
                         << "Zeile hinzufügen"
                         << QStringList{"Keller/Keller Nord/5", "Bad/OG/18", "//18",
                                        "Dachboden/DG/-5"}
                         << ctrlShiftZ;
    QTest::newRow("duplicate") << "duplicate"
                               << "Zeile duplizieren"
                               << QStringList{"Keller/Keller Nord/5", "Bad/OG/18", "Bad/OG/18",
                                              "Dachboden/DG/-5"}
                               << ctrlY;
    QTest::newRow("remove two") << "remove"
                                << "2 Zeilen entfernen" << QStringList{"Dachboden/DG/-5"} << ctrlY;
    QTest::newRow("move up") << "up"
                             << "Zeile verschieben"
                             << QStringList{"Bad/OG/18", "Keller/Keller Nord/5", "Dachboden/DG/-5"}
                             << ctrlY;
    QTest::newRow("move down") << "down"
                               << "Zeile verschieben"
                               << QStringList{"Keller/Keller Nord/5", "Dachboden/DG/-5",
                                              "Bad/OG/18"}
                               << ctrlShiftZ;
    // Two lines are pasted from the last row down, so the first overwrites Dachboden's minimum and
    // the second needs a new row, which stays without name and place.
    QTest::newRow("paste adding a row")
        << "paste"
        << "Einfügen" << QStringList{"Keller/Keller Nord/5", "Bad/OG/18", "Dachboden/DG/7", "//7"}
        << ctrlY;
    QTest::newRow("fill down") << "fill"
                               << "Nach unten ausfüllen"
                               << QStringList{"Keller/Keller Nord/5", "Bad/OG/18",
                                              "Dachboden/DG/18"}
                               << ctrlY;
}

// Each change is one step, named in the menu; undone back to the saved
// rows the "*" goes, redone it comes back.
void TestSeries::undoRedo()
{
    QFETCH(QString, command);
    QFETCH(QString, step);
    QFETCH(QStringList, after);
    QFETCH(QKeySequence, redoKey);
    openHouse();
    focusTable();
    // The table as opened, against which the state after the undo is compared.
    const QStringList before = rowsShown();
    QVERIFY(!action("actionUndo")->isEnabled());
    setCurrentCell(1, int(SeriesColumn::MinTemp));
    if (command == QLatin1String("edit")) {
        edit(1, SeriesColumn::MinTemp, QStringLiteral("99"));
    } else if (command == QLatin1String("add")) {
        // A letter is typed into the new row so that it is kept: one left empty goes again when
        // the cursor leaves it.
        action("actionRowAdd")->trigger();
        keyClicks(QStringLiteral("x"));
        key(Qt::Key_Return);
    } else if (command == QLatin1String("duplicate")) {
        action("actionRowDuplicate")->trigger();
    } else if (command == QLatin1String("remove")) {
        // The selection covers two columns of two rows, and the command takes the whole rows it
        // touches.
        table()->selectionModel()->select(
            QItemSelection(index(0, SeriesColumn::Name), index(1, SeriesColumn::Place)),
            QItemSelectionModel::ClearAndSelect);
        key(Qt::Key_Minus, Qt::ControlModifier);
    } else if (command == QLatin1String("up")) {
        key(Qt::Key_Up, Qt::AltModifier);
    } else if (command == QLatin1String("down")) {
        key(Qt::Key_Down, Qt::AltModifier);
    } else if (command == QLatin1String("paste")) {
        // The newline at the end closes the second line and does not begin a third, so two cells
        // are pasted.
        QGuiApplication::clipboard()->setText(QStringLiteral("7\n7\n"));
        setCurrentCell(2, int(SeriesColumn::MinTemp));
        key(Qt::Key_V, Qt::ControlModifier);
        // These two edits lie on top of the paste in the undo list. Two undos take them off again
        // and leave the paste as the step to be tested.
        edit(3, SeriesColumn::Name, QStringLiteral("Flur"));
        edit(3, SeriesColumn::Place, QStringLiteral("EG"));
        // The typing after the paste is steps of its own.
        action("actionUndo")->trigger();
        action("actionUndo")->trigger();
    } else if (command == QLatin1String("fill")) {
        table()->selectionModel()->select(
            QItemSelection(index(1, SeriesColumn::MinTemp), index(2, SeriesColumn::MinTemp)),
            QItemSelectionModel::ClearAndSelect);
        key(Qt::Key_D, Qt::ControlModifier);
    }
    // In the "add" case the typed "x" is a second step. The table is checked with it, then it is
    // undone, so that what follows sees just the step that added the row.
    if (command == QLatin1String("add")) {
        QCOMPARE(rowsShown(),
                 (QStringList{"Keller/Keller Nord/5", "Bad/OG/18", "x//18", "Dachboden/DG/-5"}));
        // The name typed is a step of its own.
        action("actionUndo")->trigger();
    }
    QCOMPARE(rowsShown(), after);
    QVERIFY(series->isWindowModified());
    QCOMPARE(plain(action("actionUndo")->text()), QStringLiteral("R\u00fcckg\u00e4ngig: ") + step);
    // The undo goes through the keyboard here and leads back to the rows as opened. That is the
    // saved state, so the modified mark goes as well.
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rowsShown(), before);
    QVERIFY(!series->isWindowModified());
    QCOMPARE(plain(action("actionRedo")->text()), QStringLiteral("Wiederholen: ") + step);
    QTest::keySequence(QApplication::focusWidget(), redoKey);
    QCOMPARE(rowsShown(), after);
    QVERIFY(series->isWindowModified());

    // Saved, the new rows are the clean state.
    action("actionSeriesSave")->trigger();
    // Saving moves the clean point to the present state. From now on an undo leads away from what
    // is in the file and sets the mark, and the redo brings it back and clears it.
    QVERIFY(!series->isWindowModified());
    action("actionUndo")->trigger();
    QVERIFY(series->isWindowModified());
    action("actionRedo")->trigger();
    QVERIFY(!series->isWindowModified());
}

void TestSeries::pasteSpreadsheetBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("refused");
    // Makes clipboard text out of the sample CSV as a spreadsheet would supply it: without the
    // byte order mark and with tabs between the cells.
    const QString house = QString::fromUtf8(contentOf(KLIMORA_TEST_DATA "/../../docs/Haus.csv"))
                              .remove(QChar(0xfeff))
                              .replace(QLatin1Char(';'), QLatin1Char('\t'));
    // The cursor stands in column 3, yet the names land in the name column: with a header in the
    // block, its titles decide the columns. The single row of the new series is overwritten and
    // five are added.
    QTest::newRow("whole rows with a header, decimal commas")
        << house << 0 << 3
        << QStringList{"Keller/Keller Nord/5", "Küche/EG/17",    "Wohnzimmer/EG/19", "Bad/OG/18",
                       "Schlafzimmer/OG/16",   "Dachboden/DG/-5"}
        << QString();
    // Without a header the block starts at the current cell. Doubled quotes inside a quoted cell
    // become one, giving Flur "Süd". The tab within quotes does not end the cell, and as a
    // character a place cannot hold it turns into a question mark.
    QTest::newRow("a block from the current cell, rows added")
        << "Küche\tEG\n\"Flur \"\"Süd\"\"\"\t\"E\tG\"\n"
        << 0 << 0 << QStringList{"Küche/EG/5", "Flur \"Süd\"/E?G/5"} << QString();
    // "warm" is turned down and its cell keeps the 12 the new row took from the row above, while
    // the maximum in the same line is still taken. One bad cell does not cost the rest of the
    // block.
    QTest::newRow("a refused cell, the rest taken")
        << "min. Temp.\tmax. Temp.\r\n12\t30\r\nwarm\t20,4\r\n"
        << 0 << 3 << QStringList{"Vorlage/Veltrix GmbH/12", "//12"}
        << QString::fromUtf8("Zeile 2, „min. Temp.“: „warm“ ist keine Zahl");
}

// A block as a spreadsheet puts it on the clipboard goes into the cells
// from the current one, each held to the rules, as one step.
void TestSeries::pasteSpreadsheetBlock()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, rows);
    QFETCH(QString, refused);
    focusTable();
    const QStringList before = rowsShown();
    QGuiApplication::clipboard()->setText(text);
    setCurrentCell(row, column);
    Questions questions;
    // An answer is queued just for the row that expects a message. The others have to paste
    // without asking.
    if (!refused.isEmpty())
        questions.answer(QStringLiteral("OK"));
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rowsShown(), rows);
    if (!refused.isEmpty()) {
        QVERIFY(questions.allAnswered());
        QCOMPARE(questions.last().details, refused);
        QVERIFY(series->statusBar()->currentMessage().contains(
            QStringLiteral("1 Zelle wurde nicht \u00fcbernommen")));
        // 20,4 is brought to the whole degree 20, and the cell is marked as corrected, as it would
        // be after typing.
        QCOMPARE(cell(1, SeriesColumn::MaxTemp), QStringLiteral("20"));
        QVERIFY(index(1, SeriesColumn::MaxTemp).data(SeriesModel::CorrectedRole).toBool());
    }
    // Added rows and filled cells together are one step, so a single undo gives back the table
    // from before the paste.
    QCOMPARE(series->undoStack()->count(), 1);
    action("actionUndo")->trigger();
    QCOMPARE(rowsShown(), before);
}

// Selected rows go out as tab-separated text.
void TestSeries::copyRows()
{
    openHouse();
    focusTable();
    // As a click on the first row's header and a Shift+click on the second leave it.
    table()->selectionModel()->select(
        QItemSelection(index(0, SeriesColumn::Name), index(1, SeriesColumn::Status)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 2);
    table()->setFocus();
    // Emptied first, so that text another test left on the clipboard cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    const QString hyst = cell(0, SeriesColumn::HystTemp);
    // Makes sure the value has a decimal comma at all. The comparison further down then shows that
    // the copy carries the text as displayed.
    QVERIFY2(hyst.contains(QLatin1Char(',')), qPrintable(hyst));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Each of the two rows ends with a newline, so splitting gives three parts, the last of them
    // empty.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(2), QString());
    const QStringList keller = lines.at(0).split(QLatin1Char('\t'));
    // All of the program's columns go out, including the empty ones and the status, so each value
    // stays in its column when pasted elsewhere.
    QCOMPARE(keller.size(), SeriesColumnCount);
    QCOMPARE(keller.mid(0, 4), (QStringList{"Keller", "Keller Nord", "0:30:00", "5"}));
    QCOMPARE(keller.at(int(SeriesColumn::HystTemp)), hyst);
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Bad\tOG\t0:15:00\t18\t")));
}

void TestSeries::fillDown()
{
    openHouse();
    focusTable();
    // Three rows by two neighbouring columns. The top row is the source for each column: Bad and
    // Dachboden take Keller's 0:30:00 and 5.
    table()->selectionModel()->select(
        QItemSelection(index(0, SeriesColumn::Interval), index(2, SeriesColumn::MinTemp)),
        QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_D, Qt::ControlModifier);
    for (int row = 1; row < 3; ++row) {
        QCOMPARE(cell(row, SeriesColumn::Interval), QStringLiteral("0:30:00"));
        QCOMPARE(cell(row, SeriesColumn::MinTemp), QStringLiteral("5"));
    }
    // Columns outside the selection keep their values, and the four cells changed make one undo
    // step.
    QCOMPARE(cell(2, SeriesColumn::Name), QStringLiteral("Dachboden"));
    QCOMPARE(series->undoStack()->count(), 1);
}

// "min. Temp. 30" pushes "max. Temp.": both cells are marked, their reason
// read out, until the user edits one or removes the marks.
void TestSeries::correctedCellsMarked()
{
    openHouse();
    // 24 is a valid maximum and stands as typed. The minimum of 30 then lies above it and pushes
    // it to 31, one above the minimum.
    edit(1, SeriesColumn::MaxTemp, QStringLiteral("24"));
    edit(1, SeriesColumn::MinTemp, QStringLiteral("30"));
    QCOMPARE(cell(1, SeriesColumn::MaxTemp), QStringLiteral("31"));
    // One value was adjusted, not two: the 30 was accepted as typed, so its cell is neither
    // counted nor marked.
    QCOMPARE(series->statusBar()->currentMessage(),
             QStringLiteral("1 Wert angepasst \u2013 markierte Zelle"));
    // This index is kept through the rest of the test. It stays valid because no row is added,
    // removed or moved in between.
    const QModelIndex pushed = index(1, SeriesColumn::MaxTemp);
    QVERIFY(pushed.data(SeriesModel::CorrectedRole).toBool());
    QCOMPARE(pushed.data(Qt::BackgroundRole).value<QColor>(), SeriesModel::correctedBackground());
    QVERIFY(!index(1, SeriesColumn::MinTemp).data(SeriesModel::CorrectedRole).toBool());
    // Asks the table what a screen reader would get: the cell's name is its value alone, and the
    // reason for the correction is its description, the same text as the tool tip.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(table());
    QVERIFY(view && view->tableInterface());
    QAccessibleInterface *shown = view->tableInterface()->cellAt(1, int(SeriesColumn::MaxTemp));
    QVERIFY(shown);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("31"));
    const QString reason = pushed.data(Qt::ToolTipRole).toString();
    QVERIFY2(reason.contains(QStringLiteral("31")), qPrintable(reason));
    QCOMPARE(shown->text(QAccessible::Description), reason);
    QCOMPARE(view->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
             QStringLiteral("Keller"));

    // A value typed by the user and accepted is no longer a correction, so the mark goes without a
    // separate command.
    edit(1, SeriesColumn::MaxTemp, QStringLiteral("32"));
    QVERIFY(!pushed.data(SeriesModel::CorrectedRole).toBool());
    // The minimum is held to 39 and pushes the maximum from 32 to 40. This time both cells were
    // adjusted and both are marked.
    edit(1, SeriesColumn::MinTemp, QStringLiteral("99"));
    QCOMPARE(series->statusBar()->currentMessage(),
             QStringLiteral("2 Werte angepasst \u2013 markierte Zellen"));
    action("actionClearMarks")->trigger();
    QVERIFY(!index(1, SeriesColumn::MinTemp).data(SeriesModel::CorrectedRole).toBool());
    QVERIFY(!pushed.data(SeriesModel::CorrectedRole).toBool());
    QCOMPARE(plain(action("actionUndo")->text()),
             QStringLiteral("R\u00fcckg\u00e4ngig: Markierungen entfernen"));
    // Removing the marks is an undo step like an edit, so they can be brought back together with
    // their reasons.
    action("actionUndo")->trigger();
    QVERIFY(pushed.data(SeriesModel::CorrectedRole).toBool());
}

void TestSeries::openedFileCorrectionsMarked()
{
    const QString file = dir->filePath(QStringLiteral("Halb.csv"));
    // Two values break the rules, 19,5 and 0,75, and are brought to values the form allows when
    // the file is opened. The other columns are missing and come from the template, which the same
    // message reports.
    writeContent(file, "Ger\xc3\xa4tename;Standort;min. Temp.;Hyst. Temp.\r\n"
                       "Bad;OG;19,5;0,75\r\n");
    QVERIFY(series->openFile(file));
    QCOMPARE(cell(0, SeriesColumn::MinTemp), QStringLiteral("20"));
    QCOMPARE(series->statusBar()->currentMessage(),
             QStringLiteral("Ge\u00f6ffnet: ") + QDir::toNativeSeparators(file) +
                 QStringLiteral(" \u2013 2 Werte angepasst (markierte Zellen) \u2013 Nicht in der "
                                "Datei, aus der Vorlage: Intervall, max. Temp., min. Feuchte, "
                                "max. Feuchte, Frostschutz, Hyst. Feuchte"));
    QVERIFY(index(0, SeriesColumn::MinTemp).data(SeriesModel::CorrectedRole).toBool());
    // After the corrections the table no longer matches the file, so the series is unsaved from
    // the start and the user is asked before the corrected values are lost.
    QVERIFY(series->isWindowModified());
}

// The row commands in "Zeile" and the rest in their menus, each menu's
// mnemonics told apart; Alt+Up moves a row while the table has the keys.
void TestSeries::menusByKeys()
{
    QMenu *rowMenu = series->findChild<QMenu *>(QStringLiteral("menuRow"));
    QCOMPARE(rowMenu->title(), QStringLiteral("Zei&le"));
    QStringList items;
    for (QAction *item : rowMenu->actions()) {
        if (!item->isSeparator())
            items << item->text();
    }
    QCOMPARE(items, (QStringList{"&Hinzufügen", "Aus &Vorlage", "&Duplizieren", "&Entfernen",
                                 "Nach &oben", "Nach &unten", "max. Feuchte aus &Kalte Stellen"}));
    QCOMPARE(action("actionRowAdd")->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
    QCOMPARE(action("actionRowRemove")->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));
    // Gives the letter after the first ampersand in lower case, or a null character when there is
    // none. Lower case matters because Alt with a letter does not tell "V" from "v".
    const auto mnemonic = [](const QString &text) {
        const int at = text.indexOf(QLatin1Char('&'));
        return at < 0 ? QChar() : text.at(at + 1).toLower();
    };
    QList<QChar> bar;
    // The menu titles have to differ among themselves, and within each menu each entry must have a
    // letter that no other entry there uses. Separators have no text and are left out.
    for (QAction *menuAction : series->menuBar()->actions()) {
        QVERIFY2(!bar.contains(mnemonic(menuAction->text())), qPrintable(menuAction->text()));
        bar << mnemonic(menuAction->text());
        QList<QChar> inMenu;
        for (QAction *item : menuAction->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const QChar letter = mnemonic(item->text());
            QVERIFY2(!letter.isNull() && !inMenu.contains(letter), qPrintable(item->text()));
            inMenu << letter;
        }
    }
    openHouse();
    focusTable();
    // Dachboden moves from index 2 to 1 with the cursor on it. Ctrl and plus then adds a row below
    // it, so the new row is at index 2 of four.
    setCurrentCell(2, 1);
    key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(cell(1, SeriesColumn::Name), QStringLiteral("Dachboden"));
    QCOMPARE(table()->currentIndex().row(), 1);
    key(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(rowCount(), 4);
    QCOMPARE(table()->currentIndex(), index(2, SeriesColumn::Name));
    // Away from the table Alt+Up is not a row's.
    series->findChild<QWidget *>(QStringLiteral("buttonWriteCards"))->setFocus();
    key(Qt::Key_Up, Qt::AltModifier);
    // With the focus on a button the same keys leave the row where it was.
    QCOMPARE(cell(1, SeriesColumn::Name), QStringLiteral("Dachboden"));
}

void TestSeries::presetMenuByKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

// On the focused "Zeile hinzufügen" its preset menu opens by key.
void TestSeries::presetMenuByKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The menu lists the presets, so one is saved first to give it an entry.
    window->findChild<PresetStore *>()->save(QStringLiteral("Bad"), defaultParameterSet());
    auto *button = series->findChild<QToolButton *>(QStringLiteral("buttonAddRow"));
    QApplication::setActiveWindow(series);
    QVERIFY(QTest::qWaitForWindowActive(series));
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QWidget *opened = nullptr;
    // An open popup menu runs its own event loop, so the call that opens it may not return until
    // it is closed. The timer is set beforehand, fires inside that loop, notes the popup and
    // closes it. Without it the test would hang at the key press.
    QTimer::singleShot(0, this, [&opened] {
        opened = QApplication::activePopupWidget();
        if (opened)
            opened->close();
    });
    if (key == Qt::Key_Menu) {
        // What the toolkit makes of the menu key.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
    } else {
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QTRY_VERIFY(opened);
    QCOMPARE(opened, static_cast<QWidget *>(button->menu()));
    // Opening and closing the menu must not count as a click on the button, which would have added
    // a row.
    QCOMPARE(rowCount(), 1);
}

// Tab moves within the table; Ctrl+Tab and Ctrl+Shift+Tab leave it.
void TestSeries::ctrlTabLeavesTable()
{
    focusTable();
    setCurrentCell(0, 0);
    key(Qt::Key_Tab);
    QVERIFY(table()->hasFocus());
    QCOMPARE(table()->currentIndex().column(), 1);
    key(Qt::Key_Tab, Qt::ControlModifier);
    // From the table, Ctrl+Tab goes to the add button, and the focus change is waited for.
    QTRY_COMPARE(QApplication::focusWidget(),
                 series->findChild<QWidget *>(QStringLiteral("buttonAddRow")));
    focusTable();
    // From an open editor too, with what was typed kept.
    keyClicks(QStringLiteral("Nord"));
    // Qt reports Tab with Shift as Key_Backtab, so this is Ctrl+Shift+Tab as a keyboard sends it.
    // It goes to the open editor, which has the focus at this point.
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(cell(0, SeriesColumn::Place), QStringLiteral("Nord"));
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    QWidget *before = QApplication::focusWidget();
    // An open editor is a child of the table, so both the table and what lies inside it have to be
    // ruled out before the focus counts as having left.
    QVERIFY2(!table()->isAncestorOf(before) && before != table(),
             before->metaObject()->className());
    QAccessibleInterface *date = QAccessible::queryAccessibleInterface(
        series->findChild<QWidget *>(QStringLiteral("editSeriesStart")));
    QCOMPARE(date->text(QAccessible::Name), QStringLiteral("Gemeinsamer Start"));
}

void TestSeries::coldSpotHumidity_data()
{
    QTest::addColumn<double>("tempIn");
    QTest::addColumn<double>("fRsi");
    QTest::addColumn<double>("designOut");
    QTest::addColumn<int>("maxHumid");
    QTest::addColumn<int>("minHumid");
    QTest::addColumn<QString>("note");
    // The room's minimum is 45 %, its maximum 55 %.
    QTest::newRow("below today's limit")
        << 20.0 << 0.70 << -5.0 << 49 << 45
        << QStringLiteral("max. Feuchte auf 49 % gesetzt "
                          "(Kalte Stellen, f_Rsi 0.70, -5 \u00b0C)");
    // By the definition of f_Rsi the coldest surface here is halfway between 20 and -5 °C, at 7.5
    // °C, and allows just 35 %. That is below the room's minimum of 45 %, which is pushed to 34 to
    // stay under the maximum.
    QTest::newRow("pushing the minimum")
        << 20.0 << 0.50 << -5.0 << 35 << 34
        << QStringLiteral("max. Feuchte auf 35 % gesetzt "
                          "(Kalte Stellen, f_Rsi 0.50, -5 \u00b0C)");
    // Warm air outside would allow more than the setting can take, so the maximum stops at 90. It
    // rises from 55, so the minimum of 45 is not touched.
    QTest::newRow("held to the range") << 0.0 << 0.40 << 40.0 << 90 << 45
                                       << QStringLiteral("max. Feuchte auf 90 % gesetzt "
                                                         "(Kalte Stellen, f_Rsi 0.40, 40 \u00b0C)");
}

void TestSeries::coldSpotHumidity()
{
    QFETCH(double, tempIn);
    QFETCH(double, fRsi);
    QFETCH(double, designOut);
    QFETCH(int, maxHumid);
    QFETCH(int, minHumid);
    QFETCH(QString, note);
    // Two copies of the form's row make three rows with equal limits. Two will be selected, and
    // the third shows that unselected rows are left alone.
    LoggerSettings room = series->document()->row(0).settings;
    room.place = QStringLiteral("EG");
    series->document()->insertRows(1, {room, room});
    QCOMPARE(rowCount(), 3);
    const int untouched = cell(2, SeriesColumn::MaxHumid).toInt();
    // Replaces the source the main window handed in, so the figures come from the data row and not
    // from the simulation. They are captured by value, since the source is asked later, when the
    // action runs.
    series->setColdSpotSource([=] { return ColdSpotInput{tempIn, 50, 5, fRsi, designOut}; });
    table()->selectionModel()->select(
        QItemSelection(index(0, SeriesColumn::Name), index(1, SeriesColumn::Name)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Setting up the rows may have left steps of its own, so the count is compared with this one
    // and not with zero.
    const int steps = series->undoStack()->count();
    QAction *const take = action("actionColdSpotHumidity");
    QVERIFY(take->isEnabled());
    take->trigger();
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(cell(row, SeriesColumn::MaxHumid).toInt(), maxHumid);
        QCOMPARE(cell(row, SeriesColumn::MinHumid).toInt(), minHumid);
    }
    QCOMPARE(cell(2, SeriesColumn::MaxHumid).toInt(), untouched);
    QCOMPARE(series->statusBar()->currentMessage(), note + QStringLiteral(" \u2013 2 Zeilen"));
    // Two rows with a maximum and a minimum each are changed in one step, and the undo below
    // restores all four cells.
    QCOMPARE(series->undoStack()->count(), steps + 1);
    QCOMPARE(plain(action("actionUndo")->text()),
             QStringLiteral("R\u00fcckg\u00e4ngig: max. Feuchte aus Kalte Stellen"));
    action("actionUndo")->trigger();
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(cell(row, SeriesColumn::MaxHumid).toInt(), 55);
        QCOMPARE(cell(row, SeriesColumn::MinHumid).toInt(), 45);
    }
}

void TestSeries::coldSpotHumidityFromMainWindow()
{
    // The main window hands in the cold spot's settings; the figure follows
    // the simulation's room as the cold spot window does.
    QAction *const take = action("actionColdSpotHumidity");
    // No source is set in this test: that the action is enabled shows the main window has supplied
    // one.
    QVERIFY(take->isEnabled());
    auto *const roomTemp = window->findChild<QSlider *>(QStringLiteral("sliderTempIn"));
    QVERIFY(roomTemp);
    roomTemp->setValue(20);
    take->trigger();
    // The same 49 as in the data row with 20 °C inside, f_Rsi 0.70 and -5 °C outside, this time
    // worked out from the simulation's slider.
    QCOMPARE(cell(0, SeriesColumn::MaxHumid), QStringLiteral("49"));
    QVERIFY(series->isWindowModified());
}

void TestSeries::closeAsksToSave_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << "Abbrechen" << false << false;
    QTest::newRow("discard") << "Verwerfen" << true << false;
    QTest::newRow("save") << "Speichern" << true << true;
}

void TestSeries::closeAsksToSave()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    openHouse();
    edit(0, SeriesColumn::Place, QStringLiteral("Heizraum"));
    Questions questions;
    questions.answer(answer);
    // close() returns once the question has been answered. A cancelled close leaves the window
    // visible, which the last column but one of the data describes.
    series->close();
    QVERIFY(questions.allAnswered());
    QCOMPARE(questions.last().buttons, (QStringList{"&Speichern", "&Verwerfen", "&Abbrechen"}));
    // Index 2 is "Abbrechen": both the Enter key and Escape keep the window open and the changes
    // unsaved, so neither can lose work by accident.
    QCOMPARE(questions.last().defaultIndex, 2);
    QCOMPARE(questions.last().escapeIndex, 2);
    QCOMPARE(series->isVisible(), !closed);
    // Looks at the file and not at the window, so "Verwerfen" is seen to leave the old content and
    // "Speichern" to write the new place before the window closes.
    QCOMPARE(contentOf(dir->filePath(QStringLiteral("Haus.csv"))).contains("Heizraum"), saved);
}

// The file dialogs start where the main window saves, then where the last
// series was opened.
void TestSeries::dialogsStartInProjectFolder()
{
    QString shown;
    // Opens the dialog through its action, notes the folder it shows and cancels it, so that
    // looking does not change the series or the remembered folder.
    const auto openDialog = [&] {
        ModalDialogs dialogs;
        dialogs.next<QFileDialog>([&shown](QFileDialog *dialog) {
            shown = dialog->directory().absolutePath();
            static_cast<QDialog *>(dialog)->reject();
        });
        action("actionSeriesOpen")->trigger();
    };
    openDialog();
    QCOMPARE(shown, QDir(window->currentProjectDir()).absolutePath());
    openHouse();
    // A new series has no file of its own, so the folder seen next can only come from the last
    // file opened and not from the current one.
    series->s_newSeries();
    openDialog();
    QCOMPARE(shown, QDir(dir->path()).absolutePath());
}

KLIMORA_TEST_MAIN(TestSeries)
#include "tst_series.moc"
