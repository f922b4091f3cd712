#include "app/mainwindow.h"
#include "app/toolkitcompat.h"
#include "params/parameterfile.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers the modal dialogs a slot opens, in the order they are expected,
// from inside the slot's own modal event loop. Any modal widget left
// unanswered for a few seconds is closed and reported, so a wrong or missing
// dialog fails the test instead of hanging it.
// Types the whole path into the dialog's name field, as a user can.
// selectFile() would change the folder asynchronously and race with the
// dialog's own loading of it.
void typePath(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (edit)
        edit->setText(path);
    else
        dialog->selectFile(path);
}

class ModalAnswers : public QObject
{
public:
    ModalAnswers()
    {
        connect(&poll, &QTimer::timeout, this, &ModalAnswers::check);
        poll.start(10);
    }

    void expectFileDialog(std::function<void(QFileDialog *)> answer)
    {
        queue.append([answer](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (dialog)
                answer(dialog);
            return dialog != nullptr;
        });
    }

    // Records title, text and icon, then presses OK.
    void expectMessageBox(QString *title, QString *text, QMessageBox::Icon *icon)
    {
        queue.append([this, title, text, icon](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            *title = box->windowTitle();
            *text = box->text();
            *icon = box->icon();
            if (box->standardButtons() != QMessageBox::Ok)
                unexpected.append(QStringLiteral("buttons other than OK"));
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    }

    // Types the name and accepts from the event loop, not from inside this
    // poll: a question the dialog asks within its accept() is then answered
    // by the next expectation.
    void expectSaveName(const QString &file)
    {
        queue.append([this, file](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            typePath(dialog, file);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            answeredOnce = true;
            return true;
        });
    }

    // Records title and text of a question box and presses the button that
    // reads `answer` (without its mnemonic). A null parent is not checked.
    void expectQuestion(QWidget *parent, QMessageBox::Icon icon, QString *title, QString *text,
                        const QString &answer)
    {
        queue.append([this, parent, icon, title, text, answer](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            *title = box->windowTitle();
            *text = box->text();
            if (parent && box->parentWidget() != parent)
                unexpected.append(QStringLiteral("question with another parent"));
            if (box->icon() != icon)
                unexpected.append(QStringLiteral("question with another icon"));
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == answer)
                    chosen = button;
            }
            if (chosen) {
                chosen->click();
            } else {
                unexpected.append(QStringLiteral("no button \"") + answer + QLatin1Char('"'));
                box->close();
            }
            return true;
        });
    }

    bool allAnswered() const { return queue.isEmpty(); }
    QStringList unexpected;

private:
    void check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == lastAnswered) {
            waited.invalidate();
            return;
        }
        if (!queue.isEmpty() && queue.first()(modal)) {
            // A file dialog still loading its folder may refuse the first
            // accept(); answer it again on the next tick until it goes.
            if (!answeredOnce && modal->isVisible() && QApplication::activeModalWidget() == modal)
                return;
            answeredOnce = false;
            queue.removeFirst();
            lastAnswered = modal;
            return;
        }
        if (!waited.isValid())
            waited.start();
        if (waited.elapsed() > 5000) {
            unexpected.append(QString::fromLatin1(modal->metaObject()->className()) +
                              QStringLiteral(" \"") + modal->windowTitle() + QStringLiteral("\""));
            modal->close();
            waited.invalidate();
        }
    }

    QTimer poll;
    QElapsedTimer waited;
    QPointer<QWidget> lastAnswered;
    bool answeredOnce = false;
    QList<std::function<bool(QWidget *)>> queue;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray recordWithName(const QString &name)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, name, Record::NameWidth);
    return toBytes(record);
}

// As root every folder is writable; these run as another user who may write
// what is writable for all but create nothing in a read-only folder.
// 1 when the job succeeded, 0 when it failed, -1 when it could not run.
int runAsOtherUser(const std::function<bool()> &job)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(job() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status) == 0 ? 1 : 0;
}

bool sameDirectory(const QString &a, const QString &b)
{
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

} // namespace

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

private:
    QLineEdit *nameEdit() { return window->findChild<QLineEdit *>(QStringLiteral("editName")); }
    QString path(const QString &name) const { return dir->filePath(name); }
    QStringList filesInDir() const
    {
        return QDir(dir->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    void expectChoice(const QString &file);
    void trigger(const char *action);
    void setStart(const QDateTime &start);
    QDateTime startIn(const QByteArray &record) const;
    void checkErrorBox(const QString &expectedText);

    QTemporaryDir *dir = nullptr;
    MainWindow *window = nullptr;
    ModalAnswers *answers = nullptr;
    QString boxTitle, boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
};

void TestProjectFiles::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    window = new MainWindow;
    window->show();
    answers = new ModalAnswers;
    boxTitle.clear();
    boxText.clear();
    boxIcon = QMessageBox::NoIcon;
}

