/*
 * Tests opening, saving and exporting parameter files, mostly through the main window from the
 * menu action to the bytes on disk, and partly by calling the reading and writing functions
 * directly. A test first queues the answers for dialogs and message boxes, then triggers a
 * command, which runs to its end with its modal dialogs inside, and then compares file contents,
 * the current file and the boxes that were asked. Failures come from injected faults in single
 * file steps, size limits, permissions and scratch file systems that are full or unmounted. Some
 * tests fork a child process to keep a limit or a blocked read away from this one.
 */
#include "app/cardfolderdialog.h"
#include "app/mainwindow.h"
#include "app/toolkitcompat.h"
#include "modaldialogs.h"
#include "params/cardpresence.h"
#include "params/cardvolumes.h"
#include "params/filewrite.h"
#include "params/mountlist.h"
#include "params/parameterfile.h"
#include "questions.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimeEdit>

#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets the type travel in a QVariant, which the test table with a FileFailure column needs. It
// must stand outside a namespace and before the first use.
Q_DECLARE_METATYPE(FileFailure)

namespace {

// Types the whole path into the dialog's name field, as a user can.
// selectFile() would change the folder asynchronously and race with the
// dialog's own loading of it.
void typePath(QFileDialog *dialog, const QString &path)
{
    // The object name belongs to the name field of Qt's own file dialog. A dialog without that
    // field gives null here and takes the other way.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (edit)
        edit->setText(path);
    else
        dialog->selectFile(path);
}

// The marker for a file that cannot be opened lets a test compare presence and content in one
// step. It differs from an empty file and, at nine bytes, from a record.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// A failed check in here leaves only this helper. The test is marked as failed but goes on in its
// caller.
void writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The name lands in the 48 bytes from offset 448. Tests below read it from there in the raw file,
// without going through the record type.
QByteArray recordWithName(const QString &name)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, name, Record::NameWidth);
    return toBytes(record);
}

// Each button has one mnemonic and no two share theirs.
bool mnemonicsDistinct(const QStringList &buttons)
{
    QString keys;
    for (const QString &text : buttons) {
        // Fails for a text without '&', with '&' as its last character or with a second '&', and
        // for a letter already taken in either case. "Ü&berschreiben", "Anderen &Ordner wählen…"
        // and "&Abbrechen" pass with b, o and a.
        const int at = text.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size() || text.indexOf(QLatin1Char('&'), at + 1) >= 0 ||
            keys.contains(text.at(at + 1).toLower()))
            return false;
        keys += text.at(at + 1).toLower();
    }
    return true;
}

// Canonical paths make a folder and a link to it compare equal, as well as spellings with and
// without a trailing slash. A folder that does not exist gives an empty path, so two missing
// folders count as the same.
bool sameDirectory(const QString &a, const QString &b)
{
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

} // namespace

// QtTest runs init() before and cleanup() after each row of each slot, so the members below are
// new for every row and nothing carries over in them.
class TestProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void directoryPart_data();
    void directoryPart();
    void readFile_data();
    void readFile();
    void sizeTestedBeforeReading();
    void failedWriteKeepsEarlierFile_data();
    void failedWriteKeepsEarlierFile();
    void openAccepted_data();
    void openAccepted();
    void openRefused_data();
    void openRefused();
    void openGivenFile_data();
    void openGivenFile();
    void vanishedFileRefused();
    void refusedFileIsNotSaveTarget();
    void saveAsThenSave();
    void saveWithoutNameCancelled();
    void writeFailureShowsError();
    void failedSyncShowsError();
    void exportToCard();
    void exportCancelled();
    void writeWhereFolderRefuses_data();
    void writeWhereFolderRefuses();
    void exportOntoFullCard_data();
    void exportOntoFullCard();
    void fileSizeLimitShowsError();
    void readerRefusesSwappedPath();
    void symlinkedTargetStaysLink_data();
    void symlinkedTargetStaysLink();
    void saveAsSuffix_data();
    void saveAsSuffix();
    void saveAsAsksForFinalName_data();
    void saveAsAsksForFinalName();
    void openAfterEdit_data();
    void openAfterEdit();
    void openWithoutQuestion_data();
    void openWithoutQuestion();
    void staleStart_data();
    void staleStart();
    void exportStaleStart_data();
    void exportStaleStart();
    void errorBoxNamesFileAndReason_data();
    void errorBoxNamesFileAndReason();
    void cardQuestion_data();
    void cardQuestion();
    void startQuestionOnWayToCard_data();
    void startQuestionOnWayToCard();
    void statusLineAfterWrite();
    void missingCardNotCreated_data();
    void missingCardNotCreated();
    void unmountedCardNotCreated();
    void cardPulledDuringQuestion_data();
    void cardPulledDuringQuestion();
    void failedWriteKeepsCurrentFile_data();
    void failedWriteKeepsCurrentFile();
    void exportOntoOtherDevice_data();
    void exportOntoOtherDevice();
    void cardFolderRemembered();
    void cardsInSideBar();
    void untitledTitle();
    void newSet_data();
    void newSet();
    void recentFiles();
    void exportWithoutDate();

private:
    QLineEdit *nameEdit() { return window->findChild<QLineEdit *>(QStringLiteral("editName")); }
    QString path(const QString &name) const { return dir->filePath(name); }
    // Hidden files are included so that a temporary file left beside the target is found. Folders
    // are not listed, which lets tests create subfolders without changing the result.
    QStringList filesInDir() const
    {
        return QDir(dir->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    void expectChoice(const QString &file);
    void expectSaveName(const QString &file);
    void trigger(const char *action);
    void setStart(const QDateTime &start);
    QDateTime startIn(const QByteArray &record) const;
    void checkErrorBox(const QString &expectedText);
    void checkQuestion(const MessageRequest &box, QMessageBox::Icon icon);
    // True once both queues are used up. An answer left over means that a box or dialog the test
    // expected did not come.
    bool allAnswered() const { return questions->allAnswered() && dialogs->pending() == 0; }

    // Plain pointers, because the test object outlives the single tests while these four are
    // rebuilt for each: init() creates them and cleanup() deletes them.
    QTemporaryDir *dir = nullptr;
    MainWindow *window = nullptr;
    ModalDialogs *dialogs = nullptr;
    Questions *questions = nullptr;
};

// Tests rely on what a new window offers: an unmodified form, no current file and the home folder
// as project folder. The answer queues must exist before a command opens its first box.
void TestProjectFiles::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    window = new MainWindow;
    window->show();
    dialogs = new ModalDialogs;
    questions = new Questions;
}

// Each fails the test for a window or box left unanswered.
void TestProjectFiles::cleanup()
{
    // Goes backwards through init(). The two helpers that check for leftovers go while the window
    // still exists, and the folder goes last, after the window whose current file may lie in it.
    delete questions;
    delete dialogs;
    delete window;
    delete dir;
}

