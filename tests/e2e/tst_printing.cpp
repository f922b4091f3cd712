// Prints the report through a real print system: a private print server with
// one queue that writes each job into a file, made the default printer, and
// the installed program driven through its windows. The page the queue wrote
// must look like the PDF the program exports of the same form.

#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Queue = QStringLiteral("Klimora-Test");
const QString MainTitle = QStringLiteral("Klimora-Vuvir V 2.1");

// Both files are rasterised at the program's own 300 dpi and compared in
// blocks of 3 x 3 pixels (100 dpi, a quarter point): the print path turns the
// page into PostScript, whose fonts are hinted differently, so single glyph
// edges move by a pixel while the blocks stay put. A block counts as
// differing when its average grey differs by more than MaxGreyStep, and at
// most MaxDifferingBlocks of an A4 page's 965,594 blocks may do so; the
// page moved by one block gives about 15,000.
constexpr int RasterDpi = 300;
constexpr int Block = 3;
constexpr int MaxGreyStep = 64;
constexpr qint64 MaxDifferingBlocks = 20;

QString programPath()
{
    return QString::fromLocal8Bit(qgetenv("KLIMORA_PROGRAM"));
}

QString findTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// The queue's printer description, installed with the virtual PDF printer
// driver: a PostScript printer with A4 as its default paper.
const QString PrinterDescription = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

QVector<int> blockAverages(const QImage &image)
{
    const int columns = image.width() / Block;
    const int rows = image.height() / Block;
    QVector<int> sums(columns * rows, 0);
    for (int y = 0; y < rows * Block; ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < columns * Block; ++x)
            sums[(y / Block) * columns + x / Block] += line[x];
    }
    for (int &sum : sums)
        sum /= Block * Block;
    return sums;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printedPageMatchesExportedPdf();

private:
    QString startPrintServer();
    void addDefaultQueue();
    QString run(const QString &tool, const QStringList &args, int *exitCode = nullptr,
                int timeoutMs = 30000);
    bool startProgram();
    QString pressPreviewPrintButton(const QString &preview, const QString &key,
                                    const QString &dialog);
    bool waitForJobsDone(int timeoutMs);
    QString serverLog() const;
    QImage rasterise(const QString &file, const QString &name);

    QTemporaryDir work;
    QString serverRoot;
    QString socket;
    QString jobFile;
    QProcess cupsd;
    XSession x;
    QProcess program;
};

// Where the export went, should it not be where it was expected.
static QStringList pdfFilesUnder(const QString &root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void TestPrinting::initTestCase()
{
    if (programPath().isEmpty() || !QFile::exists(programPath()))
        QFAIL("KLIMORA_PROGRAM must name the installed executable");
    for (const char *tool : {"Xvfb", "xdotool", "gs"})
        QVERIFY2(!findTool(QString::fromLatin1(tool)).isEmpty(), tool);
    QVERIFY(work.isValid());

    const QString reason = startPrintServer();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    addDefaultQueue();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(x.start(), "the X server did not start");
}

void TestPrinting::cleanupTestCase()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    x.stop();
    if (cupsd.state() != QProcess::NotRunning) {
        cupsd.terminate();
        if (!cupsd.waitForFinished(10000))
            cupsd.kill();
    }
}

