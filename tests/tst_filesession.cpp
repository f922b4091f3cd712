/*
 * Exercises a FileSession and the question functions around it against files in temporary folders,
 * with a bare QWidget as parent. A test queues the label of the button to press in a Questions
 * object, calls the function that asks, and then looks at the recorded MessageRequest. The session
 * tests follow what a write or an open changes: the current path, the list of recent files and the
 * modified state, which must stay as they were on failure. Button labels depend on the translator
 * that initTestCase installs before the other tests run.
 */
#include "params/currentfile.h"
#include "params/filequestions.h"
#include "params/filesession.h"
#include "params/parameterfile.h"
#include "params/parameterset.h"
#include "questions.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QTranslator>
#include <QWidget>

// The session a second window would use, and the questions it needs asked
// over a window: no main window.

namespace {

using TestSupport::device;

// The marker keeps a file that cannot be opened apart from an empty one, so a failed comparison
// shows a readable value.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFileSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeMakesUnchangedAndRecent();
    void longPathInCardBox();
    void refusedOpenKeepsCurrent();
    void cardQuestion_data();
    void cardQuestion();
    void staleStart_data();
    void staleStart();
    void questionBoxes_data();
    void questionBoxes();

private:
    // A member because installTranslator does not take ownership: the translator has to stay alive
    // through all tests, and its destructor would remove it from the application.
    QTranslator translator;
};

// The toolkit's own buttons read as the program shows them.
void TestFileSession::initTestCase()
{
    QVERIFY(translator.load(QStringLiteral(":/res/resources/qtbase_de.qm")));
    QCoreApplication::installTranslator(&translator);
}

void TestFileSession::writeMakesUnchangedAndRecent()
{
    QWidget window;
    FileSession session(&window);
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    const ParameterSet keller = device("Keller", "Nord");
    QVERIFY(session.isModified(keller));

    // Current before it is written, as at a start with the card out.
    session.restoreCurrent(card, keller);
    // No file exists at this path yet, so being a card has to follow from the path and not from a
    // look at the file.
    QVERIFY(session.isCard());
    QVERIFY(session.write(card, keller, keller).ok());
    QCOMPARE(contentOf(card), toBytes(keller));
    QVERIFY(!session.isModified(keller));
    QCOMPARE(session.recentFiles(), QStringList{card});
    QCOMPARE(session.writtenText(),
             QStringLiteral("„Keller“ (Nord) auf SD-Karte geschrieben und geprüft: ") + card);

    // A failed write leaves the unchanged state and the list as they were.
    const ParameterSet bad = device("Bad", "OG");
    // The folder fehlt is not created, so the write must fail. Had the session taken over the
    // record or the path before the write succeeded, the next checks would find bad unmodified, a
    // second recent entry or the wrong current path.
    QVERIFY(!session.write(dir.filePath(QStringLiteral("fehlt/ZEPHASET.DAT")), bad, bad).ok());
    QVERIFY(session.isModified(bad));
    QCOMPARE(session.recentFiles(), QStringList{card});
    QCOMPARE(session.currentPath(), card);
}

// A long card path is shortened in the box's text and whole in its details.
void TestFileSession::longPathInCardBox()
{
    QWidget window;
    FileSession session(&window);
    QTemporaryDir dir;
    const QString folder =
        dir.filePath(QStringLiteral("ein/recht/langer/Pfad/zu/einer/Speicherkarte/im/Haus"));
    QVERIFY(QDir().mkpath(folder));
    const QString card = folder + QStringLiteral("/ZEPHASET.DAT");
    // Guards the premise of the test. The names below the temporary folder make up 66 characters
    // with their separators, so that folder's own path has to add at least 15 for the limit to be
    // passed.
    QVERIFY(card.size() > 80);
    QVERIFY(session.write(card, device("Keller", "Nord"), device("Keller", "Nord")).ok());
    QCOMPARE(confirmCardInserted(&window, session), CardAnswer::Overwrite);
    // Stands for the card being pulled: the session keeps the path as current while the file
    // behind it is gone.
    QVERIFY(QFile::remove(card));

    Questions questions;
    questions.answer(QStringLiteral("Abbrechen"));
    QCOMPARE(confirmCardInserted(&window, session), CardAnswer::Cancel);
    const MessageRequest box = questions.last();
    QCOMPARE(box.text, QStringLiteral("SD-Karte nicht gefunden: ") + shortenedPath(card));
    // The comparison above would also hold if shortenedPath returned the path unchanged; the
    // ellipsis shows that something was really cut out.
    QVERIFY(box.text.contains(QChar(0x2026)));
    QCOMPARE(box.details, card);
}