void TestProjectFiles::cleanup()
{
    const QStringList unexpected = answers->unexpected;
    const bool answered = answers->allAnswered();
    delete answers;
    delete window;
    delete dir;
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral(", "))));
    QVERIFY2(answered, "an expected dialog never appeared");
}

void TestProjectFiles::expectChoice(const QString &file)
{
    answers->expectFileDialog([file](QFileDialog *dialog) {
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    });
}

void TestProjectFiles::trigger(const char *action)
{
    window->findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

void TestProjectFiles::setStart(const QDateTime &start)
{
    window->findChild<QDateEdit *>(QStringLiteral("editDate"))->setDate(start.date());
    window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->setTime(start.time());
}

QDateTime TestProjectFiles::startIn(const QByteArray &record) const
{
    ParameterSet read = zeroParameterSet();
    if (!fromBytes(record, &read))
        return QDateTime();
    return QDateTime(decodeStartDate(read), decodeStartTime(read));
}

void TestProjectFiles::checkErrorBox(const QString &expectedText)
{
    QVERIFY(answers->allAnswered());
    QCOMPARE(boxTitle, QStringLiteral("Fehler"));
    QCOMPARE(boxText, expectedText);
    QCOMPARE(boxIcon, QMessageBox::Critical);
}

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
    QCOMPARE(::directoryPart(path, QStringLiteral("/current/")), expected);
}

void TestProjectFiles::readFile_data()
{
    const QByteArray good = toBytes(defaultParameterSet());
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::newRow("512 bytes") << good << int(ReadStatus::Ok);
    QTest::newRow("511 bytes") << good.left(511) << int(ReadStatus::WrongSize);
    QTest::newRow("513 bytes") << good + '\0' << int(ReadStatus::WrongSize);
    QTest::newRow("empty") << QByteArray() << int(ReadStatus::WrongSize);
    QByteArray wrong = good;
    wrong[10] = '1';
    QTest::newRow("wrong signature") << wrong << int(ReadStatus::WrongSignature);
}

void TestProjectFiles::readFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    writeContent(path(QStringLiteral("p.dat")), content);
    ParameterSet record = zeroParameterSet();
    QCOMPARE(int(readParameterFile(path(QStringLiteral("p.dat")), &record)), status);
    QCOMPARE(toBytes(record),
             status == int(ReadStatus::Ok) ? content : toBytes(zeroParameterSet()));
}