QString TestPrinting::run(const QString &tool, const QStringList &args, int *exitCode,
                          int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    const bool finished = p.waitForFinished(timeoutMs);
    if (exitCode)
        *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

// Starts the print server on configuration, spool and logs of its own, with
// a local socket instead of a port. Returns why printing cannot be tested
// here, or nothing.
QString TestPrinting::startPrintServer()
{
    const QString cupsdPath = findTool(QStringLiteral("cupsd"));
    const QString lpadmin = findTool(QStringLiteral("lpadmin"));
    if (cupsdPath.isEmpty() || lpadmin.isEmpty() || findTool(QStringLiteral("lpstat")).isEmpty())
        return QStringLiteral("the print server and its tools (cups, cups-client) are missing");
    if (!QFile::exists(PrinterDescription))
        return QStringLiteral("the printer description %1 (printer-driver-cups-pdf) is missing")
            .arg(PrinterDescription);

    serverRoot = work.path() + QStringLiteral("/cups");
    for (const char *sub : {"spool", "cache", "state", "log", "output"})
        if (!QDir(serverRoot).mkpath(QString::fromLatin1(sub)))
            return QStringLiteral("cannot make the server's folders");
    // Run as root, the server hands jobs to filters under an unprivileged
    // user, which must reach the spool below the test's private folder.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(work.path(), open);
    QFile::setPermissions(serverRoot, open);

    socket = serverRoot + QStringLiteral("/cups.sock");
    jobFile = serverRoot + QStringLiteral("/output/job.ps");
    QFile files(serverRoot + QStringLiteral("/cups-files.conf"));
    QFile daemon(serverRoot + QStringLiteral("/cupsd.conf"));
    if (!files.open(QIODevice::WriteOnly) || !daemon.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the server's configuration");
    const QByteArray root = QFile::encodeName(serverRoot);
    files.write("ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
                "/cache\nStateDir " + root + "/state\nAccessLog " + root +
                "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                "/log/page_log\n"
                // A file: device writes each job into a file of the test.
                "FileDevice Yes\n");
    daemon.write("Listen " + QFile::encodeName(socket) +
                 "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                 "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    files.close();
    daemon.close();

    cupsd.setProcessChannelMode(QProcess::MergedChannels);
    cupsd.start(cupsdPath, {QStringLiteral("-f"), QStringLiteral("-c"), daemon.fileName(),
                            QStringLiteral("-s"), files.fileName()});
    if (!cupsd.waitForStarted(5000))
        return QStringLiteral("cupsd did not start: ") + cupsd.errorString();
    QElapsedTimer clock;
    clock.start();
    while (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}) !=
           QLatin1String("scheduler is running")) {
        if (cupsd.state() != QProcess::Running || clock.elapsed() > 20000)
            return QStringLiteral("cupsd could not start: ") +
                   QString::fromLocal8Bit(cupsd.readAll()).trimmed() + QLatin1Char(' ') +
                   serverLog();
        QTest::qWait(100);
    }

    return QString();
}

void TestPrinting::addDefaultQueue()
{
    const QString lpadmin = findTool(QStringLiteral("lpadmin"));
    int code = -1;
    const QString added =
        run(lpadmin,
            {QStringLiteral("-p"), Queue, QStringLiteral("-E"), QStringLiteral("-v"),
             QUrl::fromLocalFile(jobFile).toString(), QStringLiteral("-P"), PrinterDescription},
            &code);
    QVERIFY2(code == 0, qPrintable(added));
    const QString made = run(lpadmin, {QStringLiteral("-d"), Queue}, &code);
    QVERIFY2(code == 0, qPrintable(made));
}

QString TestPrinting::serverLog() const
{
    QFile log(serverRoot + QStringLiteral("/log/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(log.readAll().right(4000));
}

bool TestPrinting::startProgram()
{
    const QString sandbox = work.path() + QStringLiteral("/user");
    for (const char *sub : {"home", "config", "runtime"})
        QDir(sandbox).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(sandbox + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), sandbox + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath(), QStringList());
    return program.waitForStarted(10000);
}

// The preview's print button by its key. A key that comes before the preview
// takes input is lost, so press until the dialog it opens is there; once it
// is, the preview takes no more keys.
QString TestPrinting::pressPreviewPrintButton(const QString &preview, const QString &key,
                                              const QString &dialog)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        x.keys(preview, key);
        const QString id = x.waitForWindow(dialog, 5000);
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

// Until the queue holds no unfinished job and has finished one; a job the
// filters fail on stops the queue, which ends the wait at once.
bool TestPrinting::waitForJobsDone(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString pending = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), Queue});
        const QString done =
            run(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), Queue});
        if (pending.isEmpty() && !done.isEmpty())
            return true;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-p"), Queue})
                .contains(QLatin1String("disabled")))
            return false;
        QTest::qWait(250);
    }
    return false;
}

QImage TestPrinting::rasterise(const QString &file, const QString &name)
{
    const QString target = work.path() + QLatin1Char('/') + name + QStringLiteral(".pgm");
    int code = -1;
    const QString output = run(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pgmraw"),
         QStringLiteral("-r%1").arg(RasterDpi), QStringLiteral("-dTextAlphaBits=4"),
         QStringLiteral("-dGraphicsAlphaBits=4"), QStringLiteral("-sOutputFile=") + target, file},
        &code, 60000);
    if (code != 0) {
        qWarning("gs: %s", qPrintable(output));
        return QImage();
    }
    return QImage(target).convertToFormat(QImage::Format_Grayscale8);
}