// Queues the choice of a file or folder and must be called before the command that opens the
// dialog. The path is captured by value because the handler runs after this method has returned.
// Where the dialog may ask about an existing file, expectSaveName() is the one to use.
void TestProjectFiles::expectChoice(const QString &file)
{
    dialogs->nextUntilGone<QFileDialog>([file](QFileDialog *dialog) {
        typePath(dialog, file);
        // The call goes through the base class, where accept() is public. It is virtual, so the
        // file dialog's own version still runs with its checks.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    });
}

// Accepted once: a question the dialog then asks is the next step's.
void TestProjectFiles::expectSaveName(const QString &file)
{
    dialogs->next<QFileDialog>([file](QFileDialog *dialog) {
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// Returns when the command is finished, including the modal dialogs it opens, so the answers must
// be queued before. The name has to be that of an existing action, since findChild() gives null
// for others.
void TestProjectFiles::trigger(const char *action)
{
    window->findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

// Sets the fields the user would edit, so the window learns of the start through their signals.
// The form holds the new start on return.
void TestProjectFiles::setStart(const QDateTime &start)
{
    window->findChild<QDateEdit *>(QStringLiteral("editDate"))->setDate(start.date());
    window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->setTime(start.time());
}

// Decodes the start from raw file bytes. Bytes that are no record give an invalid date and time,
// which a caller can catch with isValid().
QDateTime TestProjectFiles::startIn(const QByteArray &record) const
{
    ParameterSet read = zeroParameterSet();
    if (!fromBytes(record, &read))
        return QDateTime();
    return QDateTime(decodeStartDate(read), decodeStartTime(read));
}

// Looks at the last box asked, so it suits commands that end in the error. The answers are checked
// first, because with one left over the last box could be an earlier question.
void TestProjectFiles::checkErrorBox(const QString &expectedText)
{
    QVERIFY(allAnswered());
    const MessageRequest box = questions->last();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.text, expectedText);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
}

// Asked over the main window.
void TestProjectFiles::checkQuestion(const MessageRequest &box, QMessageBox::Icon icon)
{
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(box.parent, static_cast<QWidget *>(window));
    QCOMPARE(box.icon, icon);
}

// The result runs up to and including the last slash, so a file name can be appended to it
// directly. A path without a slash has no folder part and gives back the fallback.
void TestProjectFiles::directoryPart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drive folder") << "C:/Daten/Haus.dat"
                                  << "C:/Daten/";
    QTest::newRow("nested") << "/home/a/b/x.dat"
                            << "/home/a/b/";
    QTest::newRow("root") << "/x.dat"
                          << "/";
    QTest::newRow("no slash keeps current") << "Haus.dat"
                                            << "/current/";
}

void TestProjectFiles::directoryPart()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: reaches the free function; inside the class the plain name would find this
    // slot. The fetched path likewise hides the member function path() here.
    QCOMPARE(::directoryPart(path, QStringLiteral("/current/")), expected);
}

void TestProjectFiles::readFile_data()
{
    const QByteArray good = toBytes(defaultParameterSet());
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<FileFailure>("failure");
    QTest::addColumn<qint64>("size");
    QTest::newRow("512 bytes") << good << FileFailure::None << qint64(512);
    // One byte less and one byte more than a record must both fail, and the reported size must be
    // the real one.
    QTest::newRow("511 bytes") << good.left(511) << FileFailure::WrongSize << qint64(511);
    // Appending the character '\0' adds a zero byte. The string "\0" would add nothing, and the
    // row would test a good record.
    QTest::newRow("513 bytes") << good + '\0' << FileFailure::WrongSize << qint64(513);
    QTest::newRow("empty") << QByteArray() << FileFailure::Empty << qint64(0);
    QByteArray wrong = good;
    // Index 10 is the last of the eleven characters of ZEPHASETV30, so the row fails unless the
    // whole signature is compared.
    wrong[10] = '1';
    QTest::newRow("wrong signature") << wrong << FileFailure::WrongSignature << qint64(512);
}

void TestProjectFiles::readFile()
{
    QFETCH(QByteArray, content);
    QFETCH(FileFailure, failure);
    QFETCH(qint64, size);
    writeContent(path(QStringLiteral("p.dat")), content);
    ParameterSet record = zeroParameterSet();
    const FileStatus status = readParameterFile(path(QStringLiteral("p.dat")), &record);
    QCOMPARE(status.failure, failure);
    QCOMPARE(status.size, size);
    // After a failure the caller's record must be untouched. It went in as a zero record, so that
    // is what has to come out.
    QCOMPARE(toBytes(record), failure == FileFailure::None ? content : toBytes(zeroParameterSet()));
}

void TestProjectFiles::sizeTestedBeforeReading()
{
    ParameterSet record = zeroParameterSet();

    // Reading a pipe without a writer would block for ever.
    const QString fifo = path(QStringLiteral("pipe.dat"));
    // The pipe must be refused by its kind and not by its size. The test would hang here if the
    // file were opened in the ordinary blocking way.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readParameterFile(fifo, &record).failure, FileFailure::NotRegularFile);

    // A sparse 600 MiB file costs no disk, but reading it would show in memory.
    const QString huge = path(QStringLiteral("huge.dat"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with a good record, so its signature gives no reason to refuse it and
        // only the size can.
        QVERIFY(file.write(toBytes(defaultParameterSet())) == 512);
        QVERIFY(file.resize(600LL * 1024 * 1024));
    }
    // ru_maxrss is the peak memory of the process, in kB on Linux, so memory already freed again
    // still counts. The bound of 64 * 1024 is 64 MiB, far below the 600 MiB a full read would
    // take.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const FileStatus status = readParameterFile(huge, &record);
    QCOMPARE(status.failure, FileFailure::WrongSize);
    QCOMPARE(status.size, 600LL * 1024 * 1024);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    QVERIFY2(
        after.ru_maxrss - before.ru_maxrss < 64 * 1024,
        qPrintable(
            QStringLiteral("peak memory grew by %1 kB").arg(after.ru_maxrss - before.ru_maxrss)));
    QCOMPARE(toBytes(record), toBytes(zeroParameterSet()));
}

// The limit is the largest size a file may reach in the child. 512 is exactly one record, so the
// last row also shows that no bigger file is needed on the way.
void TestProjectFiles::failedWriteKeepsEarlierFile_data()
{
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("nothing may be written") << 0 << false;
    QTest::newRow("100 bytes") << 100 << false;
    QTest::newRow("one byte short") << 511 << false;
    QTest::newRow("room enough") << 512 << true;
}

void TestProjectFiles::failedWriteKeepsEarlierFile()
{
    QFETCH(int, sizeLimit);
    QFETCH(bool, succeeds);

    // As root, file permissions stop no write; a file-size limit does. It is
    // set in a child process so this one keeps writing freely.
    const QString target = path(QStringLiteral("ZEPHASET.DAT"));
    const QByteArray earlier = recordWithName(QStringLiteral("vorher"));
    writeContent(target, earlier);
    const ParameterSet next = defaultParameterSet();

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Crossing the size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error instead, and that is the case to be
        // tested.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
        // Exit code 2 sets a limit that could not be put in place apart from 1, a write that
        // failed. Otherwise the rows that expect a failure could pass without any limit.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        // _exit() skips destructors and exit handlers. The child holds a copy of the parent's
        // state, and an ordinary exit could run the parent's clean-up a second time.
        _exit(writeParameterFile(target, next).ok() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), succeeds ? 0 : 1);
    // Either the new record is there whole or the earlier one is unchanged; a mixture or a
    // shortened file fails in all four rows.
    QCOMPARE(contentOf(target), succeeds ? toBytes(next) : earlier);
    QCOMPARE(filesInDir(), QStringList{QStringLiteral("ZEPHASET.DAT")}); // no temporary left
}

void TestProjectFiles::openAccepted_data()
{
    QTest::addColumn<QByteArray>("content");
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, QStringLiteral("Wohnzimmer"), Record::NameWidth);
    record.minTemp = 1800;
    QTest::newRow("written by us") << toBytes(record);
    QByteArray odd = toBytes(record);
    // Five bytes right behind the eleven of the signature are replaced by five others, so the
    // length stays 512. The file must still open, and these bytes must survive it.
    odd.replace(11, 5, QByteArray::fromHex("0111223344")); // terminator and marker
    odd[100] = '\x7f';                                     // reserved
    QTest::newRow("other marker and reserved bytes") << odd;
}

void TestProjectFiles::openAccepted()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("Haus.dat"));
    writeContent(file, content);

    QString title, start;
    QStringList filters;
    // The handler may capture locals by reference because it runs inside trigger(), while this
    // method is still active.
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    });
    trigger("actionLoad");

    QCOMPARE(title, QStringLiteral("Datei \u00d6ffnen"));
    QVERIFY(sameDirectory(start, QDir::homePath()));
    QCOMPARE(filters, QStringList{QStringLiteral("Klimora Parameter Datei (*.dat)")});
    // Comparing raw bytes instead of fields covers the terminator, the marker and the reserved
    // bytes too, which have no field in the form.
    QCOMPARE(toBytes(window->parameters()), content); // taken over whole
    QCOMPARE(nameEdit()->text(), QStringLiteral("Wohnzimmer"));
    // The record's 1800 hundredths show as 18 on the slider.
    QCOMPARE(window->findChild<QSlider *>(QStringLiteral("slideMinTemp"))->value(), 18);
    QCOMPARE(window->currentFileName(), file);
    // The project folder taken from a file ends in a slash, while QTemporaryDir::path() has none,
    // hence the added character.
    QCOMPARE(window->currentProjectDir(), dir->path() + QLatin1Char('/'));

    // The next dialog starts in the folder of the opened file.
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        start = dialog->directory().absolutePath();
        dialog->reject();
    });
    trigger("actionSaveAs");
    QVERIFY(sameDirectory(start, dir->path()));
}

// The last column says whether the project folder follows the file although it is refused. It
// stays for a file of the wrong size, but moves for one of 512 bytes that fails on its signature.
void TestProjectFiles::openRefused_data()
{
    const QByteArray good = recordWithName(QStringLiteral("fremd"));
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("projectDirMoves");
    QTest::newRow("511 bytes") << good.left(511) << false;
    QTest::newRow("513 bytes") << good + '\0' << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray wrong = good;
    wrong[0] = 'X';
    QTest::newRow("wrong signature") << wrong << true;
}