void TestFileSession::refusedOpenKeepsCurrent()
{
    QWidget window;
    FileSession session(&window);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("Keller.dat"));
    const QString broken = dir.filePath(QStringLiteral("kaputt.dat"));
    // Written past the session, so that the current path and the recent entry checked below can
    // come from open alone.
    QVERIFY(writeParameterFile(good, device("Keller", "Nord")).ok());
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(511, 'x'));
    file.close();

    ParameterSet record = zeroParameterSet();
    QVERIFY(session.open(good, &record).ok());
    QCOMPARE(session.currentPath(), good);
    QCOMPARE(toBytes(record), toBytes(device("Keller", "Nord")));

    // open gets the caller's record by pointer, so a refused file could leave it half filled. The
    // copy taken here shows that it is left untouched on failure.
    const ParameterSet before = record;
    QVERIFY(!session.open(broken, &record).ok());
    QCOMPARE(session.currentPath(), good);
    QCOMPARE(toBytes(record), toBytes(before));
    QCOMPARE(session.recentFiles(), QStringList{good});
}

void TestFileSession::cardQuestion_data()
{
    QTest::addColumn<QString>("onCard"); // name of the device on the card; empty: no file
    QTest::addColumn<QString>("button"); // empty: no question
    QTest::addColumn<int>("answer");
    QTest::newRow("no card file") << QString() << QString() << int(CardAnswer::Overwrite);
    // Replacing the configuration of the same device, Keller (Nord) over Keller (Nord), touches no
    // other device's data, so no question is asked.
    QTest::newRow("same device") << QStringLiteral("Keller") << QString()
                                 << int(CardAnswer::Overwrite);
    QTest::newRow("other, overwrite")
        << QStringLiteral("Dachboden") << QStringLiteral("Überschreiben")
        << int(CardAnswer::Overwrite);
    QTest::newRow("other, save as")
        << QStringLiteral("Dachboden") << QStringLiteral("Speichern unter…")
        << int(CardAnswer::SaveAs);
    QTest::newRow("other, cancel")
        << QStringLiteral("Dachboden") << QStringLiteral("Abbrechen") << int(CardAnswer::Cancel);
}

void TestFileSession::cardQuestion()
{
    QFETCH(QString, onCard);
    QFETCH(QString, button);
    QFETCH(int, answer);
    QWidget window;
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    if (!onCard.isEmpty())
        QVERIFY(writeParameterFile(card, device(onCard.toLatin1().constData(), "Nord")).ok());

    Questions questions;
    if (!button.isEmpty())
        questions.answer(button);
    QCOMPARE(int(confirmCardOverwrite(&window, card, device("Keller", "Nord"))), answer);
    // Overwrite comes back both with and without a question, so the number of boxes has to be
    // checked as well as the answer.
    QCOMPARE(questions.asked().size(), button.isEmpty() ? 0 : 1);
    if (!button.isEmpty()) {
        QCOMPARE(questions.last().parent, &window);
        QCOMPARE(questions.last().title, QStringLiteral("SD-Karte"));
        QVERIFY(questions.last().text.contains(QStringLiteral("„Dachboden“ (Nord)")));
    }
}