void TestProjectFiles::sizeTestedBeforeReading()
{
    ParameterSet record = zeroParameterSet();

    // Reading a pipe without a writer would block for ever.
    const QString fifo = path(QStringLiteral("pipe.dat"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readParameterFile(fifo, &record), ReadStatus::WrongSize);

    // A sparse 600 MiB file costs no disk, but reading it would show in memory.
    const QString huge = path(QStringLiteral("huge.dat"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(toBytes(defaultParameterSet())) == 512);
        QVERIFY(file.resize(600LL * 1024 * 1024));
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QCOMPARE(readParameterFile(huge, &record), ReadStatus::WrongSize);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    QVERIFY2(
        after.ru_maxrss - before.ru_maxrss < 64 * 1024,
        qPrintable(
            QStringLiteral("peak memory grew by %1 kB").arg(after.ru_maxrss - before.ru_maxrss)));
    QCOMPARE(toBytes(record), toBytes(zeroParameterSet()));
}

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
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        _exit(writeParameterFile(target, next) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), succeeds ? 0 : 1);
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
    answers->expectFileDialog([&](QFileDialog *dialog) {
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
    QCOMPARE(toBytes(window->parameters()), content); // taken over whole
    QCOMPARE(nameEdit()->text(), QStringLiteral("Wohnzimmer"));
    QCOMPARE(window->findChild<QSlider *>(QStringLiteral("slideMinTemp"))->value(), 18);
    QCOMPARE(window->currentFileName(), file);
    QCOMPARE(window->currentProjectDir(), dir->path() + QLatin1Char('/'));

    // The next dialog starts in the folder of the opened file.
    answers->expectFileDialog([&](QFileDialog *dialog) {
        start = dialog->directory().absolutePath();
        dialog->reject();
    });
    trigger("actionSaveAs");
    QVERIFY(sameDirectory(start, dir->path()));
}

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
    nameEdit()->setText(QStringLiteral("bleibt"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    const QString dirBefore = window->currentProjectDir();

    QString questionTitle, questionText;
    answers->expectQuestion(window, QMessageBox::Question, &questionTitle, &questionText,
                            QStringLiteral("Ja"));
    expectChoice(file);
    answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    trigger("actionLoad");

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
    nameEdit()->setText(QStringLiteral("vorher"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    const QString dirBefore = window->currentProjectDir();

    if (!accepted)
        answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    window->openProjectFile(file);

    if (!accepted)
        checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(toBytes(window->parameters()), accepted ? content : paramsBefore);
    QCOMPARE(nameEdit()->text(), accepted ? QStringLiteral("Keller") : QStringLiteral("vorher"));
    QCOMPARE(window->currentFileName(), accepted ? file : QString());
    QCOMPARE(window->currentProjectDir(),
             projectDirMoves ? dir->path() + QLatin1Char('/') : dirBefore);
}

void TestProjectFiles::vanishedFileRefused()
{
    const QString file = path(QStringLiteral("weg.dat"));
    writeContent(file, toBytes(defaultParameterSet()));
    answers->expectFileDialog([file](QFileDialog *dialog) {
        typePath(dialog, file);
        static_cast<QDialog *>(dialog)->accept();
        QFile::remove(file); // after choosing, before reading
    });
    answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    trigger("actionLoad");
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
}

void TestProjectFiles::refusedFileIsNotSaveTarget()
{
    const QString project = path(QStringLiteral("projekt.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    QCOMPARE(window->currentFileName(), project);

    const QString foreign = path(QStringLiteral("fremd.dat"));
    const QByteArray foreignContent(511, 'f');
    writeContent(foreign, foreignContent);
    expectChoice(foreign);
    answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    trigger("actionLoad");
    checkErrorBox(QStringLiteral("Datei ist keine Klimora Parameter Datei !"));
    QCOMPARE(window->currentFileName(), project);

    nameEdit()->setText(QStringLiteral("neu"));
    trigger("actionSave");
    QCOMPARE(contentOf(foreign), foreignContent);
    QCOMPARE(readLatin1(contentOf(project).constData() + 448, 48), QStringLiteral("neu"));
}

void TestProjectFiles::saveAsThenSave()
{
    const QString file = path(QStringLiteral("Keller.dat"));
    QString title, start;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    answers->expectFileDialog([&](QFileDialog *dialog) {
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
    QCOMPARE(contentOf(file), toBytes(window->parameters()));
    QCOMPARE(readLatin1(contentOf(file).constData() + 448, 48), QStringLiteral("erster"));

    // "Speichern" now writes there without asking, and twice gives 512 bytes.
    nameEdit()->setText(QStringLiteral("zweiter"));
    trigger("actionSave");
    trigger("actionSave");
    const QByteArray saved = contentOf(file);
    QCOMPARE(saved.size(), 512);
    QCOMPARE(readLatin1(saved.constData() + 448, 48), QStringLiteral("zweiter"));
    QCOMPARE(filesInDir(), QStringList{QStringLiteral("Keller.dat")});
}

void TestProjectFiles::saveWithoutNameCancelled()
{
    QString title;
    answers->expectFileDialog([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    trigger("actionSave");
    QCOMPARE(title, QStringLiteral("Datei speichern"));
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
    QCOMPARE(QDir::home().entryList(QDir::Files), QStringList());
}

void TestProjectFiles::writeFailureShowsError()
{
    // The folder disappears between choosing and writing, as a pulled card would.
    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString folder = path(QStringLiteral("karte"));
    const QString target = folder + QStringLiteral("/Haus.dat");
    answers->expectFileDialog([=](QFileDialog *dialog) {
        typePath(dialog, target);
        static_cast<QDialog *>(dialog)->accept();
        QDir(folder).removeRecursively();
    });
    answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    trigger("actionSaveAs");

    checkErrorBox(QStringLiteral("Fehler beim Schreiben der Datei !"));
    QCOMPARE(window->currentFileName(), target); // kept also after the failure
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(filesInDir(), QStringList());
}

void TestProjectFiles::exportToCard()
{
    // An earlier project file must not be the target after the export.
    const QString project = path(QStringLiteral("projekt.dat"));
    expectChoice(project);
    trigger("actionSaveAs");
    const QByteArray projectContent = contentOf(project);
    const QString projectDir = window->currentProjectDir();

    QDir(dir->path()).mkdir(QStringLiteral("karte"));
    const QString card = path(QStringLiteral("karte"));
    const QString cardFile = card + QStringLiteral("/ZEPHASET.DAT");
    writeContent(cardFile, QByteArray(700, 'x')); // replaced without a question

    setStart(QDateTime::currentDateTime());
    QString title, start;
    QFileDialog::Options options;
    answers->expectFileDialog([&](QFileDialog *dialog) {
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
    QCOMPARE(window->currentFileName(), cardFile);
    QCOMPARE(window->currentProjectDir(), projectDir);
    QCOMPARE(contentOf(cardFile), toBytes(window->parameters()));
    QCOMPARE(QDir(card).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ZEPHASET.DAT")});

    nameEdit()->setText(QStringLiteral("nochmal"));
    trigger("actionSave");
    QCOMPARE(readLatin1(contentOf(cardFile).constData() + 448, 48), QStringLiteral("nochmal"));
    QCOMPARE(contentOf(cardFile).size(), 512);
    QCOMPARE(contentOf(project), projectContent);
}

void TestProjectFiles::exportCancelled()
{
    setStart(QDateTime::currentDateTime());
    answers->expectFileDialog([](QFileDialog *dialog) { dialog->reject(); });
    trigger("actionExport");
    QCOMPARE(window->currentFileName(), QString());
    QCOMPARE(QDir::home().entryList(QDir::Files), QStringList());
}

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
        name = QString(246, QLatin1Char('k')) + QStringLiteral(".dat");
    } else if (fault == QLatin1String("longest name")) {
        name = QString(251, QLatin1Char('k')) + QStringLiteral(".dat");
    } else if (fault == QLatin1String("full")) {
        scratch = std::make_unique<TestSupport::ScratchFileSystem>(16);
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
    if (scratch)
        QVERIFY(scratch->fill());
    expectedFiles = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    if (succeeds && !targetExists)
        expectedFiles = QStringList{name};

    const ParameterSet next = defaultParameterSet();
    bool written = false;
    if (fault == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        if (targetExists)
            QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x6666)));
        const int result = runAsOtherUser([&] { return writeParameterFile(target, next); });
        QVERIFY2(result >= 0, "cannot run as another user");
        written = result == 1;
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7700));
    } else {
        written = writeParameterFile(target, next);
    }

    QCOMPARE(written, succeeds);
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
    QVERIFY(card.fill());

    nameEdit()->setText(QStringLiteral("Karte voll"));
    setStart(QDateTime::currentDateTime());
    expectChoice(card.path());
    if (!cardFileExists)
        answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
    trigger("actionExport");

    if (cardFileExists) {
        QVERIFY(answers->allAnswered());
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
    rlimit normal{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &normal), 0);
    const rlimit low{100, normal.rlim_max};
    answers->expectMessageBox(&boxTitle, &boxText, &boxIcon);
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
                for (const QByteArray &source : {recordName, pipeName}) {
                    if (::link(source.constData(), next.constData()) == 0)
                        ::rename(next.constData(), target.constData());
                }
            }
        });
        int records = 0;
        for (int i = 0; i < 20000; ++i) {
            ParameterSet read = zeroParameterSet();
            if (readParameterFile(swapped, &read) == ReadStatus::Ok)
                ++records;
        }
        stop = true;
        swapper.join();
        _exit(records > 0 ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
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
    QVERIFY(QFile::link(real, link));
    const ParameterSet next = defaultParameterSet();

    bool written = false;
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
        QVERIFY(
            QFile::setPermissions(path(QStringLiteral("daten")), QFileDevice::Permissions(0x5555)));
        QVERIFY(QFile::setPermissions(real, QFileDevice::Permissions(0x6666)));
        const int result = runAsOtherUser([&] { return writeParameterFile(link, next); });
        QVERIFY2(result >= 0, "cannot run as another user");
        written = result == 1;
        QFile::setPermissions(path(QStringLiteral("daten")), QFileDevice::Permissions(0x7700));
    } else {
        written = writeParameterFile(link, next);
    }
    QVERIFY(written);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), toBytes(next));
    QCOMPARE(QDir(path(QStringLiteral("daten"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("echt.dat")});
}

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
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("alt.v2")));
    expectChoice(path(typed));
    nameEdit()->setText(QStringLiteral("Keller"));
    trigger("actionSaveAs");

    QCOMPARE(window->currentFileName(), path(written));
    QCOMPARE(readLatin1(contentOf(path(written)).constData() + 448, 48), QStringLiteral("Keller"));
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
    QTest::newRow("dotted folder, keep") << "alt.v2/"
                                         << "Nein" << saveDialogSuffixesDottedFolders;
}

void TestProjectFiles::saveAsAsksForFinalName()
{
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    QFETCH(bool, dialogStaysOpen);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("alt.v2")));
    const QString existing = path(folder + QStringLiteral("Keller.dat"));
    const QByteArray earlier = recordWithName(QStringLiteral("vorher"));
    writeContent(existing, earlier);

    QString title, text;
    answers->expectSaveName(path(folder + QStringLiteral("Keller")));
    // The overwrite question of the dialog, or ours in its words.
    answers->expectQuestion(nullptr, QMessageBox::Warning, &title, &text, answer);
    if (dialogStaysOpen) // for another name
        answers->expectFileDialog([](QFileDialog *dialog) { dialog->reject(); });
    nameEdit()->setText(QStringLiteral("neu"));
    trigger("actionSaveAs");

    QVERIFY(answers->allAnswered());
    QCOMPARE(title, QStringLiteral("Datei speichern"));
    QCOMPARE(text, QStringLiteral("Die Datei Keller.dat existiert bereits.\n"
                                  "Soll sie \u00fcberschrieben werden?"));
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
    expectChoice(path(QStringLiteral("projekt.dat")));
    trigger("actionSaveAs");
    const QString saved = window->currentFileName();

    nameEdit()->setText(QStringLiteral("bearbeitet"));
    const QByteArray paramsBefore = toBytes(window->parameters());
    QString title, text;
    answers->expectQuestion(window, QMessageBox::Question, &title, &text, answer);
    if (answer == QLatin1String("Ja"))
        expectChoice(file);
    trigger("actionLoad");

    QVERIFY(answers->allAnswered());
    QCOMPARE(title, QStringLiteral("Ungespeicherte \u00c4nderungen"));
    QVERIFY(!text.isEmpty());
    if (answer == QLatin1String("Ja")) {
        QCOMPARE(nameEdit()->text(), QStringLiteral("aus der Datei"));
        QCOMPARE(window->currentFileName(), file);
    } else {
        QCOMPARE(nameEdit()->text(), QStringLiteral("bearbeitet"));
        QCOMPARE(toBytes(window->parameters()), paramsBefore);
        QCOMPARE(window->currentFileName(), saved);
    }
}