void TestProjectFiles::openRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, projectDirMoves);
    const QString file = path(QStringLiteral("fremd.dat"));
    writeContent(file, content);
    // This edit serves twice: it makes the window ask before opening, and it is the value that
    // must still be in the form after the refusal.
    nameEdit()->setText(QStringLiteral("bleibt"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    const QString dirBefore = window->currentProjectDir();

    // The answers are queued in the order the command asks: first whether the edit may go, then
    // the file, then the error box.
    questions->answer(QStringLiteral("Ja")); // the edit may go
    expectChoice(file);
    questions->answer(QStringLiteral("OK"));
    trigger("actionLoad");

    // value(0) gives an empty request when nothing was asked, so the check fails where first()
    // would not be allowed.
    checkQuestion(questions->asked().value(0), QMessageBox::Question);
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(toBytes(window->parameters()), paramsBefore);
    QCOMPARE(nameEdit()->text(), QStringLiteral("bleibt"));
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(window->currentProjectDir(),
             projectDirMoves ? dir->path() + QLatin1Char('/') : dirBefore);
    QCOMPARE(contentOf(file), content);
}

void TestProjectFiles::openGivenFile_data()
{
    const QByteArray good = recordWithName(QStringLiteral("Keller"));
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("projectDirMoves");
    QTest::newRow("record") << good << true << true;
    QTest::newRow("511 bytes") << good.left(511) << false << false;
    QByteArray wrong = good;
    wrong[0] = 'X';
    QTest::newRow("wrong signature") << wrong << false << true;
}

// A file handed over at start-up: no dialog, otherwise exactly "Öffnen".
void TestProjectFiles::openGivenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QFETCH(bool, projectDirMoves);
    const QString file = path(QStringLiteral("Keller.dat"));
    writeContent(file, content);
    // The form counts as edited now, yet no answer is queued for the good record.
    // openProjectFile() must therefore load without asking; a question would fail the test.
    nameEdit()->setText(QStringLiteral("vorher"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    const QString dirBefore = window->currentProjectDir();

    if (!accepted)
        questions->answer(QStringLiteral("OK"));
    window->openProjectFile(file);

    if (!accepted)
        checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(toBytes(window->parameters()), accepted ? content : paramsBefore);
    QCOMPARE(nameEdit()->text(), accepted ? QStringLiteral("Keller") : QStringLiteral("vorher"));
    // A refused file does not become the current one. The window is new, so the name is still
    // empty.
    QCOMPARE(window->currentFileName(), accepted ? file : QString());
    QCOMPARE(window->currentProjectDir(),
             projectDirMoves ? dir->path() + QLatin1Char('/') : dirBefore);
}

void TestProjectFiles::vanishedFileRefused()
{
    const QString file = path(QStringLiteral("weg.dat"));
    writeContent(file, toBytes(defaultParameterSet()));
    dialogs->nextUntilGone<QFileDialog>([file](QFileDialog *dialog) {
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept();
        QFile::remove(file); // after choosing, before reading
    });
    // A file that cannot be read any more is reported with the same text as one that is no record.
    // Neither the file name nor the project folder may move.
    questions->answer(QStringLiteral("OK"));
    trigger("actionLoad");
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
}

// Guards against losing a foreign file: if a refused file became the current one, the next
// "Speichern" would overwrite it without a question.
void TestProjectFiles::refusedFileIsNotSaveTarget()
{
    const QString project = path(QStringLiteral("projekt.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    QCOMPARE(window->currentFileName(), project);

    const QString foreign = path(QStringLiteral("fremd.dat"));
    // One byte short of a record and without a signature, so opening must fail.
    const QByteArray foreignContent(511, 'f');
    writeContent(foreign, foreignContent);
    expectChoice(foreign);
    questions->answer(QStringLiteral("OK"));
    trigger("actionLoad");
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(window->currentFileName(), project);

    nameEdit()->setText(QStringLiteral("neu"));
    // Goes to the earlier project file without a dialog. The two checks below prove both halves:
    // the foreign bytes are unchanged and the new name is in the project.
    trigger("actionSave");
    QCOMPARE(contentOf(foreign), foreignContent);
    QCOMPARE(readLatin1(contentOf(project).constData() + 448, 48), QStringLiteral("neu"));
}

void TestProjectFiles::saveAsThenSave()
{
    const QString file = path(QStringLiteral("Keller.dat"));
    QString title, start;
    QStringList filters;
    // Starts with the opposite of the expected mode, so the check below fails if the handler did
    // not run.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->acceptMode();
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept();
    });
    nameEdit()->setText(QStringLiteral("erster"));
    trigger("actionSaveAs");

    QCOMPARE(title, QStringLiteral("Datei speichern"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QVERIFY(sameDirectory(start, QDir::homePath()));
    QCOMPARE(filters, QStringList{QStringLiteral("Klimora Parameter Datei (*.dat)")});
    QCOMPARE(window->currentFileName(), file);
    QCOMPARE(window->currentProjectDir(), dir->path() + QLatin1Char('/'));
    // The file must hold what the window has, byte for byte. The next check reads the name at its
    // place in the raw file, so it does not depend on the window being right.
    QCOMPARE(contentOf(file), toBytes(window->parameters()));
    QCOMPARE(readLatin1(contentOf(file).constData() + 448, 48), QStringLiteral("erster"));

    // "Speichern" now writes there without asking, and twice gives 512 bytes.
    nameEdit()->setText(QStringLiteral("zweiter"));
    trigger("actionSave");
    trigger("actionSave");
    const QByteArray saved = contentOf(file);
    QCOMPARE(saved.size(), 512);
    QCOMPARE(readLatin1(saved.constData() + 448, 48), QStringLiteral("zweiter"));
    // Three saves leave one file, so no temporary file or backup stays beside it.
    QCOMPARE(filesInDir(), QStringList{QStringLiteral("Keller.dat")});
}

// Without a current file "Speichern" acts like "Speichern unter", which the dialog's title shows.
// After the cancel nothing may have been written or remembered.
void TestProjectFiles::saveWithoutNameCancelled()
{
    QString title;
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    trigger("actionSave");
    QCOMPARE(title, QStringLiteral("Datei speichern"));
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
    // Holds only if the home folder had no visible files before, so the test needs a home folder
    // of its own.
    QCOMPARE(QDir::home().entryList(QDir::Files), QStringList());
}

void TestProjectFiles::writeFailureShowsError()
{
    // The folder disappears between choosing and writing, as a pulled card would.
    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString folder = path(QStringLiteral("karte"));
    const QString target = folder + QStringLiteral("/Haus.dat");
    // The folder is removed after the dialog has accepted, so the choice is valid and only the
    // write can fail. The paths are captured by value.
    dialogs->nextUntilGone<QFileDialog>([=](QFileDialog *dialog) {
        typePath(dialog, target);
        static_cast<QDialog *>(dialog)->accept();
        QDir(folder).removeRecursively();
    });
    questions->answer(QStringLiteral("OK"));
    trigger("actionSaveAs");

    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    // The details hold the full path and, on a line of its own, the reason; the main text stays
    // the same for every failed write tested here.
    QCOMPARE(questions->last().details, target + QStringLiteral("\nDer Ordner existiert nicht."));
    QCOMPARE(window->currentFileName(), QString()); // only a written file becomes current
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(filesInDir(), QStringList());
}

// A flush the medium refuses is a failed save, though every write went in.
void TestProjectFiles::failedSyncShowsError()
{
    const QString project = path(QStringLiteral("projekt.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    const QByteArray before = contentOf(project);

    nameEdit()->setText(QStringLiteral("nicht auf der Karte"));
    // The function is asked at the steps of a write and returns an error number, or 0 to let the
    // step go on. Only the flush fails, so everything before it has succeeded.
    setFileStepFault([](FileStep step) { return step == FileStep::Sync ? EIO : 0; });
    questions->answer(QStringLiteral("OK"));
    trigger("actionSave");
    // Taken back before the first check. A failed check leaves the method at once, and the fault
    // would then reach the tests after this one.
    setFileStepFault({});

    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    // The earlier record must still be there, so the new bytes may not replace it before the flush
    // has succeeded.
    QCOMPARE(contentOf(project), before);
    QCOMPARE(filesInDir(), QStringList{QStringLiteral("projekt.dat")});
}

void TestProjectFiles::exportToCard()
{
    // An earlier project file must not be the target after the export.
    const QString project = path(QStringLiteral("projekt.dat"));
    // Gives the window a current file first. Only then can the test show that the export moves the
    // target to the card and leaves the project folder where it was.
    expectChoice(project);
    trigger("actionSaveAs");
    const QByteArray projectContent = contentOf(project);
    const QString projectDir = window->currentProjectDir();

    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte"));
    const QString cardFile = card + QStringLiteral("/ZEPHASET.DAT");
    // Longer than a record and without a signature. There is no other device to ask about, and a
    // write that did not shorten the file would leave 700 bytes.
    writeContent(cardFile, QByteArray(700, 'x')); // replaced without a question

    // With the start at the present time, the question about a start long past does not come.
    // Other exports in these tests do the same.
    setStart(QDateTime::currentDateTime());
    QString title, start;
    QFileDialog::Options options;
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        options = dialog->options();
        typePath(dialog, card);
        static_cast<QDialog *>(dialog)->accept();
    });
    nameEdit()->setText(QStringLiteral("Karte"));
    trigger("actionExport");

    QCOMPARE(title, QStringLiteral("Laufwerk w\u00e4hlen"));
    QVERIFY(sameDirectory(start, projectDir));
    QVERIFY(options.testFlag(QFileDialog::ShowDirsOnly));
    QVERIFY(options.testFlag(QFileDialog::DontResolveSymlinks));
    // After the export the card file is the current file, so the next "Speichern" goes there. The
    // project folder does not follow, which keeps file dialogs out of the card.
    QCOMPARE(window->currentFileName(), cardFile);
    QCOMPARE(window->currentProjectDir(), projectDir);
    QCOMPARE(contentOf(cardFile), toBytes(window->parameters()));
    QCOMPARE(QDir(card).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ZEPHASET.DAT")});

    // Another device's name now: the card is only written when the user says so.
    nameEdit()->setText(QStringLiteral("nochmal"));
    questions->answer(QStringLiteral("\u00dcberschreiben"));
    trigger("actionSave");
    checkQuestion(questions->last(), QMessageBox::Warning);
    QCOMPARE(questions->last().title, QStringLiteral("SD-Karte"));
    QCOMPARE(readLatin1(contentOf(cardFile).constData() + 448, 48), QStringLiteral("nochmal"));
    QCOMPARE(contentOf(cardFile).size(), 512);
    // Neither the export nor the save after it may touch the project file that was current before.
    QCOMPARE(contentOf(project), projectContent);
}

void TestProjectFiles::exportCancelled()
{
    // Rules out the question about the start, so the folder dialog is the only thing that opens.
    setStart(QDateTime::currentDateTime());
    dialogs->nextUntilGone<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    trigger("actionExport");
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(QDir::home().entryList(QDir::Files), QStringList());
}

// The expected result follows from whether new space or a new name is needed. An existing file can
// be written over in the read-only folder and on the full disk; a new one cannot be made there.
// The long names fail only for the temporary file, so they succeed with or without an existing
// target.
void TestProjectFiles::writeWhereFolderRefuses_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("250-character name") << "long name" << true << true;
    QTest::newRow("255-character name") << "longest name" << true << true;
    QTest::newRow("250-character name, new file") << "long name" << false << true;
    QTest::newRow("writable file in a read-only folder") << "read-only folder" << true << true;
    QTest::newRow("new file in a read-only folder") << "read-only folder" << false << false;
    QTest::newRow("full file system holding the file") << "full" << true << true;
    QTest::newRow("new file on a full file system") << "full" << false << false;
}

// The temporary file beside the target cannot be made or filled, but a plain
// write into the existing file works: the save must work too.
void TestProjectFiles::writeWhereFolderRefuses()
{
    QFETCH(QString, fault);
    QFETCH(bool, targetExists);
    QFETCH(bool, succeeds);

    QString folder = dir->path();
    QString name = QStringLiteral("ZEPHASET.DAT");
    std::unique_ptr<TestSupport::ScratchFileSystem> scratch;
    if (fault == QLatin1String("long name")) {
        // 246 characters plus ".dat" make 250, and 251 make 255, the usual limit for a name on
        // Linux. A temporary name longer than the target's no longer fits under it.
        name = QString(246, QLatin1Char('k')) + QStringLiteral(".dat");
    } else if (fault == QLatin1String("longest name")) {
        name = QString(251, QLatin1Char('k')) + QStringLiteral(".dat");
    } else if (fault == QLatin1String("full")) {
        scratch = std::make_unique<TestSupport::ScratchFileSystem>(16);
        // Mounting needs rights that not every machine grants, so a missing scratch file system
        // skips the row and does not fail it.
        if (!scratch->isMounted())
            QSKIP(qPrintable(scratch->error() +
                             QStringLiteral("; the long names and the read-only folder take "
                                            "the same path")));
        folder = scratch->path();
    } else {
        folder = path(QStringLiteral("karte"));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("karte")));
    }
    const QString target = folder + QLatin1Char('/') + name;
    const QByteArray earlier = recordWithName(QStringLiteral("vorher"));
    if (targetExists)
        writeContent(target, earlier);
    QStringList expectedFiles = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Must come after the earlier file was written. That file then already owns its space, and
    // writing 512 bytes over it needs no more.
    if (scratch)
        QVERIFY(scratch->fill());
    // Listed once the disk is full, so the filler file is part of what must be there after the
    // write. A temporary file left behind would show as an extra entry.
    expectedFiles = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    if (succeeds && !targetExists)
        expectedFiles = QStringList{name};

    const ParameterSet next = defaultParameterSet();
    bool written = false;
    if (fault == QLatin1String("read-only folder")) {
        // The digits stand for owner, user, group and others. The last 5 lets another user read
        // and enter the temporary folder, which is otherwise closed, but not write in it.
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
        // Nobody may write in this folder, so no file can be created or renamed in it. A file
        // already in it can still be opened for writing if its own permissions allow, which the
        // next step sees to.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        if (targetExists)
            QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x6666)));
        // Runs as another user because permissions do not stop root. A negative result means that
        // the switch failed, which must not be taken for a failed write; 1 means that the write
        // succeeded.
        const int result =
            TestSupport::runAsOtherUser([&] { return writeParameterFile(target, next).ok(); });
        QVERIFY2(result >= 0, "cannot run as another user");
        written = result == 1;
        // Gives the owner the right to write back, without which the temporary folder could not be
        // emptied at the end of the test.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7700));
    } else {
        written = writeParameterFile(target, next).ok();
    }

    QCOMPARE(written, succeeds);
    // Three outcomes are possible: the new record, the earlier one unchanged, or still no file. A
    // failed write must not leave a new file that is empty or cut short.
    QCOMPARE(contentOf(target),
             succeeds ? toBytes(next) : (targetExists ? earlier : QByteArray("<missing>")));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), expectedFiles);
}

void TestProjectFiles::exportOntoFullCard_data()
{
    QTest::addColumn<bool>("cardFileExists");
    QTest::newRow("card full of records, old settings file") << true;
    QTest::newRow("card full of records, no settings file") << false;
}

// A card full of recorded data still takes new settings over its old file.
void TestProjectFiles::exportOntoFullCard()
{
    QFETCH(bool, cardFileExists);
    TestSupport::ScratchFileSystem card(16);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    const QString cardFile = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    const QByteArray earlier = recordWithName(QStringLiteral("alt"));
    if (cardFileExists)
        writeContent(cardFile, earlier);
    // Filled last, with the old settings file already in its place if there is one. That file is
    // all the space the export has.
    QVERIFY(card.fill());

    nameEdit()->setText(QStringLiteral("Karte voll"));
    setStart(QDateTime::currentDateTime());
    expectChoice(card.path());
    // Another device's card: replaced once the user says so.
    questions->answer(cardFileExists ? QStringLiteral("\u00dcberschreiben") : QStringLiteral("OK"));
    trigger("actionExport");

    // With an old file the overwrite question is the only box and the new record must be whole.
    // Without one there is no space for a new file: the error box comes and no empty ZEPHASET.DAT
    // may remain.
    if (cardFileExists) {
        QVERIFY(allAnswered());
        QCOMPARE(contentOf(cardFile), toBytes(window->parameters()));
        QCOMPARE(readLatin1(contentOf(cardFile).constData() + 448, 48),
                 QStringLiteral("Karte voll"));
    } else {
        checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
        QVERIFY(!QFile::exists(cardFile));
    }
    QCOMPARE(QDir(card.path()).entryList(QDir::Files | QDir::Hidden),
             cardFileExists
                 ? QStringList({QStringLiteral(".filler"), QStringLiteral("ZEPHASET.DAT")})
                 : QStringList{QStringLiteral(".filler")});
}