// The box text speaks of more than 10 minutes: 5 minutes need no answer and 11 bring up the
// question. Keep is the result both for a fresh start time and for an old one the user insists on.
void TestFileSession::staleStart_data()
{
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("fresh") << 5 << QString() << int(StartAnswer::Keep);
    QTest::newRow("stale, now") << 11 << QStringLiteral("Auf jetzt setzen")
                                << int(StartAnswer::SetNow);
    QTest::newRow("stale, keep") << 11 << QStringLiteral("Beibehalten") << int(StartAnswer::Keep);
    QTest::newRow("stale, cancel") << 60 << QStringLiteral("Abbrechen") << int(StartAnswer::Cancel);
}

void TestFileSession::staleStart()
{
    QFETCH(int, minutesAgo);
    QFETCH(QString, button);
    QFETCH(int, answer);
    QWidget window;
    // Taken once and passed in, so the age is exact however slowly the test runs; 11 minutes give
    // a start 660 seconds before now. The formatted time is a separate argument and need not match
    // it.
    const QDateTime now = QDateTime::currentDateTime();
    Questions questions;
    if (!button.isEmpty())
        questions.answer(button);
    QCOMPARE(int(confirmStartTime(&window, now.addSecs(-60 * minutesAgo), now,
                                  QStringLiteral("01.02.2026 10:00"))),
             answer);
    if (!button.isEmpty())
        QVERIFY(questions.last().text.contains(QStringLiteral("01.02.2026 10:00")));
}

namespace {

enum class Box
{
    DiscardForm,
    DiscardSeries,
    CardOnSave,
    CardOnExport,
    CardInPass,
    CardMissing,
    StaleStart
};

} // namespace

// Button labels carry their & mnemonics, and the indexes count in the order of the labels. Where
// data could be lost, default and escape both point at the declining button, such as 1 for &Nein,
// so a hasty key press changes nothing. The text keeps %1 because the card's path is not known
// until the test has made its folder.
void TestFileSession::questionBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text"); // %1: the card file
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<int>("escapeIndex");

    const QStringList yesNo{QStringLiteral("&Ja"), QStringLiteral("&Nein")};
    const QString overwrite =
        QStringLiteral("Auf der Karte %1 steht die Konfiguration für "
                       "„Dachboden“ (Nord).\nMit „Keller“ (Nord) überschreiben?");
    QTest::newRow("discard form")
        << int(Box::DiscardForm) << int(QMessageBox::Question)
        << QStringLiteral("Ungespeicherte Änderungen")
        << QStringLiteral("Die Änderungen im Formular sind nicht gespeichert.\nWeiter?") << yesNo
        << 1 << 1;
    QTest::newRow("discard series")
        << int(Box::DiscardSeries) << int(QMessageBox::Question)
        << QStringLiteral("Ungespeicherte Änderungen")
        << QStringLiteral("Die Änderungen an der Serie sind nicht gespeichert.\nWeiter?") << yesNo
        << 1 << 1;
    QTest::newRow("card on save") << int(Box::CardOnSave) << int(QMessageBox::Warning)
                                  << QStringLiteral("SD-Karte") << overwrite
                                  << QStringList{QStringLiteral("Ü&berschreiben"),
                                                 QStringLiteral("&Speichern unter…"),
                                                 QStringLiteral("&Abbrechen")}
                                  << 2 << 2;
    QTest::newRow("card on export")
        << int(Box::CardOnExport) << int(QMessageBox::Warning) << QStringLiteral("SD-Karte")
        << overwrite
        << QStringList{QStringLiteral("Ü&berschreiben"), QStringLiteral("Anderen &Ordner wählen…"),
                       QStringLiteral("&Abbrechen")}
        << 2 << 2;
    QTest::newRow("card in a pass")
        << int(Box::CardInPass) << int(QMessageBox::Warning) << QStringLiteral("SD-Karte")
        << overwrite << QStringList{QStringLiteral("Ü&berschreiben"), QStringLiteral("&Abbrechen")}
        << 1 << 1;
    QTest::newRow("card missing") << int(Box::CardMissing) << int(QMessageBox::Warning)
                                  << QStringLiteral("SD-Karte")
                                  << QStringLiteral("SD-Karte nicht gefunden: %1")
                                  << QStringList{QStringLiteral("&Speichern unter…"),
                                                 QStringLiteral("&Abbrechen")}
                                  << 1 << 1;
    // The one row where Enter and Escape differ: Enter takes index 1, Auf jetzt setzen, and Escape
    // takes index 0, Abbrechen.
    QTest::newRow("stale start")
        << int(Box::StaleStart) << int(QMessageBox::Question) << QStringLiteral("Einlegezeitpunkt")
        << QStringLiteral("Der Einlegezeitpunkt 01.02.2026 10:00 liegt mehr als 10 Minuten "
                          "zurück.\nDas Gerät stellt beim Einlegen der SD-Karte seine Uhr danach.")
        << QStringList{QStringLiteral("&Abbrechen"), QStringLiteral("Auf &jetzt setzen"),
                       QStringLiteral("&Beibehalten")}
        << 1 << 0;
}