void TestPrinting::printedPageMatchesExportedPdf()
{
    QVERIFY(startProgram());
    const QString main = x.waitForWindow(MainTitle, 20000);
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QVERIFY2(!x.waitForWindow(QStringLiteral("Simulation"), 10000).isEmpty(),
             "the simulation window did not appear");

    // The PDF of the same form, by keys alone: "Exportiere &PDF" in "Datei";
    // without a current file its save dialog offers the place's name in the
    // home folder.
    const QString pdf = work.path() + QStringLiteral("/user/home/Veltrix GmbH.pdf");
    // An open menu is one more visible window of the program.
    const auto programWindows = [this] {
        return x
            .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--class"), QStringLiteral("Klimora-Vuvir")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };
    const int closed = programWindows();
    x.keys(main, QStringLiteral("alt+d"));
    QTRY_VERIFY_WITH_TIMEOUT(programWindows() > closed, 10000);
    x.xdotool({QStringLiteral("key"), QStringLiteral("p")});
    const QString pdfPreview = x.waitForWindow(QStringLiteral("Klimora PDF Vorschau"), 20000);
    QVERIFY2(!pdfPreview.isEmpty(), "the PDF preview did not open");
    const QString save = pressPreviewPrintButton(pdfPreview, QStringLiteral("ctrl+s"),
                                                 QStringLiteral("PDF exportieren"));
    QVERIFY2(!save.isEmpty(), "the PDF save dialog did not open");
    QTest::qWait(300);
    x.keys(save, QStringLiteral("Return"));
    QVERIFY2(x.waitForWindowGone(QStringLiteral("Klimora PDF Vorschau"), 20000),
             "the PDF preview stayed open");
    QVERIFY2(QFile::exists(pdf), qPrintable(QStringLiteral("PDF files written: ") +
                                            pdfFilesUnder(work.path()).join(QStringLiteral(", "))));

    // "Drucken": the print preview, its print button (Ctrl+P), the print
    // dialog with the default printer, and its own "Drucken" button.
    x.keys(main, QStringLiteral("ctrl+p"));
    const QString preview = x.waitForWindow(QStringLiteral("Klimora Druckvorschau"), 20000);
    QVERIFY2(!preview.isEmpty(), "the print preview did not open");
    const QString dialog =
        pressPreviewPrintButton(preview, QStringLiteral("ctrl+p"), QStringLiteral("Drucken"));
    QVERIFY2(!dialog.isEmpty(), "the print dialog did not open");
    QTest::qWait(500);
    x.keys(dialog, QStringLiteral("Return"));
    QVERIFY2(x.waitForWindowGone(QStringLiteral("Klimora Druckvorschau"), 30000),
             "the print preview stayed open");
    QVERIFY2(waitForJobsDone(90000), qPrintable(serverLog()));
    QFile job(jobFile);
    QVERIFY2(job.open(QIODevice::ReadOnly), "the queue wrote nothing");
    // PostScript: the job went through the queue's filters, not around them.
    QVERIFY2(job.read(4) == "%!PS", "the queue did not write PostScript");
    job.close();

    x.keys(main, QStringLiteral("alt+x"));
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitCode(), 0);

    const QImage expected = rasterise(pdf, QStringLiteral("exported"));
    const QImage printed = rasterise(jobFile, QStringLiteral("printed"));
    QVERIFY(!expected.isNull());
    QVERIFY(!printed.isNull());
    // The same paper: A4 at 300 dpi is 2479 x 3508 pixels.
    QCOMPARE(printed.size(), expected.size());

    const QVector<int> a = blockAverages(expected);
    const QVector<int> b = blockAverages(printed);
    qint64 inked = 0;
    qint64 differing = 0;
    for (int i = 0; i < a.size(); ++i) {
        inked += a[i] < 128;
        differing += std::abs(a[i] - b[i]) > MaxGreyStep;
    }
    qInfo("%lld of %d blocks differ; the exported page inks %lld", differing, int(a.size()), inked);
    // Two blank pages would agree as well.
    QVERIFY2(inked > 5000, "the exported report is nearly blank");
    QVERIFY2(differing <= MaxDifferingBlocks,
             qPrintable(QStringLiteral("%1 blocks differ").arg(differing)));
}

QTEST_GUILESS_MAIN(TestPrinting)
#include "tst_printing.moc"