// Under a file-size limit the save must end in the error box, with the
// program and its form still there.
void TestProjectFiles::fileSizeLimitShowsError()
{
    const QString project = path(QStringLiteral("projekt.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    const QByteArray before = contentOf(project);
    QCOMPARE(before.size(), 512);

    nameEdit()->setText(QStringLiteral("zu gross"));
    // Read first so that the limit can be put back as it was.
    rlimit normal{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &normal), 0);
    // Only the soft limit goes down to 100 bytes. The hard limit stays, because a process without
    // special rights could not raise it again.
    const rlimit low{100, normal.rlim_max};
    questions->answer(QStringLiteral("OK"));
    // Set here in the test's own process, as the window has to live through it. The test does not
    // ignore SIGXFSZ, which ends a process by default, so the program has to deal with it. The
    // limit covers every file this process writes and is therefore lifted right after the command.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &low), 0);
    trigger("actionSave");
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &normal), 0);

    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    QCOMPARE(contentOf(project), before);
    QCOMPARE(filesInDir(), QStringList{QStringLiteral("projekt.dat")});
    QCOMPARE(nameEdit()->text(), QStringLiteral("zu gross"));
}

// The name is swapped between a record file and a pipe while it is read
// again and again: no read may wait for a writer that never comes.
void TestProjectFiles::readerRefusesSwappedPath()
{
    const QString record = path(QStringLiteral("record"));
    const QString pipe = path(QStringLiteral("pipe"));
    const QString swapped = path(QStringLiteral("p.dat"));
    writeContent(record, toBytes(defaultParameterSet()));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // The reading runs in a child, because a blocked call could not be ended from within. If the
    // alarm strikes, only the child dies and the parent can report why.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        alarm(60); // a blocked read ends the child with SIGALRM
        std::atomic<bool> stop{false};
        const QByteArray recordName = QFile::encodeName(record);
        const QByteArray pipeName = QFile::encodeName(pipe);
        const QByteArray next = QFile::encodeName(path(QStringLiteral("next")));
        const QByteArray target = QFile::encodeName(swapped);
        std::thread swapper([&] {
            while (!stop) {
                // link() gives the source a second name and rename() puts that over the target in
                // one step, so once there the target is never missing. Alternating matters:
                // rename() does nothing when both names already belong to one file, and the
                // leftover name would make the next link() fail.
                for (const QByteArray &source : {recordName, pipeName}) {
                    if (::link(source.constData(), next.constData()) == 0)
                        ::rename(next.constData(), target.constData());
                }
            }
        });
        int records = 0;
        for (int i = 0; i < 20000; ++i) {
            ParameterSet read = zeroParameterSet();
            // Failed reads are expected, whenever the name is the pipe or not yet there. Only the
            // number of good reads is counted.
            if (readParameterFile(swapped, &read).ok())
                ++records;
        }
        stop = true;
        swapper.join();
        // Code 3 means that no read met the record, so the swapping did not work and the test
        // would prove nothing.
        _exit(records > 0 ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Checked before the exit code, which has a meaning only for a child that ended by itself.
    QVERIFY2(!WIFSIGNALED(status), "a read blocked on the pipe");
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestProjectFiles::symlinkedTargetStaysLink_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // of the file the link points to
    QTest::newRow("file in a writable folder") << false;
    QTest::newRow("file in a read-only folder") << true;
}

// A card file that is a link keeps being a link; the file behind it changes.
void TestProjectFiles::symlinkedTargetStaysLink()
{
    QFETCH(bool, readOnlyFolder);
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("daten")));
    const QString real = path(QStringLiteral("daten/echt.dat"));
    const QString link = path(QStringLiteral("ZEPHASET.DAT"));
    writeContent(real, recordWithName(QStringLiteral("vorher")));
    // Creates the link under the second name, pointing to the first. The writing below gets only
    // the link's path.
    QVERIFY(QFile::link(real, link));
    const ParameterSet next = defaultParameterSet();

    bool written = false;
    // The folder of the real file is closed to new files, while the file stays writable. The write
    // then has to go into the existing file, found through the link.
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
        QVERIFY(
            QFile::setPermissions(path(QStringLiteral("daten")), QFileDevice::Permissions(0x5555)));
        QVERIFY(QFile::setPermissions(real, QFileDevice::Permissions(0x6666)));
        const int result =
            TestSupport::runAsOtherUser([&] { return writeParameterFile(link, next).ok(); });
        QVERIFY2(result >= 0, "cannot run as another user");
        written = result == 1;
        // Opens the folder for its owner again, so that the temporary folder can be removed.
        QFile::setPermissions(path(QStringLiteral("daten")), QFileDevice::Permissions(0x7700));
    } else {
        written = writeParameterFile(link, next).ok();
    }
    QVERIFY(written);
    // Renaming a finished temporary file onto the link's own path would put a plain file in the
    // link's place. The write therefore has to work on the file the link leads to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), toBytes(next));
    QCOMPARE(QDir(path(QStringLiteral("daten"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("echt.dat")});
}

// The suffix is added only to a name without one. The last row has its dot in the folder, which
// must not be taken for a suffix of the file.
void TestProjectFiles::saveAsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "Keller"
                               << "Keller.dat";
    QTest::newRow("with .dat") << "Keller.dat"
                               << "Keller.dat";
    QTest::newRow("other suffix kept") << "Keller.bak"
                                       << "Keller.bak";
    QTest::newRow("dot in the folder only") << "alt.v2/Keller"
                                            << "alt.v2/Keller.dat";
}

void TestProjectFiles::saveAsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Created in every row, though only one needs it; a save does not create folders.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("alt.v2")));
    expectChoice(path(typed));
    nameEdit()->setText(QStringLiteral("Keller"));
    trigger("actionSaveAs");

    QCOMPARE(window->currentFileName(), path(written));
    QCOMPARE(readLatin1(contentOf(path(written)).constData() + 448, 48), QStringLiteral("Keller"));
    // Where the suffix was added, nothing may exist under the name as it was typed.
    if (typed != written)
        QVERIFY(!QFileInfo::exists(path(typed)));
}

void TestProjectFiles::saveAsAsksForFinalName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("dialogStaysOpen"); // asked by the dialog itself
    QTest::newRow("replace") << ""
                             << "Ja" << false;
    QTest::newRow("keep") << ""
                          << "Nein" << true;
    // Qt 5's dialog misses the suffix here; the program adds it and asks.
    QTest::newRow("dotted folder, replace") << "alt.v2/"
                                            << "Ja" << false;
    // After "Nein" the file dialog stays open only if it asked the question itself. That is the
    // case if this toolkit's dialog adds the suffix in dotted folders too, which the constant
    // tells.
    QTest::newRow("dotted folder, keep") << "alt.v2/"
                                         << "Nein" << saveDialogSuffixesDottedFolders;
}

void TestProjectFiles::saveAsAsksForFinalName()
{
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    QFETCH(bool, dialogStaysOpen);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("alt.v2")));
    // The existing file has the suffix and the typed name below does not. The question must
    // therefore be about the name that will be written, or the file would be lost without one.
    const QString existing = path(folder + QStringLiteral("Keller.dat"));
    const QByteArray earlier = recordWithName(QStringLiteral("vorher"));
    writeContent(existing, earlier);

    // The overwrite question of the dialog, or ours in its words where the
    // dialog left the suffix off.
    const bool dialogAsks = folder.isEmpty() || saveDialogSuffixesDottedFolders;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The variant that accepts once, because the overwrite question may come up while the file
    // dialog is still open and needs an answer of its own.
    expectSaveName(path(folder + QStringLiteral("Keller")));
    // The dialog's question is a real box on the screen and is answered through its button. The
    // program's own goes through the questions queue and is read from there after the command.
    if (dialogAsks) {
        dialogs->next<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QVERIFY2(pressButton(box, answer), qPrintable(answer));
        });
    } else {
        questions->answer(answer);
    }
    if (dialogStaysOpen) // for another name
        dialogs->next<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    nameEdit()->setText(QStringLiteral("neu"));
    trigger("actionSaveAs");

    QVERIFY(allAnswered());
    // Brings both ways to the same three variables, so the wording, title and icon are held to one
    // standard no matter who asked.
    if (!dialogAsks) {
        title = questions->last().title;
        text = questions->last().text;
        icon = questions->last().icon;
    }
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(title, QStringLiteral("Datei speichern"));
    QCOMPARE(text, QStringLiteral("Die Datei Keller.dat existiert bereits.\n"
                                  "Soll sie \u00fcberschrieben werden?"));
    // "Ja" writes the form and makes the file current. "Nein" must leave the earlier bytes, and
    // the window without a file name.
    if (answer == QLatin1String("Ja")) {
        QCOMPARE(readLatin1(contentOf(existing).constData() + 448, 48), QStringLiteral("neu"));
        QCOMPARE(window->currentFileName(), existing);
    } else {
        QCOMPARE(contentOf(existing), earlier);
        QCOMPARE(window->currentFileName(), QString());
    }
    QCOMPARE(QDir(path(folder)).entryList(QDir::Files), QStringList{QStringLiteral("Keller.dat")});
}

void TestProjectFiles::openAfterEdit_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("discard") << "Ja";
    QTest::newRow("keep") << "Nein";
}

void TestProjectFiles::openAfterEdit()
{
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("Haus.dat"));
    writeContent(file, recordWithName(QStringLiteral("aus der Datei")));
    // Saving first gives the window a current file, so that "Nein" can be shown to keep it.
    expectChoice(path(QStringLiteral("projekt.dat")));
    trigger("actionSaveAs");
    const QString saved = window->currentFileName();

    nameEdit()->setText(QStringLiteral("bearbeitet"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    questions->answer(answer);
    // The file dialog comes only after "Ja". Queued for "Nein", the choice would be left over and
    // allAnswered() would fail.
    if (answer == QLatin1String("Ja"))
        expectChoice(file);
    trigger("actionLoad");

    QVERIFY(allAnswered());
    checkQuestion(questions->last(), QMessageBox::Question);
    QCOMPARE(questions->last().title, QStringLiteral("Ungespeicherte \u00c4nderungen"));
    QVERIFY(!questions->last().text.isEmpty());
    if (answer == QLatin1String("Ja")) {
        QCOMPARE(nameEdit()->text(), QStringLiteral("aus der Datei"));
        QCOMPARE(window->currentFileName(), file);
    } else {
        QCOMPARE(nameEdit()->text(), QStringLiteral("bearbeitet"));
        QCOMPARE(toBytes(window->parameters()), paramsBefore);
        QCOMPARE(window->currentFileName(), saved);
    }
}

// Only the file dialog opens: a question would find no answer and fail.
void TestProjectFiles::openWithoutQuestion_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("fresh window") << "fresh";
    QTest::newRow("edit undone") << "undone";
    QTest::newRow("edited and saved") << "saved";
    QTest::newRow("edited and exported") << "exported";
    QTest::newRow("opened") << "opened";
}

void TestProjectFiles::openWithoutQuestion()
{
    QFETCH(QString, before);
    const QString file = path(QStringLiteral("Haus.dat"));
    writeContent(file, recordWithName(QStringLiteral("aus der Datei")));

    // Typing the old text again must count as unmodified, so the window has to compare contents
    // and not merely note that something was typed.
    if (before == QLatin1String("undone")) {
        const QString original = nameEdit()->text();
        nameEdit()->setText(QStringLiteral("kurz anders"));
        nameEdit()->setText(original);
    } else if (before == QLatin1String("saved")) {
        nameEdit()->setText(QStringLiteral("gespeichert"));
        expectChoice(path(QStringLiteral("projekt.dat")));
        trigger("actionSaveAs");
    } else if (before == QLatin1String("exported")) {
        setStart(QDateTime::currentDateTime());
        nameEdit()->setText(QStringLiteral("exportiert"));
        expectChoice(dir->path());
        trigger("actionExport");
    } else if (before == QLatin1String("opened")) {
        // Opens the same file twice in this row: a form just loaded counts as unmodified.
        expectChoice(file);
        trigger("actionLoad");
    }
    // Confirms that the preparation used up its own answers, so a failure further down belongs to
    // the opening.
    QVERIFY(allAnswered());

    expectChoice(file);
    trigger("actionLoad");
    QVERIFY(allAnswered());
    QCOMPARE(window->currentFileName(), file);
    QCOMPARE(nameEdit()->text(), QStringLiteral("aus der Datei"));
}