// Each question as the user sees it: its buttons in order, the one Enter
// takes and the one Escape takes.
void TestFileSession::questionBoxes()
{
    QFETCH(int, box);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(int, escapeIndex);
    QWidget window;
    FileSession session(&window);
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    const ParameterSet keller = device("Keller", "Nord");
    const ParameterSet attic = device("Dachboden", "Nord");
    // Current and modified, the card out of reach.
    session.restoreCurrent(card, keller);

    Questions questions;
    // The queued label has no &, so &Abbrechen from the table becomes Abbrechen. The copy is
    // needed because remove changes the string in place.
    questions.answer(QString(buttons.at(escapeIndex)).remove(QLatin1Char('&')));
    const QString question = QStringLiteral("Weiter?");
    const QDateTime now = QDateTime::currentDateTime();
    // Answers are dropped here; the recorded box is what matters. The overwrite questions get the
    // card's record as an argument, so no file is needed, and its absence is what brings up the
    // box for CardMissing.
    switch (Box(box)) {
    case Box::DiscardForm:
        askDiscardChanges(&window, UnsavedEdits::Form, question);
        break;
    case Box::DiscardSeries:
        askDiscardChanges(&window, UnsavedEdits::Series, question);
        break;
    case Box::CardOnSave:
        askCardOverwrite(&window, card, attic, keller, CardWay::Save);
        break;
    case Box::CardOnExport:
        askCardOverwrite(&window, card, attic, keller, CardWay::Export);
        break;
    case Box::CardInPass:
        askCardOverwrite(&window, card, attic, keller, CardWay::Series);
        break;
    case Box::CardMissing:
        confirmCardInserted(&window, session);
        break;
    case Box::StaleStart:
        confirmStartTime(&window, now.addSecs(-3600), now, QStringLiteral("01.02.2026 10:00"));
        break;
    }
    QCOMPARE(questions.asked().size(), 1);
    const MessageRequest asked = questions.last();
    QCOMPARE(asked.parent, &window);
    QCOMPARE(int(asked.icon), icon);
    QCOMPARE(asked.title, title);
    // arg() warns about a string without a placeholder, so it is applied just to the texts that
    // contain %1.
    QCOMPARE(asked.text, text.contains(QLatin1String("%1")) ? text.arg(shortenedPath(card)) : text);
    QCOMPARE(asked.buttons, buttons);
    QCOMPARE(asked.defaultIndex, defaultIndex);
    QCOMPARE(asked.escapeIndex, escapeIndex);
}

KLIMORA_TEST_MAIN(TestFileSession)
#include "tst_filesession.moc"