// Only the file dialog opens: a question would be left unanswered and
// reported by the answers' watch.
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
        expectChoice(file);
        trigger("actionLoad");
    }
    QVERIFY(answers->allAnswered());

    expectChoice(file);
    trigger("actionLoad");
    QVERIFY(answers->allAnswered());
    QCOMPARE(window->currentFileName(), file);
    QCOMPARE(nameEdit()->text(), QStringLiteral("aus der Datei"));
}

void TestProjectFiles::staleStart_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("stale");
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

    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime start = before.addSecs(offset);
    setStart(start);
    QString title, text;
    if (!answer.isEmpty())
        answers->expectQuestion(window, QMessageBox::Question, &title, &text, answer);
    if (written != QLatin1String("nothing"))
        expectChoice(dir->path());
    trigger("actionExport");
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(answers->allAnswered());
    if (!answer.isEmpty()) {
        QCOMPARE(title, QStringLiteral("Einlegezeitpunkt"));
        QVERIFY2(text.contains(start.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                 qPrintable(text));
    }
    const QString card = path(QStringLiteral("ZEPHASET.DAT"));
    if (written == QLatin1String("nothing")) {
        QCOMPARE(filesInDir(), QStringList());
        QCOMPARE(window->currentFileName(), QString());
        return;
    }
    // The record keeps whole minutes.
    const QDateTime stored = startIn(contentOf(card));
    QVERIFY(stored.isValid());
    if (written == QLatin1String("now")) {
        QVERIFY2(stored >= before.addSecs(-60) && stored <= after,
                 qPrintable(stored.toString(Qt::ISODate)));
        const QDateTime shown(window->findChild<QDateEdit *>(QStringLiteral("editDate"))->date(),
                              window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->time());
        QVERIFY(shown >= before.addSecs(-1) && shown <= after);
    } else {
        QCOMPARE(stored,
                 QDateTime(start.date(), QTime(start.time().hour(), start.time().minute())));
    }
}

KLIMORA_TEST_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