// The limit is ten minutes: 600 seconds back is still accepted, 601 is stale. A start in the
// future is not stale, however far off.
void TestProjectFiles::staleStart_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("stale");
    // Shortly after midnight, so that ten minutes back is 23:54 on the day before. A comparison of
    // the times without their dates would fail here.
    const QDateTime now(QDate(2024, 3, 10), QTime(0, 4, 0));
    QTest::newRow("ten minutes back") << now.addSecs(-600) << now << false;
    QTest::newRow("a second more") << now.addSecs(-601) << now << true;
    QTest::newRow("two hours back, day before") << now.addSecs(-7200) << now << true;
    QTest::newRow("future") << now.addDays(1) << now << false;
    QTest::newRow("now") << now << now << false;
}

void TestProjectFiles::staleStart()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, now);
    QFETCH(bool, stale);
    QCOMPARE(startIsStale(start, now), stale);
}

// Against the limit of ten minutes, 7200 seconds back asks and 300 do not. The three answers lead
// to the present time, the form's start or no file at all.
void TestProjectFiles::exportStaleStart_data()
{
    QTest::addColumn<int>("offset");      // of the form's start from now, in seconds
    QTest::addColumn<QString>("answer");  // empty: no question expected
    QTest::addColumn<QString>("written"); // "now", "form" or "nothing"
    QTest::newRow("2 h back, set to now") << -7200 << "Auf jetzt setzen"
                                          << "now";
    QTest::newRow("2 h back, kept") << -7200 << "Beibehalten"
                                    << "form";
    QTest::newRow("2 h back, cancelled") << -7200 << "Abbrechen"
                                         << "nothing";
    QTest::newRow("5 min back") << -300 << ""
                                << "form";
    QTest::newRow("tomorrow") << 86400 << ""
                              << "form";
}

void TestProjectFiles::exportStaleStart()
{
    QFETCH(int, offset);
    QFETCH(QString, answer);
    QFETCH(QString, written);

    // Taken before and after the command to bracket the moment it used for "now", which the test
    // cannot know exactly.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime start = before.addSecs(offset);
    setStart(start);
    // The folder first, then the start: the question may be left for another folder.
    expectChoice(dir->path());
    if (!answer.isEmpty())
        questions->answer(answer);
    trigger("actionExport");
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(allAnswered());
    if (!answer.isEmpty()) {
        checkQuestion(questions->last(), QMessageBox::Question);
        QCOMPARE(questions->last().title, QStringLiteral("Einlegezeitpunkt"));
        const QString text = questions->last().text;
        // The question must show the start it is about, down to the minute, as the user has to
        // judge it.
        QVERIFY2(text.contains(start.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                 qPrintable(text));
    }
    const QString card = path(QStringLiteral("ZEPHASET.DAT"));
    // A cancel at this point comes after the folder was chosen, yet nothing may be written and no
    // file becomes current.
    if (written == QLatin1String("nothing")) {
        QCOMPARE(filesInDir(), QStringList());
        QCOMPARE(window->currentFileName(), QString());
        return;
    }
    // The record keeps whole minutes.
    const QDateTime stored = startIn(contentOf(card));
    QVERIFY(stored.isValid());
    if (written == QLatin1String("now")) {
        // The lower bound is a minute early because the record drops the seconds: a command run at
        // 10:00:59 stores 10:00.
        QVERIFY2(stored >= before.addSecs(-60) && stored <= after,
                 qPrintable(stored.toString(Qt::ISODate)));
        // "Auf jetzt setzen" changes the form as well as the card. The second of slack covers the
        // fraction of a second that before still carries.
        const QDateTime shown(window->findChild<QDateEdit *>(QStringLiteral("editDate"))->date(),
                              window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->time());
        QVERIFY(shown >= before.addSecs(-1) && shown <= after);
    } else {
        QCOMPARE(stored,
                 QDateTime(start.date(), QTime(start.time().hour(), start.time().minute())));
    }
}

// Each row fails one check and has its own reason: the size, with the real number in the text, no
// content at all, or the signature. The last row has the right 512 bytes, so the size cannot be
// what is reported.
void TestProjectFiles::errorBoxNamesFileAndReason_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("too long") << QByteArray(600, 'x')
                              << "Die Datei ist 600 Bytes gro\u00df; eine Parameterdatei hat genau "
                                 "512 Bytes.";
    QTest::newRow("empty") << QByteArray() << "Die Datei ist leer.";
    QTest::newRow("no signature") << QByteArray(512, 'x')
                                  << "Die Datei beginnt nicht mit der Kennung ZEPHASETV30.";
}

void TestProjectFiles::errorBoxNamesFileAndReason()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("fremd.dat"));
    writeContent(file, content);
    questions->answer(QStringLiteral("OK"));
    window->openProjectFile(file);
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    // The path comes first, then the reason on a new line, the same layout as for a failed write.
    QCOMPARE(questions->last().details, file + QLatin1Char('\n') + reason);
}

namespace {

// Name and place together tell one device from another. The question about a card depends on both.
QByteArray deviceRecord(const QString &name, const QString &place)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, name, Record::NameWidth);
    copyLatin1(record.place, place, Record::PlaceWidth);
    return toBytes(record);
}

} // namespace

// The card holds Keller's record and is the current file; the form is then
// changed and "Speichern" pressed.
void TestProjectFiles::cardQuestion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("cardNow"); // what lies on the card when saving; empty: none
    QTest::addColumn<QString>("answer");     // empty: no question expected
    QTest::addColumn<QString>("written");    // "card", "project" or "nothing"
    const QByteArray keller = deviceRecord(QStringLiteral("Keller"), QStringLiteral("Keller Nord"));
    QTest::newRow("other device, overwrite") << "Bad"
                                             << "OG" << keller << "\u00dcberschreiben"
                                             << "card";
    QTest::newRow("other device, cancel") << "Bad"
                                          << "OG" << keller << "Abbrechen"
                                          << "nothing";
    // The one row where the real box is on the screen and the key pressed.
    QTest::newRow("other device, Escape on the box") << "Bad"
                                                     << "OG" << keller << "Escape"
                                                     << "nothing";
    QTest::newRow("other device, save as") << "Bad"
                                           << "OG" << keller << "Speichern unter\u2026"
                                           << "project";
    // The same name in another place counts as another device, so this row asks as well.
    QTest::newRow("only the place differs") << "Keller"
                                            << "OG" << keller << "Abbrechen"
                                            << "nothing";
    QTest::newRow("same device") << "Keller"
                                 << "Keller Nord" << keller << ""
                                 << "card";
    // Of the right size but without a signature: there is no device on the card to name, so it is
    // overwritten without a question.
    QTest::newRow("card is no record") << "Bad"
                                       << "OG" << QByteArray(512, 'x') << ""
                                       << "card";
}

void TestProjectFiles::cardQuestion()
{
    QFETCH(QString, name);
    QFETCH(QString, place);
    QFETCH(QByteArray, cardNow);
    QFETCH(QString, answer);
    QFETCH(QString, written);

    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte/zephaset.dat")); // any case is the card
    writeContent(card, deviceRecord(QStringLiteral("Keller"), QStringLiteral("Keller Nord")));
    // Makes the card file the current one, so that "Speichern" goes there later.
    window->openProjectFile(card);
    QCOMPARE(window->currentFileName(), card);
    // The card is changed behind the window's back. The question has to rest on what lies on the
    // card when saving, not on what was read when it was opened.
    if (cardNow.isEmpty())
        QVERIFY(QFile::remove(card));
    else
        writeContent(card, cardNow);

    setStart(QDateTime::currentDateTime());
    nameEdit()->setText(name);
    window->findChild<QLineEdit *>(QStringLiteral("editPlace"))->setText(place);
    QStringList shownButtons;
    QString shownDefault;
    if (answer == QLatin1String("Escape")) {
        questions->answerOnScreen([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons()) {
                // Counts only what the user can see; the box could hold a hidden button too.
                if (button->isVisible())
                    shownButtons << button->text();
            }
            // Enter presses the default button only while the focus agrees, so both are required
            // before the button counts as the default.
            if (box->defaultButton() && box->focusWidget() == box->defaultButton())
                shownDefault = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
    } else if (!answer.isEmpty()) {
        questions->answer(answer);
    }
    const QString project = path(QStringLiteral("OG.dat"));
    // "Speichern unter…" leads on to the file dialog, which needs its own answer.
    if (written == QLatin1String("project"))
        expectSaveName(project);
    trigger("actionSave");

    QVERIFY(allAnswered());
    if (!answer.isEmpty()) {
        const MessageRequest box = questions->last();
        checkQuestion(box, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("SD-Karte"));
        // The texts carry the mnemonic marks here, while the answers in the table are given
        // without them.
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("\u00dc&berschreiben"),
                                           QStringLiteral("&Speichern unter\u2026"),
                                           QStringLiteral("&Abbrechen")}));
        // Default and Escape both lead to the cancel button, so a hasty key press overwrites
        // nothing.
        QCOMPARE(box.buttons.value(box.defaultIndex), QStringLiteral("&Abbrechen"));
        QCOMPARE(box.buttons.value(box.escapeIndex), QStringLiteral("&Abbrechen"));
        QCOMPARE(box.text,
                 QStringLiteral("Auf der Karte ") + card +
                     QStringLiteral(" steht die Konfiguration f\u00fcr \u201eKeller\u201c "
                                    "(Keller Nord).\nMit \u201e") +
                     name + QStringLiteral("\u201c (") + place +
                     QStringLiteral(") \u00fcberschreiben?"));
    }
    if (answer == QLatin1String("Escape")) {
        // The style decides the order of the buttons on the screen, so they are sorted before
        // comparing. '&' sorts before 'Ü', which puts the overwrite button last.
        shownButtons.sort();
        QCOMPARE(shownButtons, (QStringList{QStringLiteral("&Abbrechen"),
                                            QStringLiteral("&Speichern unter\u2026"),
                                            QStringLiteral("\u00dc&berschreiben")}));
        QCOMPARE(shownDefault, QStringLiteral("&Abbrechen"));
    }
    // Taken after the command, because that is the state the written file has to match.
    const QByteArray form = toBytes(window->parameters());
    if (written == QLatin1String("card")) {
        QCOMPARE(contentOf(card), form);
        QCOMPARE(window->currentFileName(), card);
    } else {
        QCOMPARE(contentOf(card), cardNow);
    }
    if (written == QLatin1String("project")) {
        QCOMPARE(contentOf(project), form);
        QCOMPARE(window->currentFileName(), project);
    } else {
        QVERIFY(!QFileInfo::exists(project));
    }
}

// The card question comes first, and the question about the start only if the card is really going
// to be written. Leaving at the first one, or saving to another file, therefore asks nothing about
// the start.
void TestProjectFiles::startQuestionOnWayToCard_data()
{
    QTest::addColumn<QString>("way");         // "save" onto the opened card, or "save as"
    QTest::addColumn<QString>("cardName");    // of the card question; empty: none
    QTest::addColumn<QString>("startAnswer"); // empty: no start question expected
    QTest::addColumn<QString>("written");     // "card", "project" or "nothing"
    QTest::newRow("overwritten, then kept") << "save"
                                            << "\u00dcberschreiben"
                                            << "Beibehalten"
                                            << "card";
    QTest::newRow("overwritten, then cancelled") << "save"
                                                 << "\u00dcberschreiben"
                                                 << "Abbrechen"
                                                 << "nothing";
    QTest::newRow("card question cancelled") << "save"
                                             << "Abbrechen"
                                             << ""
                                             << "nothing";
    QTest::newRow("saved elsewhere") << "save"
                                     << "Speichern unter\u2026"
                                     << ""
                                     << "project";
    // The file dialog has already asked about the existing file, so the program must not ask a
    // second time about the other device. The question about the start still comes.
    QTest::newRow("save as onto a card") << "save as"
                                         << ""
                                         << "Auf jetzt setzen"
                                         << "card";
}

void TestProjectFiles::startQuestionOnWayToCard()
{
    QFETCH(QString, way);
    QFETCH(QString, cardName);
    QFETCH(QString, startAnswer);
    QFETCH(QString, written);

    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte/ZEPHASET.DAT"));
    const QByteArray keller = deviceRecord(QStringLiteral("Keller"), QStringLiteral("Keller Nord"));
    writeContent(card, keller);
    // For "save" the card is already the current file. For "save as" it stays unknown to the
    // window until it is chosen in the dialog.
    if (way == QLatin1String("save"))
        window->openProjectFile(card);
    nameEdit()->setText(QStringLiteral("Bad"));
    // Two hours are well over the limit of ten minutes, so the question comes whenever this start
    // would go onto a card.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-7200);
    setStart(stale);

    const QString project = path(QStringLiteral("Bad.dat"));
    QMessageBox::Icon replaceIcon = QMessageBox::NoIcon;
    if (way == QLatin1String("save as")) {
        expectSaveName(card);
        // The dialog's own question about the existing file.
        dialogs->next<QMessageBox>([&](QMessageBox *box) {
            replaceIcon = box->icon();
            QVERIFY(pressButton(box, QStringLiteral("Ja")));
        });
    }
    // The queue follows the order of asking: card first, then start. The other way round, the
    // answers would meet the wrong boxes.
    if (!cardName.isEmpty())
        questions->answer(cardName);
    if (written == QLatin1String("project"))
        expectSaveName(project);
    if (!startAnswer.isEmpty())
        questions->answer(startAnswer);
    trigger(way == QLatin1String("save") ? "actionSave" : "actionSaveAs");

    QVERIFY(allAnswered());
    if (way == QLatin1String("save as"))
        QCOMPARE(replaceIcon, QMessageBox::Warning);
    const QVector<MessageRequest> &asked = questions->asked();
    // Adds up the expected boxes, for example 1 + 1 = 2 for "overwritten, then kept" and 1 + 0 for
    // the cancelled card question. The dialog's own replace question is not among them.
    QCOMPARE(asked.size(), int(!cardName.isEmpty()) + int(!startAnswer.isEmpty()));
    if (!cardName.isEmpty())
        checkQuestion(asked.first(), QMessageBox::Warning);
    if (!startAnswer.isEmpty()) {
        checkQuestion(asked.last(), QMessageBox::Question);
        QCOMPARE(asked.last().title, QStringLiteral("Einlegezeitpunkt"));
    }
    if (written == QLatin1String("card")) {
        QCOMPARE(contentOf(card), toBytes(window->parameters()));
        const QDateTime onCard = startIn(contentOf(card));
        // A kept start is stored without its seconds. For the present time 120 seconds are
        // allowed: up to 60 for the dropped seconds, the rest for the running of the test.
        if (startAnswer == QLatin1String("Beibehalten"))
            QCOMPARE(onCard,
                     QDateTime(stale.date(), QTime(stale.time().hour(), stale.time().minute())));
        else
            QVERIFY(onCard.secsTo(QDateTime::currentDateTime()) < 120);
    } else {
        // If the card was not written, the old record must be there byte for byte, also after the
        // first question had been answered with overwriting.
        QCOMPARE(contentOf(card), keller);
    }
    QCOMPARE(QFileInfo::exists(project), written == QLatin1String("project"));
}

// Each confirmation names the device and where it went.
void TestProjectFiles::statusLineAfterWrite()
{
    QStatusBar *status = window->findChild<QStatusBar *>();
    QVERIFY(status);
    // A new window shows no message, so whatever appears below comes from a command.
    QCOMPARE(status->currentMessage(), QString());
    nameEdit()->setText(QStringLiteral("Keller"));
    window->findChild<QLineEdit *>(QStringLiteral("editPlace"))->setText(QStringLiteral("Nord"));
    setStart(QDateTime::currentDateTime());

    const QString project = path(QStringLiteral("Haus.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    QCOMPARE(status->currentMessage(),
             QStringLiteral("\u201eKeller\u201c (Nord) gespeichert: ") + project);

    // Cleared so that the next check cannot pass on the message of the save.
    status->clearMessage();
    window->openProjectFile(project);
    QCOMPARE(status->currentMessage(), QStringLiteral("Ge\u00f6ffnet: ") + project +
                                           QStringLiteral(" \u2013 \u201eKeller\u201c (Nord)"));

    // Exported unchanged but for its start, the project file holds what
    // the card does.
    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte"));
    const QString cardFile = card + QStringLiteral("/ZEPHASET.DAT");
    // Moves the start by a minute, so the form differs from the project file in its start and in
    // nothing else.
    setStart(QDateTime::currentDateTime().addSecs(60));
    expectChoice(card);
    trigger("actionExport");
    const QString written =
        QStringLiteral("\u201eKeller\u201c (Nord) auf SD-Karte geschrieben und gepr\u00fcft: ") +
        cardFile;
    QCOMPARE(status->currentMessage(), written);

    // Edited after opening: the export says the project file lags behind.
    // The start alone does not count, as every export may set it to now.
    window->openProjectFile(project);
    // A limit is changed this time, so the card gets settings that Haus.dat lacks and the message
    // must add its warning.
    window->findChild<QSlider *>(QStringLiteral("slideMinTemp"))->setValue(3);
    expectChoice(card);
    trigger("actionExport");
    QCOMPARE(status->currentMessage(),
             written + QStringLiteral(" \u2013 nicht in Haus.dat gespeichert"));

    // A failure keeps its box and says nothing below.
    status->clearMessage();
    // Fails the last step, after the new bytes were written. The current file is the card by now
    // and holds the same device, so the error box is the only one.
    setFileStepFault([](FileStep step) { return step == FileStep::Rename ? EIO : 0; });
    questions->answer(QStringLiteral("OK"));
    trigger("actionSave");
    setFileStepFault({});
    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    QCOMPARE(status->currentMessage(), QString());
}

// In the first two cases the path is gone. In the third it is still there, but the folder seems to
// lie on another file system than at the export.
void TestProjectFiles::missingCardNotCreated_data()
{
    QTest::addColumn<QString>("gone");   // how the card went: "file", "folder", "file system"
    QTest::addColumn<QString>("answer"); // "Escape" presses it on the real box
    QTest::newRow("file deleted, cancel") << "file"
                                          << "Abbrechen";
    QTest::newRow("folder gone, save as") << "folder"
                                          << "Speichern unter\u2026";
    QTest::newRow("another file system below, Escape") << "file system"
                                                       << "Escape";
    QTest::newRow("another file system below, save as") << "file system"
                                                        << "Speichern unter\u2026";
}

// "Speichern" onto a card that was taken out writes nothing where it was:
// the box says so and offers another file.
void TestProjectFiles::missingCardNotCreated()
{
    QFETCH(QString, gone);
    QFETCH(QString, answer);
    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte"));
    const QString cardFile = card + QStringLiteral("/ZEPHASET.DAT");
    setStart(QDateTime::currentDateTime());
    // Only an export or an opened card makes the card the current file, so each row starts with
    // one.
    expectChoice(card);
    trigger("actionExport");
    QCOMPARE(window->currentFileName(), cardFile);
    const QByteArray exported = contentOf(cardFile);

    // The probe stands in for the real query of a path's file system and gives the same foreign
    // answer for all paths. The file itself stays, so only this answer can tell that the card was
    // changed.
    if (gone == QLatin1String("file"))
        QVERIFY(QFile::remove(cardFile));
    else if (gone == QLatin1String("folder"))
        QVERIFY(QDir(card).removeRecursively());
    else
        setFileSystemProbe([](const QString &) { return QByteArrayLiteral("Festplatte"); });
    // Is the missing marker in the first two cases and the exported record in the third. The
    // comparison after the command thus covers both not creating and not overwriting.
    const QByteArray before = contentOf(cardFile);

    nameEdit()->setText(QStringLiteral("Bad"));
    QStringList shownButtons;
    if (answer == QLatin1String("Escape")) {
        questions->answerOnScreen([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons()) {
                if (button->isVisible())
                    shownButtons << button->text();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
    } else {
        questions->answer(answer);
    }
    const QString project = path(QStringLiteral("Bad.dat"));
    // Saving elsewhere needs the file dialog queued, while a cancel must not leave one in the
    // queue.
    const bool saveAs = answer.startsWith(QLatin1String("Speichern"));
    if (saveAs)
        expectSaveName(project);
    trigger("actionSave");
    // Reset before the checks, as a failed one would leave the method with the probe still in
    // place.
    setFileSystemProbe({});

    QVERIFY(allAnswered());
    const MessageRequest box = questions->last();
    checkQuestion(box, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("SD-Karte"));
    QCOMPARE(box.text, QStringLiteral("SD-Karte nicht gefunden: ") + cardFile);
    QCOMPARE(box.buttons,
             (QStringList{QStringLiteral("&Speichern unter\u2026"), QStringLiteral("&Abbrechen")}));
    QCOMPARE(box.buttons.value(box.defaultIndex), QStringLiteral("&Abbrechen"));
    QCOMPARE(box.buttons.value(box.escapeIndex), QStringLiteral("&Abbrechen"));
    if (answer == QLatin1String("Escape"))
        QCOMPARE(shownButtons.size(), 2);
    QCOMPARE(contentOf(cardFile), before);
    // A cancel keeps the missing card as the current file, so the next "Speichern" still aims at
    // it. Saving elsewhere moves on to the new file.
    QCOMPARE(window->currentFileName(), saveAs ? project : cardFile);
    if (saveAs)
        QCOMPARE(contentOf(project), toBytes(window->parameters()));
    else
        QVERIFY(!QFileInfo::exists(project));
    QVERIFY(!exported.isEmpty());
}

// The real thing: a card mounted on a folder is unmounted after the export.
// "Speichern" must not put the file onto the disk below the empty folder.
void TestProjectFiles::unmountedCardNotCreated()
{
    // Mounts made from here on are seen by this process alone. The text returned is the reason if
    // the system refuses, and then there is nothing to test.
    const QString refused = TestSupport::enterPrivateMountNamespace();
    if (!refused.isEmpty())
        QSKIP(qPrintable(refused));
    TestSupport::ScratchFileSystem card(256);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    const QString cardFile = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    setStart(QDateTime::currentDateTime());
    expectChoice(card.path());
    trigger("actionExport");
    QCOMPARE(window->currentFileName(), cardFile);
    QCOMPARE(contentOf(cardFile), toBytes(window->parameters()));

    // A plain unmount fails while a file on the card is open. The check thus also shows that the
    // export left none open.
    QCOMPARE(::umount2(QFile::encodeName(card.path()).constData(), 0), 0);
    // The folder is still there but is now the empty one that lay under the mount. A save that
    // looked only for the folder would find it and write.
    QVERIFY(!QFileInfo::exists(cardFile));
    nameEdit()->setText(QStringLiteral("Bad"));
    questions->answer(QStringLiteral("Abbrechen"));
    trigger("actionSave");

    QVERIFY(allAnswered());
    QCOMPARE(questions->last().text, QStringLiteral("SD-Karte nicht gefunden: ") + cardFile);
    // Folders and hidden files are listed too, so even a temporary file put here for a moment and
    // forgotten would be found.
    QCOMPARE(QDir(card.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestProjectFiles::cardPulledDuringQuestion_data()
{
    QTest::addColumn<QString>("command");  // "save" or "export"
    QTest::addColumn<QString>("question"); // the box the card is pulled under
    QTest::addColumn<QString>("answer");
    QTest::newRow("Speichern, another device's card") << "save"
                                                      << "SD-Karte"
                                                      << "\u00dcberschreiben";
    QTest::newRow("Speichern, start long past") << "save"
                                                << "Einlegezeitpunkt"
                                                << "Beibehalten";
    QTest::newRow("export, another device's card") << "export"
                                                   << "SD-Karte"
                                                   << "\u00dcberschreiben";
}

// A real card unmounted while a question about it is open: the answer
// writes nothing into the empty mount folder, now and at the next
// "Speichern", and the window says the card is missing.
void TestProjectFiles::cardPulledDuringQuestion()
{
    // Three ways lead to an open box: saving over another device, saving with an old start, and
    // exporting over another device. In each the card goes after the checks before the box have
    // passed.
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    const QString refused = TestSupport::enterPrivateMountNamespace();
    if (!refused.isEmpty())
        QSKIP(qPrintable(refused));
    TestSupport::ScratchFileSystem card(256);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    const QString cardFile = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    const QString missing = QStringLiteral("SD-Karte nicht gefunden: ") + cardFile;
    const bool stale = question == QLatin1String("Einlegezeitpunkt");
    setStart(QDateTime::currentDateTime());
    // For "save" the card must be the current file, so it is exported to first. For "export"
    // another device's record is written directly, and the window learns of the card only through
    // the command.
    if (command == QLatin1String("save")) {
        expectChoice(card.path());
        trigger("actionExport");
        QCOMPARE(window->currentFileName(), cardFile);
    } else {
        ParameterSet other = defaultParameterSet();
        copyLatin1(other.name, QStringLiteral("Nachbar"), Record::NameWidth);
        QVERIFY(writeParameterFile(cardFile, other).ok());
    }
    // Eleven minutes are just over the limit of ten, and the device stays the same, so only the
    // start is asked about. In the other rows the name changes and the start stays recent, so only
    // the card is.
    if (stale)
        setStart(QDateTime::currentDateTime().addSecs(-11 * 60));
    else
        nameEdit()->setText(QStringLiteral("Bad"));

    // The handler runs while the box is open: it removes the card first and only then presses the
    // button. What was found out before the question is then out of date, and the command has to
    // look again.
    questions->answerOnScreen([&](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), question);
        QCOMPARE(::umount2(QFile::encodeName(card.path()).constData(), 0), 0);
        for (QAbstractButton *button : box->buttons()) {
            // The button texts carry the mnemonic mark and the table does not, so it is taken out
            // of a copy before comparing.
            if (button->text().remove(QLatin1Char('&')) == answer)
                button->click();
        }
    });
    // A save that finds the card gone asks in a second box, which is cancelled here. An export
    // shows the same words in the status line instead, so no further answer is queued.
    if (command == QLatin1String("save")) {
        questions->answer(QStringLiteral("Abbrechen"));
        trigger("actionSave");
    } else {
        expectChoice(card.path());
        trigger("actionExport");
    }
    QVERIFY(allAnswered());
    const auto entries = [&card] {
        return QDir(card.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QCOMPARE(entries(), QStringList());
    if (command == QLatin1String("save")) {
        QCOMPARE(questions->last().text, missing);
        // The card remains the current file although it is missing, so the next "Speichern" has to
        // notice it again.
        QCOMPARE(window->currentFileName(), cardFile);
        // And at every "Speichern" after it.
        questions->answer(QStringLiteral("Abbrechen"));
        trigger("actionSave");
        QVERIFY(allAnswered());
        QCOMPARE(questions->last().text, missing);
        QCOMPARE(entries(), QStringList());
    } else {
        QCOMPARE(window->findChild<QStatusBar *>()->currentMessage(), missing);
        // An export that wrote nothing leaves the new window without a current file.
        QCOMPARE(window->currentFileName(), QString());
    }
}

void TestProjectFiles::failedWriteKeepsCurrentFile_data()
{
    QTest::addColumn<QString>("current"); // "none", "project" or "card"
    QTest::addColumn<QString>("command"); // "save as" or "export"
    // Gives 3 * 2 = 6 rows, every state of the window against both commands.
    for (const char *current : {"none", "project", "card"}) {
        for (const char *command : {"save as", "export"}) {
            QTest::addRow("%s, failed %s", current, command)
                << QString::fromLatin1(current) << QString::fromLatin1(command);
        }
    }
}

// A write that fails leaves the current file, the title, its "*" and the
// recent list exactly as they were: "Speichern" still aims where it did.
void TestProjectFiles::failedWriteKeepsCurrentFile()
{
    QFETCH(QString, current);
    QFETCH(QString, command);
    // Separate folders keep the failing target apart from the current file. The second is empty,
    // so neither command finds an existing file to ask about.
    QDir(dir->path()).mkpath(QStringLiteral("karte"));
    QDir(dir->path()).mkpath(QStringLiteral("andere"));
    setStart(QDateTime::currentDateTime());
    if (current == QLatin1String("project")) {
        expectChoice(path(QStringLiteral("Haus.dat")));
        trigger("actionSaveAs");
    } else if (current == QLatin1String("card")) {
        expectChoice(path(QStringLiteral("karte")));
        trigger("actionExport");
    }
    // The form now differs from whatever was written, so the title carries its mark and a command
    // that clears it too early is caught.
    nameEdit()->setText(QStringLiteral("ge\u00e4ndert"));
    const QString before = window->currentFileName();
    const QString title = window->windowTitle();
    const bool modified = window->isWindowModified();
    const QStringList recent = window->recentFileList();

    // The rename is the last step that makes the new file appear. Everything has been written by
    // then, so the window must wait for the result before it changes its own state.
    setFileStepFault([](FileStep step) { return step == FileStep::Rename ? EIO : 0; });
    if (command == QLatin1String("export"))
        expectChoice(path(QStringLiteral("andere")));
    else
        expectChoice(path(QStringLiteral("andere/Neu.dat")));
    questions->answer(QStringLiteral("OK"));
    trigger(command == QLatin1String("export") ? "actionExport" : "actionSaveAs");
    setFileStepFault({});

    QVERIFY(allAnswered());
    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    QCOMPARE(window->currentFileName(), before);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->isWindowModified(), modified);
    QCOMPARE(window->recentFileList(), recent);
    // The temporary file has to be removed as well when its rename fails.
    QCOMPARE(QDir(path(QStringLiteral("andere"))).entryList(QDir::Files | QDir::Hidden),
             QStringList());
}

// The rows follow the device on the card: another one asks with three ways out, the same one or no
// record at all does not ask.
void TestProjectFiles::exportOntoOtherDevice_data()
{
    QTest::addColumn<QByteArray>("onCard");
    QTest::addColumn<QString>("answer");  // empty: no question expected
    QTest::addColumn<QString>("written"); // "card", "other folder" or "nothing"
    const QByteArray dachboden = deviceRecord(QStringLiteral("Dachboden"), QStringLiteral("DG"));
    QTest::newRow("another room, overwrite") << dachboden << "\u00dcberschreiben"
                                             << "card";
    QTest::newRow("another room, other folder") << dachboden << "Anderen Ordner w\u00e4hlen\u2026"
                                                << "other folder";
    QTest::newRow("another room, cancel") << dachboden << "Abbrechen"
                                          << "nothing";
    QTest::newRow("same room") << deviceRecord(QStringLiteral("Keller"),
                                               QStringLiteral("Keller Nord"))
                               << ""
                               << "card";
    QTest::newRow("no record on the card") << QByteArray(512, 'x') << ""
                                           << "card";
}

// An export asks before it replaces another room's card; the start is asked
// about after that, as for "Speichern".
void TestProjectFiles::exportOntoOtherDevice()
{
    QFETCH(QByteArray, onCard);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QDir(dir->path()).mkpath(QStringLiteral("karte"));
    QDir(dir->path()).mkpath(QStringLiteral("karte2"));
    const QString cardFile = path(QStringLiteral("karte/ZEPHASET.DAT"));
    const QString otherFile = path(QStringLiteral("karte2/ZEPHASET.DAT"));
    writeContent(cardFile, onCard);
    nameEdit()->setText(QStringLiteral("Keller"));
    window->findChild<QLineEdit *>(QStringLiteral("editPlace"))
        ->setText(QStringLiteral("Keller Nord"));
    // Two hours back, so the question about the start comes in every row that writes. That lets
    // the test check its place after the card question.
    setStart(QDateTime::currentDateTime().addSecs(-7200));

    expectChoice(path(QStringLiteral("karte")));
    if (!answer.isEmpty())
        questions->answer(answer);
    // The first folder is given up and the dialog opens again. The second folder is empty, so no
    // further card question comes from there.
    if (written == QLatin1String("other folder"))
        expectChoice(path(QStringLiteral("karte2")));
    if (written != QLatin1String("nothing"))
        questions->answer(QStringLiteral("Auf jetzt setzen"));
    trigger("actionExport");

    QVERIFY(allAnswered());
    const QVector<MessageRequest> boxes = questions->asked();
    // Overwriting gives 1 + 1 = 2 boxes, cancelling 1 + 0, and the rows without a card question 0
    // + 1. A cancel must end the command before the start is asked about.
    QCOMPARE(boxes.size(), int(!answer.isEmpty()) + int(written != QLatin1String("nothing")));
    if (!answer.isEmpty()) {
        const MessageRequest box = boxes.first();
        checkQuestion(box, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("SD-Karte"));
        QCOMPARE(box.text,
                 QStringLiteral("Auf der Karte ") + cardFile +
                     QStringLiteral(" steht die Konfiguration f\u00fcr \u201eDachboden\u201c "
                                    "(DG).\nMit \u201eKeller\u201c (Keller Nord) "
                                    "\u00fcberschreiben?"));
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("\u00dc&berschreiben"),
                                           QStringLiteral("Anderen &Ordner w\u00e4hlen\u2026"),
                                           QStringLiteral("&Abbrechen")}));
        QVERIFY(mnemonicsDistinct(box.buttons));
        QCOMPARE(box.buttons.value(box.defaultIndex), QStringLiteral("&Abbrechen"));
        QCOMPARE(box.buttons.value(box.escapeIndex), QStringLiteral("&Abbrechen"));
    }
    if (written != QLatin1String("nothing")) {
        QCOMPARE(boxes.last().title, QStringLiteral("Einlegezeitpunkt"));
        QVERIFY(mnemonicsDistinct(boxes.last().buttons));
    }
    const QByteArray form = toBytes(window->parameters());
    // Unless the user chose to overwrite, the first card keeps its bytes, also when the export
    // went on to another folder.
    QCOMPARE(contentOf(cardFile), written == QLatin1String("card") ? form : onCard);
    QCOMPARE(contentOf(otherFile),
             written == QLatin1String("other folder") ? form : QByteArray("<missing>"));
    // The current file follows the card that was really written and stays empty after a cancel.
    QCOMPARE(window->currentFileName(), written == QLatin1String("card")           ? cardFile
                                        : written == QLatin1String("other folder") ? otherFile
                                                                                   : QString());
}

// The folder dialog opens where the last card was written, and in the
// project folder once that is gone.
void TestProjectFiles::cardFolderRemembered()
{
    QDir(dir->path()).mkpath(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte"));
    setStart(QDateTime::currentDateTime());
    expectChoice(card);
    trigger("actionExport");
    QCOMPARE(window->currentFileName(), card + QStringLiteral("/ZEPHASET.DAT"));

    QString opened;
    // Looks at the starting folder and cancels, so the remembered card stays as the export left
    // it.
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    trigger("actionExport");
    QVERIFY(sameDirectory(opened, card));

    // Takes the card away. The remembered folder no longer exists, and the dialog must fall back
    // to the project folder.
    QVERIFY(QDir(card).removeRecursively());
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    trigger("actionExport");
    // With exactly one card mounted on the machine, the dialog opens there and not in the project
    // folder. The last check has no meaning then and is skipped.
    if (cardVolumes(mountedVolumes()).size() == 1)
        QSKIP("one card volume is mounted here, and the dialog rightly opens there");
    QVERIFY(sameDirectory(opened, window->currentProjectDir()));
}

// The mounted cards join the toolkit dialog's side bar, once each.
void TestProjectFiles::cardsInSideBar()
{
    QDir(dir->path()).mkpath(QStringLiteral("karte1"));
    QDir(dir->path()).mkpath(QStringLiteral("karte2"));
    // The first folder is listed twice on purpose, so that the counts of 1 below show duplicates
    // being dropped.
    const QStringList cards{path(QStringLiteral("karte1")), path(QStringLiteral("karte2")),
                            path(QStringLiteral("karte1"))};
    QList<QUrl> places;
    QString opened;
    dialogs->nextUntilGone<QFileDialog>([&](QFileDialog *dialog) {
        places = dialog->sidebarUrls();
        opened = dialog->directory().absolutePath();
        typePath(dialog, cards.at(1));
        static_cast<QDialog *>(dialog)->accept();
    });
    // The second argument is the starting folder. The handler picks the other card, so the result
    // cannot be mistaken for the folder it began in.
    const QString chosen = chooseCardFolder(window, cards.at(0), cards);
    QVERIFY(sameDirectory(chosen, cards.at(1)));
    QVERIFY(sameDirectory(opened, cards.at(0)));
    QCOMPARE(places.count(QUrl::fromLocalFile(cards.at(0))), 1);
    QCOMPARE(places.count(QUrl::fromLocalFile(cards.at(1))), 1);
}

// Without a file the title says "Unbenannt" only while the form differs
// from where it started.
void TestProjectFiles::untitledTitle()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Klimora-Vuvir V 2.1"));
    QVERIFY(!window->isWindowModified());
    const QString before = nameEdit()->text();
    nameEdit()->setText(QStringLiteral("Keller"));
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as written, so
    // whether the mark shows is checked through isWindowModified().
    QCOMPARE(window->windowTitle(), QStringLiteral("Unbenannt[*] \u2014 Klimora-Vuvir V 2.1"));
    QVERIFY(window->isWindowModified());
    // Typing the original text again takes both the name and the mark back, so the state follows
    // the contents of the form.
    nameEdit()->setText(before);
    QCOMPARE(window->windowTitle(), QStringLiteral("Klimora-Vuvir V 2.1"));
    QVERIFY(!window->isWindowModified());

    nameEdit()->setText(QStringLiteral("Keller"));
    expectChoice(path(QStringLiteral("Keller.dat")));
    trigger("actionSaveAs");
    // Once there is a file, its name stays in the title even with nothing modified.
    QCOMPARE(window->windowTitle(), QStringLiteral("Keller.dat[*] \u2014 Klimora-Vuvir V 2.1"));
    QVERIFY(!window->isWindowModified());
}

void TestProjectFiles::newSet_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::newRow("nothing changed") << false << "";
    QTest::newRow("changes discarded") << true << "Ja";
    QTest::newRow("changes kept") << true << "Nein";
}

void TestProjectFiles::newSet()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("Haus.dat"));
    writeContent(file, recordWithName(QStringLiteral("aus der Datei")));
    window->openProjectFile(file);
    // The limit and the start are moved away from their defaults, so that the values after "Neu"
    // can only come from the reset.
    window->findChild<QSlider *>(QStringLiteral("slideMinTemp"))->setValue(-20);
    setStart(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    // In the row without changes, opening the file again brings back an unmodified form. The
    // window still has a current file, so "Neu" has something to clear without asking.
    if (edited)
        nameEdit()->setText(QStringLiteral("bearbeitet"));
    else
        window->openProjectFile(file);
    const QByteArray before = toBytes(window->parameters());

    if (!answer.isEmpty())
        questions->answer(answer);
    QAction *actionNew = window->findChild<QAction *>(QStringLiteral("actionNew"));
    QVERIFY(actionNew);
    // Shortcut and place in the menu are checked along with the command: it has to be the first
    // entry.
    QCOMPARE(actionNew->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(window->findChild<QMenu *>(QStringLiteral("menuText"))->actions().first(), actionNew);
    actionNew->trigger();

    QVERIFY(allAnswered());
    if (!answer.isEmpty())
        checkQuestion(questions->last(), QMessageBox::Question);
    // After "Nein" the form, the current file and the record must be as before, and the checks for
    // a new set do not apply.
    if (answer == QLatin1String("Nein")) {
        QCOMPARE(nameEdit()->text(), QStringLiteral("bearbeitet"));
        QCOMPARE(window->currentFileName(), file);
        QCOMPARE(toBytes(window->parameters()), before);
        return;
    }
    if (!answer.isEmpty())
        QVERIFY(questions->last().text.endsWith(QStringLiteral("neu beginnen?")));
    QCOMPARE(window->currentFileName(), QString());
    // These are the defaults of a new set: the name, a minimum of 5 and the present time as start.
    // The form then counts as unmodified, so closing or opening would not ask.
    QCOMPARE(nameEdit()->text(), QStringLiteral("ZEPHA Testger\u00e4t"));
    QCOMPARE(window->findChild<QSlider *>(QStringLiteral("slideMinTemp"))->value(), 5);
    const QDateTime start(window->findChild<QDateEdit *>(QStringLiteral("editDate"))->date(),
                          window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->time());
    QVERIFY(qAbs(start.secsTo(QDateTime::currentDateTime())) < 120);
    QVERIFY(!window->isFormModified());
}

void TestProjectFiles::recentFiles()
{
    QStringList files;
    for (const char *name : {"a.dat", "b.dat", "c.dat"}) {
        files << path(QString::fromLatin1(name));
        writeContent(files.last(), recordWithName(QString::fromLatin1(name)));
        window->openProjectFile(files.last());
    }
    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte/ZEPHASET.DAT"));
    setStart(QDateTime::currentDateTime());
    expectChoice(path(QStringLiteral("karte")));
    trigger("actionExport");
    // Opened again, a file moves to the front.
    window->openProjectFile(files.at(0));
    // Opening a, b and c gives c, b, a. The export puts the card in front, and opening a again
    // moves it there without a second entry: a, card, c, b.
    QCOMPARE(window->recentFileList(), (QStringList{files.at(0), card, files.at(2), files.at(1)}));

    auto *menu = window->findChild<QMenu *>(QStringLiteral("menuRecent"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Zuletzt &ge\u00f6ffnet"));
    QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 4);
    // The number serves as mnemonic. The entry shows the bare file name, with the full path in the
    // tool tip.
    QCOMPARE(entries.at(0)->text(), QStringLiteral("&1 a.dat"));
    QCOMPARE(entries.at(0)->toolTip(), files.at(0));
    // Card files share one name, so the entry adds the folder to tell them apart.
    QCOMPARE(entries.at(1)->text(), QStringLiteral("&2 ZEPHASET.DAT (SD-Karte, ") +
                                        path(QStringLiteral("karte")) + QLatin1Char(')'));

    // Chosen, an entry opens its file.
    entries.at(2)->trigger();
    QCOMPARE(window->currentFileName(), files.at(2));
    QCOMPARE(nameEdit()->text(), QStringLiteral("c.dat"));

    // A project file that is gone leaves the list; a card not inserted stays.
    auto *status = window->findChild<QStatusBar *>();
    QVERIFY(QFile::remove(files.at(1)));
    // Opening c has changed the order to c, a, card, b, so the last entry is the file just
    // removed. The actions are fetched again because the list has changed since the first call.
    menu->actions().last()->trigger();
    QVERIFY(!window->recentFileList().contains(files.at(1)));
    QVERIFY(status->currentMessage().contains(files.at(1)));
    QCOMPARE(window->currentFileName(), files.at(2));

    QVERIFY(QFile::remove(card));
    // The menu has the order of the list, so the index in one finds the entry in the other.
    const int cardIndex = window->recentFileList().indexOf(card);
    menu->actions().at(cardIndex)->trigger();
    // Unlike a project file, a missing card is likely to come back, so its entry stays and only
    // the status line reports it.
    QVERIFY(window->recentFileList().contains(card));
    QCOMPARE(status->currentMessage(), QStringLiteral("SD-Karte nicht gefunden: ") + card);
    QCOMPARE(window->currentFileName(), files.at(2));

    // At most eight.
    for (int i = 0; i < 10; ++i) {
        const QString file = path(QStringLiteral("n%1.dat").arg(i));
        writeContent(file, recordWithName(QStringLiteral("n")));
        window->openProjectFile(file);
    }
    // Ten more files push out everything older, and of n0 to n9 the two oldest, so n9 to n2 remain
    // with the newest in front.
    QCOMPARE(window->recentFileList().size(), 8);
    QCOMPARE(menu->actions().size(), 8);
    QCOMPARE(window->recentFileList().first(), path(QStringLiteral("n9.dat")));
}

// "kein Datum" lies long past: the question comes, and kept, the card gets
// the marker again.
void TestProjectFiles::exportWithoutDate()
{
    // The form takes this date as having none, and the question shows the words "kein Datum" in
    // its place.
    window->findChild<QDateEdit *>(QStringLiteral("editDate"))->setDate(QDate(1999, 12, 31));
    questions->answer(QStringLiteral("Beibehalten"));
    expectChoice(dir->path());
    trigger("actionExport");

    QVERIFY(allAnswered());
    checkQuestion(questions->last(), QMessageBox::Question);
    QCOMPARE(questions->last().title, QStringLiteral("Einlegezeitpunkt"));
    const QString text = questions->last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Der Einlegezeitpunkt kein Datum liegt")),
             qPrintable(text));
    // The cast is needed because at() returns a char, which may be signed; 0xFF would then compare
    // as -1.
    QCOMPARE(quint8(contentOf(path(QStringLiteral("ZEPHASET.DAT"))).at(20)), quint8(0xFF));
}

// Provides main() for the class. The moc include has to follow the class definition, as moc's
// output needs to see it.
KLIMORA_TEST_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
