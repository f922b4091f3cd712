/*
 * Tests the printed settings report by painting it, or driving the print and PDF commands of a
 * main window, and reading the resulting PDF back with the poppler command-line tools. The
 * geometry tests paint straight into a file, turn it into words with boxes in points, and compare
 * these with layout units scaled to the page. The command tests queue an answer for each dialog
 * before triggering the action, because the dialogs are answered while the trigger is still
 * running, and check the recorded facts afterwards. A new window with the same filled form is made
 * for each test, so one reading of the plain A4 page can be shared between them.
 */
#include "app/mainwindow.h"
#include "modaldialogs.h"
#include "questions.h"
#include "testsupport.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLCDNumber>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

// QMarginsF travels through the data table of pageGeometry as a test column, which needs it to be
// a declared metatype.
Q_DECLARE_METATYPE(QMarginsF)

namespace {

// PDF points per device pixel at the report's 300 dpi.
constexpr qreal PtPerPx = 72.0 / 300.0;

// Looked up with findPhrase as one phrase, so the footer has to stand on a single line with
// ordinary blanks between its words.
const QString Footer = QStringLiteral(
    "Klimora-Vuvir V 2.1 - Klimora Parameter Tool - Copyright © 2015-2026 Veltrix GmbH");

// One blank-delimited word as pdftotext reports it. The box is in points with y growing downwards,
// so top() is the upper edge.
struct Word
{
    QRectF box;
    QString text;
};

// What readWords got out of a file. After a failed tool run the page size stays invalid and the
// list empty, so tests fail on their counts of found phrases.
struct PdfText
{
    QSizeF page;
    QVector<Word> words;
};

// Returns the tool's standard output, or an empty string when it did not start, ran longer than 30
// seconds, crashed or ended with a non-zero code. Callers that check for the absence of a text
// must therefore rule out an empty result first.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The ampersand comes last on purpose: the escaped form of a literal "&lt;" is "&amp;lt;", which
// becomes "&lt;" here. Replacing "&amp;" first would turn it into "<".
QString unescape(QString text)
{
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The words of a one-page PDF with their boxes in points, top left origin.
PdfText readWords(const QString &pdf)
{
    PdfText result;
    // The "-" as output file sends the result to standard output, where runTool collects it; -bbox
    // makes it markup with a box for each word.
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    static const QRegularExpression pageRe(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    // The coordinates may carry a minus sign, so a word that runs off the left or top edge is
    // still read and the tests that compare boxes with the page can catch it. The text stops at
    // "<", which the tool writes escaped inside a word.
    static const QRegularExpression wordRe(QStringLiteral(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
    // Takes the first page element; without a match the size keeps its invalid default.
    const QRegularExpressionMatch page = pageRe.match(html);
    if (page.hasMatch())
        result.page = QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble());
    auto it = wordRe.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        result.words.append({QRectF(topLeft, bottomRight), unescape(m.captured(5))});
    }
    return result;
}

// Every place where the blank-separated phrase stands on one line as a text
// of its own (no word running on right before or after it), as the union of
// its words' boxes.
QVector<QRectF> findPhrase(const PdfText &pdf, const QString &phrase)
{
    // Words of one text are a blank apart (about a quarter of the line
    // height); even the tightest label ends about three quarters of the line
    // height before its value.
    auto adjacent = [](const QRectF &left, const QRectF &right) {
        // The order of the arguments matters: the gap runs from the right edge of the left box to
        // the left edge of the right one. With a line height of 10 points a blank of about 2.5 is
        // accepted, while the 7.5 between a label and its value is not, as the limit is 5. The
        // -0.1 allows for rounding in the tool's output.
        const qreal gap = right.left() - left.right();
        return qAbs(left.top() - right.top()) < 0.5 && gap >= -0.1 && gap < 0.5 * left.height();
    };
    // The phrase must hold at least one word, since the first token is used unchecked below.
    const QStringList tokens = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<QRectF> found;
    // Each occurrence of the first token is tried as a start, so a phrase printed twice gives two
    // boxes and a test that expects one notices it.
    for (const Word &first : pdf.words) {
        if (first.text != tokens.first())
            continue;
        QRectF box = first.box;
        bool complete = true;
        // Looks for the next token directly to the right of the box built so far. The flag falls
        // to false before each search and ends the loop when no word fits. The whole list is
        // searched, so the order in which the tool lists the words does not matter.
        for (int i = 1; i < tokens.size() && complete; ++i) {
            complete = false;
            for (const Word &next : pdf.words) {
                if (next.text == tokens.at(i) && adjacent(box, next.box)) {
                    box = box.united(next.box);
                    complete = true;
                    break;
                }
            }
        }
        // Rejects a match that is part of a longer text. Looking for "Hysterese" thus finds the
        // heading but not "Hysterese Temperatur:", whose second word stands right after it. A word
        // never counts as its own neighbour, because its gap to itself is minus its width.
        for (const Word &other : pdf.words) {
            if (adjacent(other.box, first.box) || adjacent(box, other.box))
                complete = false;
        }
        if (complete)
            found.append(box);
    }
    return found;
}

// Names of the plain files in the folder, sorted, without subfolders. Hidden files count too, so
// comparing two such lists also reveals a temporary file that was left behind.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Asks for the translation at the time of the call, so the button is found in whatever language is
// installed; without a translation the result is the English text.
QString translatedPrint()
{
    return QCoreApplication::translate("QPrintPreviewDialog", "Print");
}

// The preview's print button as a user finds it: the tool button whose
// action carries the toolkit's text for printing.
QToolButton *printButton(QPrintPreviewDialog *preview)
{
    // An action may be missing from a tool bar, in which case widgetForAction gives null and the
    // search goes on. The final null tells the caller to reject the preview, which would otherwise
    // stay open and block the test.
    for (QAction *action : preview->findChildren<QAction *>()) {
        if (action->text() != translatedPrint())
            continue;
        for (QToolBar *bar : preview->findChildren<QToolBar *>()) {
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                return button;
        }
    }
    return nullptr;
}

// The text of the error box the program showed; empty when it showed none.
QString errorBoxText(const Questions &questions)
{
    // Returns the first critical box titled "Fehler". Other boxes are passed over, so an expected
    // empty result still allows questions to have been asked.
    for (const MessageRequest &box : questions.asked()) {
        if (box.icon == QMessageBox::Critical && box.title == QLatin1String("Fehler"))
            return box.text;
    }
    return QString();
}

} // namespace

// Qt Test runs initTestCase once and wraps each data row of each test in init and cleanup. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contentInPlace_data();
    void contentInPlace();
    void titleAndFonts();
    void noDatePrinted();
    void longestTextsWhole_data();
    void longestTextsWhole();
    void unsavedEditShows();
    void germanLocaleKeepsPoint();
    void pageGeometry_data();
    void pageGeometry();
    void previews_data();
    void previews();
    void printerPreviewPrintButton();
    void printButtonByKeyboard_data();
    void printButtonByKeyboard();
    void pdfPrintButton_data();
    void pdfPrintButton();
    void pdfSaveFailuresAndQuestions_data();
    void pdfSaveFailuresAndQuestions();
    void printDialogIntoFile_data();
    void printDialogIntoFile();
    void pdfScratchBesideTarget();
    void pdfOfferedAtHomeWithoutProjectDir_data();
    void pdfOfferedAtHomeWithoutProjectDir();
    void projectDirWrittenAsUtf8();

private:
    // Finds a child of the current window by object name, or null when none of that type has the
    // name. Tests with a window of their own cannot use it, as it looks in win.
    template <class T> T *widget(const char *name) const
    {
        return win->findChild<T *>(QLatin1String(name));
    }
    // Outcome of pressPrintInPdfPreview, read after the action's trigger has returned. It starts
    // as false, so a preview that never opened or had no print button shows up as not pressed.
    struct PrintPress
    {
        bool pressed = false;
        bool previewStayed = false; // and was closed then
    };
    void pressPrintInPdfPreview(PrintPress *press, std::function<void(QFileDialog *)> save,
                                std::function<void(QPrintPreviewDialog *)> before = {});
    void fillForm(MainWindow *window);
    QString paint(MainWindow *window, const QString &name, QPageSize::PageSizeId size,
                  QPageLayout::Orientation orientation, const QMarginsF &marginsMm);
    // Words of the filled form on A4 portrait without margins, painted on first use and then kept
    // for later tests.
    const PdfText &filledA4();

    // Receives the files written by paint and lives as long as the test object, so a file painted
    // in one test can still be read in a later one.
    QTemporaryDir out;
    // These three are made anew in init and deleted in cleanup, so no test sees the edits or
    // queued answers of another.
    MainWindow *win = nullptr;
    ModalDialogs *dialogs = nullptr;
    Questions *questions = nullptr;
    // Stays valid from test to test because init fills each new window with the same values under
    // the same locale. It must not be used after a test has changed the form.
    PdfText filledA4Words;
};

void TestReport::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which gives one clear message in place
    // of a long row of phrases not found.
    QVERIFY(out.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QFAIL("pdftotext and pdffonts (poppler-utils) are needed to read the report back");
}

void TestReport::init()
{
    // Set before the window is made, since widgets take their locale from the default at
    // construction. This keeps the machine's own settings out of the printed texts.
    QLocale::setDefault(QLocale::c());
    win = new MainWindow;
    fillForm(win);
    dialogs = new ModalDialogs;
    questions = new Questions;
    // An earlier row may have saved under the offered name. A leftover would bring up a question
    // about replacing it that the test has not prepared an answer for.
    QFile::remove(QDir::homePath() + QStringLiteral("/Raum 1.17.pdf"));
}

// Each fails the test for a window or box left unanswered.
void TestReport::cleanup()
{
    delete questions;
    delete dialogs;
    delete win;
    win = nullptr;
    // germanLocaleKeepsPoint changes the default and may leave early on a failed check, so the
    // reset is done here, where it runs in either case.
    QLocale::setDefault(QLocale::c());
}

// In the PDF preview that opens next, `before` may change it; then the user
// presses its print button and `save` answers the save dialog.
void TestReport::pressPrintInPdfPreview(PrintPress *press, std::function<void(QFileDialog *)> save,
                                        std::function<void(QPrintPreviewDialog *)> before)
{
    // The lambda runs later, when the preview opens, so it keeps copies of both functions. The
    // result is reached by pointer and must therefore live until the trigger has returned. The
    // caller has to trigger the export action itself after this call.
    dialogs->next<QPrintPreviewDialog>([this, press, save, before](QPrintPreviewDialog *preview) {
        QToolButton *print = printButton(preview);
        if (!print) {
            // Ends the preview so that the trigger can return; the press then stays unrecorded and
            // the caller's check on it fails.
            preview->reject();
            return;
        }
        if (before)
            before(preview);
        // Queued before the click, because the click does not return until the save dialog has
        // been answered.
        dialogs->next<QFileDialog>(save);
        press->pressed = true;
        print->click();
        // Has to be read before the preview is rejected below. A written PDF closes the preview by
        // itself, while a cancelled or failed save leaves it open.
        press->previewStayed = preview->isVisible();
        if (press->previewStayed)
            preview->reject();
    });
}

// A filled-in form. The hysteresis read-outs are set directly: the report
// reads them, whatever put the values there.
void TestReport::fillForm(MainWindow *window)
{
    // Searches the window passed in, not the member, because germanLocaleKeepsPoint fills a window
    // of its own.
    auto find = [window](const char *name) { return window->findChild<QWidget *>(name); };
    qobject_cast<QLineEdit *>(find("editName"))->setText(QStringLiteral("Klimalogger Büro 2"));
    qobject_cast<QLineEdit *>(find("editPlace"))->setText(QStringLiteral("Raum 1.17"));
    // Single-digit day and month, so the report has to show them padded as 09.03.2024.
    qobject_cast<QDateEdit *>(find("editDate"))->setDate(QDate(2024, 3, 9));
    qobject_cast<QTimeEdit *>(find("editTime"))->setTime(QTime(7, 5, 9));
    qobject_cast<QSpinBox *>(find("spinTimeError"))->setValue(-199);
    // One hour, no minutes and five seconds, which the report prints as 01:00:05.
    qobject_cast<QSpinBox *>(find("spinHour"))->setValue(1);
    qobject_cast<QSpinBox *>(find("spinMinute"))->setValue(0); // seconds survive only at 0 minutes
    qobject_cast<QSpinBox *>(find("spinSecond"))->setValue(5);
    // A negative value, so the minus sign in "-5 °C" is tested along with the number.
    qobject_cast<QSlider *>(find("slideMinTemp"))->setValue(-5);
    qobject_cast<QSlider *>(find("slideMaxTemp"))->setValue(24);
    qobject_cast<QSlider *>(find("slideIceTemp"))->setValue(3);
    qobject_cast<QSlider *>(find("slideMinHumid"))->setValue(35);
    qobject_cast<QSlider *>(find("slideMaxHumid"))->setValue(65);
    qobject_cast<QSlider *>(find("slideHystTemp"))->setValue(7);
    qobject_cast<QSlider *>(find("slideHystHumid"))->setValue(7);
    // The sliders' handlers put 0.7 on the read-outs, which the report prints.
}

// Paints the report the way the PDF command sets up its printer.
QString TestReport::paint(MainWindow *window, const QString &name, QPageSize::PageSizeId size,
                          QPageLayout::Orientation orientation, const QMarginsF &marginsMm)
{
    // The file stays in the shared folder, and a second call with the same name overwrites it. Use
    // a different name when an earlier file is still needed.
    const QString file = out.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Must agree with PtPerPx, which converts the expected pixel positions into points at 300 dpi.
    printer.setResolution(300);
    printer.setPageLayout(
        QPageLayout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter));
    // Calls the painting function directly, without preview or dialogs. The printer is destroyed
    // on return, so the caller can read a finished file.
    window->s_printDocument(&printer);
    return file;
}

const PdfText &TestReport::filledA4()
{
    // An empty list means not yet painted. A failed reading also leaves it empty, so the next call
    // tries again.
    if (filledA4Words.words.isEmpty())
        filledA4Words = readWords(paint(win, QStringLiteral("filled-a4.pdf"), QPageSize::A4,
                                        QPageLayout::Portrait, QMarginsF()));
    return filledA4Words;
}

// A record without a valid date prints so, not as a day in 1999.
void TestReport::noDatePrinted()
{
    // The last day of 1999 is the date the form uses for a record without one; the report must
    // print words in its place while the time still appears after them.
    widget<QDateEdit>("editDate")->setDate(QDate(1999, 12, 31));
    const PdfText pdf = readWords(paint(win, QStringLiteral("no-date.pdf"), QPageSize::A4,
                                        QPageLayout::Portrait, QMarginsF()));
    // The time comes from the editor's own text, so the test does not depend on its display
    // format.
    const QString expected =
        QStringLiteral("kein Datum / ") + widget<QTimeEdit>("editTime")->text();
    QCOMPARE(findPhrase(pdf, expected).size(), 1);
}

void TestReport::longestTextsWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("name of 47 wide letters") << "editName" << QString(47, QLatin1Char('W'));
    QTest::newRow("place of 15 wide letters") << "editPlace" << QString(15, QLatin1Char('W'));
}

// The longest legal text of the widest letter shows whole, inside the rules.
void TestReport::longestTextsWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    auto *edit = win->findChild<QLineEdit *>(field);
    edit->setText(text);
    // A lower length limit in the field would cut the text silently, and the checks below would
    // then pass for a shorter one.
    QCOMPARE(edit->text(), text);
    const PdfText pdf = readWords(paint(win, QStringLiteral("longest.pdf"), QPageSize::A4,
                                        QPageLayout::Portrait, QMarginsF()));
    const QVector<QRectF> found = findPhrase(pdf, text);
    // The text is a single word, so one that was cut, shortened with dots or wrapped would not be
    // found at all.
    QCOMPARE(found.size(), 1);
    const qreal scale = 3508.0 / 3072.0;
    // Right end of the rules, 880 units from the centre: 880 * 1.1419 is about 1004.9 px, plus
    // 1239 gives 2243.9 px, or about 538.5 points.
    const qreal ruleEnd = (1239 + 880 * scale) * PtPerPx;
    QVERIFY2(found.first().right() <= ruleEnd + 0.5,
             qPrintable(QStringLiteral("ends at %1 pt, the rules at %2 pt")
                            .arg(found.first().right())
                            .arg(ruleEnd)));
}

void TestReport::contentInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Positions in layout units from the centre of the paper, with y growing downwards; rows of a
    // block are 64 units apart. Each text has to be unique on the page as a phrase of its own,
    // since the test expects exactly one match.
    const struct
    {
        const char *text;
        int x, y;
    } rows[] = {
        {"Datenaufzeichnung", -880, -880},
        {"Gerätename:", -880, -752},
        {"Klimalogger Büro 2", -400, -752},
        {"Installationsort:", -880, -688},
        {"Raum 1.17", -400, -688},
        {"Datum/Uhrzeit:", -880, -624},
        {"Zeitkorrektur:", 100, -624},
        {"-199 Min/Tag", 580, -624},
        {"Intervall:", -880, -560},
        {"01:00:05", -400, -560},
        {"Grenzwerte", -880, -340},
        {"min. Raumtemperatur:", -880, -212},
        {"-5 °C", -400, -212},
        {"min. Luftfeuchte:", 100, -212},
        {"35 %", 580, -212},
        {"max. Raumtemperatur:", -880, -148},
        {"24 °C", -400, -148},
        {"max. Luftfeuchte:", 100, -148},
        {"65 %", 580, -148},
        {"Frostschutztemperatur:", -880, -84},
        {"3 °C", -400, -84},
        {"Hysterese", -880, 136},
        {"Hysterese Temperatur:", -880, 264},
        {"0.7 K", -400, 264},
        {"Hysterese Feuchte:", 100, 264},
        {"0.7 g/kg", 580, 264},
    };
    // The source text serves both as the row's name and as the phrase to find.
    for (const auto &row : rows)
        QTest::newRow(row.text) << QString::fromUtf8(row.text) << row.x << row.y;
    QTest::newRow("footer") << Footer << -880 << 1400;
    // The time as its editor shows it, filled in once the form exists.
    QTest::newRow("date and time") << "09.03.2024 / %time" << -400 << -624;
}

void TestReport::contentInPlace()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    // Changes just the date row; the other texts do not hold the placeholder.
    text.replace(QLatin1String("%time"), widget<QTimeEdit>("editTime")->text());

    // A4 portrait without margins: origin at (1239, 1754) px, scale 3508/3072.
    const qreal scale = 3508.0 / 3072.0;
    const PdfText &pdf = filledA4();
    const QVector<QRectF> found = findPhrase(pdf, text);
    QCOMPARE(found.size(), 1);
    // For x = -880 the expected left edge is (1239 - 1004.9) * 0.24, about 56.2 points.
    QVERIFY2(qAbs(found.first().left() - (1239 + x * scale) * PtPerPx) < 0.5,
             qPrintable(QString::number(found.first().left())));

    // Rows by their distance from the first label row, in the same font size.
    const QVector<QRectF> reference = findPhrase(pdf, QStringLiteral("Gerätename:"));
    QCOMPARE(reference.size(), 1);
    // Tops are compared relative to the first label row at y = -752, so the offset of the glyphs
    // inside their line cancels out. The row at -688 lies 64 units lower: 64 * 1.1419 * 0.24 gives
    // about 17.5 points.
    const qreal expectedTop = reference.first().top() + (y + 752) * scale * PtPerPx;
    QVERIFY2(qAbs(found.first().top() - expectedTop) < 1.0,
             qPrintable(
                 QStringLiteral("top %1, expected %2").arg(found.first().top()).arg(expectedTop)));
}

void TestReport::titleAndFonts()
{
    const PdfText &pdf = filledA4();
    const QVector<QRectF> title = findPhrase(pdf, QStringLiteral("Klimora Einstellungen"));
    const QVector<QRectF> body = findPhrase(pdf, QStringLiteral("Gerätename:"));
    const QVector<QRectF> heading = findPhrase(pdf, QStringLiteral("Grenzwerte"));
    QCOMPARE(title.size(), 1);
    QCOMPARE(body.size(), 1);
    QCOMPARE(heading.size(), 1);

    // Centred in the rectangle from y -1250 to -1050 over the page's width.
    const qreal scale = 3508.0 / 3072.0;
    QVERIFY(qAbs(title.first().center().x() - pdf.page.width() / 2) < 1.0);
    // The middle of -1250 and -1050 is -1150, which lands at (1754 - 1313.2) * 0.24, about 105.8
    // points from the top.
    QVERIFY(qAbs(title.first().center().y() - (1754 - 1150 * scale) * PtPerPx) < 2.0);

    // 14 against 9 points; headings as large as the body.
    QVERIFY(qAbs(title.first().height() / body.first().height() - 14.0 / 9.0) < 0.03);
    QVERIFY(qAbs(heading.first().height() - body.first().height()) < 0.3);

    // The heading "Hysterese" in the heavier face runs wider than the same
    // word in the labels below it.
    const QVector<QRectF> hystHeading = findPhrase(pdf, QStringLiteral("Hysterese"));
    QCOMPARE(hystHeading.size(), 1);
    int labelWords = 0;
    for (const Word &word : pdf.words) {
        // Goes through the raw words to reach the ones inside the labels, and leaves out the
        // heading by its box.
        if (word.text == QLatin1String("Hysterese") && word.box != hystHeading.first()) {
            ++labelWords;
            QVERIFY(hystHeading.first().width() > 1.04 * word.box.width());
        }
    }
    // Without this count the width check would also pass if no label had been found.
    QCOMPARE(labelWords, 2);

    // Title and headings demi-bold, the rest normal: two faces of one family.
    const QStringList fonts =
        runTool(QStringLiteral("pdffonts"), {out.filePath(QStringLiteral("filled-a4.pdf"))})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .mid(2);
    QCOMPARE(fonts.size(), 2);
    QCOMPARE(fonts.filter(QStringLiteral("Bold")).size(), 1);
}

void TestReport::unsavedEditShows()
{
    const QByteArray recordBefore = toBytes(win->parameters());
    const PdfText before = readWords(paint(win, QStringLiteral("before.pdf"), QPageSize::A4,
                                           QPageLayout::Portrait, QMarginsF()));
    // Shows that the old name can be found when it is there, which gives the later check for its
    // absence its meaning.
    QCOMPARE(findPhrase(before, QStringLiteral("Klimalogger Büro 2")).size(), 1);

    widget<QLineEdit>("editName")->setText(QStringLiteral("Neu, noch nicht gespeichert"));
    widget<QSpinBox>("spinTimeError")->setValue(12);
    const PdfText after = readWords(
        paint(win, QStringLiteral("after.pdf"), QPageSize::A4, QPageLayout::Portrait, QMarginsF()));
    QCOMPARE(findPhrase(after, QStringLiteral("Neu, noch nicht gespeichert")).size(), 1);
    QCOMPARE(findPhrase(after, QStringLiteral("12 Min/Tag")).size(), 1);
    QCOMPARE(findPhrase(after, QStringLiteral("Klimalogger Büro 2")).size(), 0);
    // Painting reads the form only; the record stays as it was.
    QCOMPARE(toBytes(win->parameters()), recordBefore);
}

void TestReport::germanLocaleKeepsPoint()
{
    // The window from init was built under the C locale, so a second one is made after the switch.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MainWindow german;
    fillForm(&german);
    const QString file = paint(&german, QStringLiteral("german.pdf"), QPageSize::A4,
                               QPageLayout::Portrait, QMarginsF());
    const PdfText pdf = readWords(file);
    for (const char *text : {"0.7 K", "0.7 g/kg", "-199 Min/Tag", "01:00:05", "-5 °C"})
        QVERIFY2(findPhrase(pdf, QString::fromUtf8(text)).size() == 1, text);
    // Reads the plain text as well, because findPhrase would miss a decimal comma inside an
    // unexpected text.
    const QString plain =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, "-"});
    // A failed tool run gives an empty text, which contains no "0,7" either and would let the next
    // check pass.
    QVERIFY(!plain.isEmpty());
    QVERIFY(!plain.contains(QStringLiteral("0,7")));
}

void TestReport::pageGeometry_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("size");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QMarginsF>("marginsMm");
    QTest::addColumn<QSize>("paperPx"); // as oriented, at 300 dpi
    QTest::addColumn<qreal>("scale");

    const QMarginsF none;
    // Left, top, right and bottom all differ, so a report shifted by its margins would miss the
    // centre in both directions.
    const QMarginsF large(30, 45, 10, 20);
    // The scale is the paper's height as oriented divided by 3072 units: 3508 / 3072 upright, but
    // 2479 / 3072, about 0.807, for A4 on its side.
    QTest::newRow("A4 portrait") << QPageSize::A4 << QPageLayout::Portrait << none
                                 << QSize(2479, 3508) << 3508.0 / 3072;
    QTest::newRow("Letter portrait")
        << QPageSize::Letter << QPageLayout::Portrait << none << QSize(2550, 3300) << 3300.0 / 3072;
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape << none
                                  << QSize(3508, 2479) << 2479.0 / 3072;
    QTest::newRow("A4 portrait, large margins")
        << QPageSize::A4 << QPageLayout::Portrait << large << QSize(2479, 3508) << 3508.0 / 3072;
    QTest::newRow("Letter landscape, large margins") << QPageSize::Letter << QPageLayout::Landscape
                                                     << large << QSize(3300, 2550) << 2550.0 / 3072;
    // What a fresh PDF printer brings: 10 pt on every side.
    QTest::newRow("A4 portrait, default margins")
        << QPageSize::A4 << QPageLayout::Portrait << QMarginsF(10, 10, 10, 10) * (25.4 / 72)
        << QSize(2479, 3508) << 3508.0 / 3072;
}

void TestReport::pageGeometry()
{
    QFETCH(QPageSize::PageSizeId, size);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QMarginsF, marginsMm);
    QFETCH(QSize, paperPx);
    QFETCH(qreal, scale);

    const PdfText pdf =
        readWords(paint(win, QStringLiteral("geometry.pdf"), size, orientation, marginsMm));
    // The page size includes the orientation, so a landscape page must come out wider than high;
    // A4 portrait is 2479 * 0.24, about 595 points wide.
    QVERIFY(qAbs(pdf.page.width() - paperPx.width() * PtPerPx) < 1.0);
    QVERIFY(qAbs(pdf.page.height() - paperPx.height() * PtPerPx) < 1.0);

    // Nothing falls off the paper, the footer included.
    QCOMPARE(findPhrase(pdf, Footer).size(), 1);
    // Keeps the loop below from passing on a page where little or nothing was read.
    QVERIFY(pdf.words.size() > 60);
    const QRectF page(QPointF(0, 0), pdf.page);
    for (const Word &word : pdf.words)
        QVERIFY2(page.contains(word.box), qPrintable(word.text));

    // Centred on the paper, measured from its corner, whatever the margins.
    const QPointF centre(paperPx.width() / 2, paperPx.height() / 2);
    const QVector<QRectF> title = findPhrase(pdf, QStringLiteral("Klimora Einstellungen"));
    QCOMPARE(title.size(), 1);
    QVERIFY(qAbs(title.first().center().x() - centre.x() * PtPerPx) < 1.0);
    QVERIFY(qAbs(title.first().center().y() - (centre.y() - 1150 * scale) * PtPerPx) < 2.0);

    // Scaled to the paper as it is oriented.
    const QVector<QRectF> label = findPhrase(pdf, QStringLiteral("Gerätename:"));
    const QVector<QRectF> value = findPhrase(pdf, QStringLiteral("-199 Min/Tag"));
    const QVector<QRectF> nextRow = findPhrase(pdf, QStringLiteral("Installationsort:"));
    QCOMPARE(label.size(), 1);
    QCOMPARE(value.size(), 1);
    QCOMPARE(nextRow.size(), 1);
    QVERIFY(qAbs(label.first().left() - (centre.x() - 880 * scale) * PtPerPx) < 0.5);
    QVERIFY(qAbs(value.first().left() - (centre.x() + 580 * scale) * PtPerPx) < 0.5);
    // The first two rows stand at -752 and -688, so their distance shows the vertical scale free
    // of any shift of the page.
    QVERIFY(qAbs(nextRow.first().top() - label.first().top() - 64 * scale * PtPerPx) < 0.3);
}

void TestReport::previews_data()
{
    // Object name of the action to trigger, followed by what its preview must show.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("Drucken") << "actionPrint"
                             << "Klimora Druckvorschau"
                             << ":/res/resources/print.png" << false;
    QTest::newRow("Exportiere PDF") << "actionExportPDF"
                                    << "Klimora PDF Vorschau"
                                    << ":/res/resources/exportpdf.png" << true;
}

// Both commands open their preview on a freshly set up printer; closing it
// writes nothing. There is no printer on the test machine, so the print
// preview also shows that it opens and closes without one.
void TestReport::previews()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(bool, pdf);

    // The home folder is where the PDF would be offered, so both it and the test folder are listed
    // before the preview opens.
    const QString home = QDir::homePath();
    const QStringList homeBefore = filesIn(home);
    const QStringList outBefore = filesIn(out.path());
    // Copies of what the handler saw. The checks come after the trigger, when the preview is no
    // longer there to ask, and the defaults differ from the expected values so that a missing part
    // is noticed.
    struct
    {
        bool seen = false;
        QString title;
        QImage icon;
        int resolution = 0;
        QPrinter::OutputFormat format = QPrinter::NativeFormat;
        QString outputFile;
        int pages = 0;
    } preview;

    dialogs->next<QPrintPreviewDialog>([&preview](QPrintPreviewDialog *dialog) {
        preview.seen = true;
        preview.title = dialog->windowTitle();
        // Icons have no comparison of their own, so both sides are rendered at the same size and
        // compared as images.
        preview.icon = dialog->windowIcon().pixmap(32).toImage();
        preview.resolution = dialog->printer()->resolution();
        preview.format = dialog->printer()->outputFormat();
        preview.outputFile = dialog->printer()->outputFileName();
        if (auto *pages = dialog->findChild<QPrintPreviewWidget *>())
            preview.pages = pages->pageCount();
        // Comes last, as the values above are taken from the open dialog.
        dialog->reject();
    });
    widget<QAction>(qPrintable(action))->trigger();

    QVERIFY(preview.seen);
    QCOMPARE(preview.title, title);
    QCOMPARE(preview.icon, QIcon(icon).pixmap(32).toImage());
    QCOMPARE(preview.resolution, 300);
    QCOMPARE(preview.pages, 1);
    // Format and file name are checked for the PDF command alone; for the printer they depend on
    // the machine.
    if (pdf) {
        QCOMPARE(preview.format, QPrinter::PdfFormat);
        QCOMPARE(preview.outputFile, home + QStringLiteral("/Raum 1.17.pdf"));
    }
    QCOMPARE(filesIn(home), homeBefore);
    QCOMPARE(filesIn(out.path()), outBefore);
}

// The printer preview keeps the toolkit's print button: it asks with the
// print dialog, and cancelling that leaves the preview open.
void TestReport::printerPreviewPrintButton()
{
    bool clicked = false;
    bool askedWithPrintDialog = false;
    bool openAfterCancel = false;
    // Capturing by reference works because the handler runs inside the trigger below, while these
    // variables still exist.
    dialogs->next<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        QToolButton *button = printButton(dialog);
        if (!button) {
            dialog->reject();
            return;
        }
        // Queued before the click, which returns once the print dialog has been dealt with.
        dialogs->next<QPrintDialog>([&askedWithPrintDialog](QPrintDialog *printDialog) {
            askedWithPrintDialog = true;
            printDialog->reject();
        });
        clicked = true;
        button->click();
        // Read before the handler closes the preview itself, or it would always be false.
        openAfterCancel = dialog->isVisible();
        dialog->reject();
    });
    widget<QAction>("actionPrint")->trigger();

    // Checked first, so a missing button is reported as such and not as a missing print dialog.
    QVERIFY(clicked);
    QVERIFY(askedWithPrintDialog);
    QVERIFY(openAfterCancel);
}

void TestReport::printButtonByKeyboard_data()
{
    // The columns give the action, whether it makes a PDF, the way the button is pressed and its
    // expected tool tip. The tool tip names the key, which differs between the two previews.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("tab"); // else the button's key
    QTest::addColumn<QString>("toolTip");
    const QString save = QStringLiteral("Als PDF speichern (Strg+S)");
    const QString print = QStringLiteral("Drucken (Strg+P)");
    QTest::newRow("PDF by Ctrl+S") << "actionExportPDF" << true << false << save;
    QTest::newRow("PDF by Tab and Space") << "actionExportPDF" << true << true << save;
    QTest::newRow("printer by Ctrl+P") << "actionPrint" << false << false << print;
    QTest::newRow("printer by Tab and Space") << "actionPrint" << false << true << print;
}

// The preview's print button without a mouse: by its key, or reached with
// Tab and pressed with Space. The PDF is written; the printer preview asks
// with its print dialog. The test screen is 800 pixels wide, where a
// window of the toolkit's default size has no room for the whole tool bar.
void TestReport::printButtonByKeyboard()
{
    QFETCH(QString, action);
    QFETCH(bool, pdf);
    QFETCH(bool, tab);
    QFETCH(QString, toolTip);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    const QString file = target.filePath(QStringLiteral("tastatur.pdf"));

    struct
    {
        QString toolTip;
        bool active = false;
        bool reached = false;
        bool asked = false;
        bool previewStayed = false;
    } seen;
    dialogs->next<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
        QToolButton *button = printButton(preview);
        if (!button) {
            preview->reject();
            return;
        }
        seen.toolTip = button->toolTip();
        // Focus and key events need an active window; without one there is no focus widget for the
        // Tab loop to follow.
        preview->activateWindow();
        seen.active = QTest::qWaitForWindowActive(preview);
        // The answer is queued before any key is sent, since the key that presses the button also
        // opens the dialog.
        if (pdf) {
            dialogs->next<QFileDialog>([&](QFileDialog *dialog) {
                seen.asked = true;
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                // accept is protected in QFileDialog but public in QDialog. The cast makes the
                // call possible, and being virtual it still runs the file dialog's own checks.
                static_cast<QDialog *>(dialog)->accept();
            });
        } else {
            dialogs->next<QPrintDialog>([&](QPrintDialog *dialog) {
                seen.asked = true;
                dialog->reject();
            });
        }
        if (tab) {
            // Every control of the preview once, and the button again.
            for (int i = 0; i < 40 && QApplication::focusWidget() != button; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget *>(preview),
                                Qt::Key_Tab);
            seen.reached = QApplication::focusWidget() == button;
            if (seen.reached)
                QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::keyClick(preview, pdf ? Qt::Key_S : Qt::Key_P, Qt::ControlModifier);
        }
        // When the key did nothing, the queued answer is taken back so that it cannot meet a later
        // dialog. The check on asked then reports the failure.
        if (!seen.asked)
            dialogs->dropPending();
        seen.previewStayed = preview->isVisible();
        if (seen.previewStayed)
            preview->reject();
    });
    widget<QAction>(qPrintable(action))->trigger();

    QCOMPARE(seen.toolTip, toolTip);
    QVERIFY(seen.active);
    if (tab)
        QVERIFY(seen.reached);
    QVERIFY(seen.asked);
    // Saving the PDF closes its preview; the printer preview stays because its print dialog was
    // cancelled.
    QCOMPARE(seen.previewStayed, !pdf);
    if (pdf)
        QCOMPARE(findPhrase(readWords(file), QStringLiteral("Klimora Einstellungen")).size(), 1);
}

void TestReport::pdfPrintButton_data()
{
    QTest::addColumn<QString>("typed");   // into the save dialog, below the test folder
    QTest::addColumn<bool>("cancel");     // the save dialog
    QTest::addColumn<bool>("oldFile");    // a PDF already lies in the offered folder
    QTest::addColumn<QString>("written"); // "~/" for the home folder, else below the test folder
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("landscape"); // chosen in the preview before printing
    QTest::addColumn<bool>("errorBox");

    // An empty typed name accepts the offered one. The values follow the column order: typed,
    // cancel, oldFile, written, staysOpen, landscape, errorBox.
    QTest::newRow("offered name") << "" << false << false << "~/Raum 1.17.pdf" << false << false
                                  << false;
    QTest::newRow("offered name replaces an old file")
        << "" << false << true << "~/Raum 1.17.pdf" << false << false << false;
    QTest::newRow("typed name") << "bericht.pdf" << false << false << "bericht.pdf" << false
                                << false << false;
    // The suffix is added by the program or its dialog: typing "bericht" must leave "bericht.pdf"
    // and no file without a suffix.
    QTest::newRow("typed without suffix")
        << "bericht" << false << false << "bericht.pdf" << false << false << false;
    QTest::newRow("landscape in the preview")
        << "quer.pdf" << false << false << "quer.pdf" << false << true << false;
    QTest::newRow("cancelled") << "" << true << false << "" << true << false << false;
    QTest::newRow("cancelled keeps an old file")
        << "" << true << true << "" << true << false << false;
    // The subfolder does not exist, so writing fails after the dialog was accepted. The error box
    // appears and the preview stays open for another try.
    QTest::newRow("folder missing")
        << "fehlt/bericht.pdf" << false << false << "" << true << false << true;
}

// The PDF preview's print button, end to end: the save dialog is answered
// like a user would, and the file is read back.
void TestReport::pdfPrintButton()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(bool, oldFile);
    QFETCH(QString, written);
    QFETCH(bool, staysOpen);
    QFETCH(bool, landscape);
    QFETCH(bool, errorBox);

    const QString home = QDir::homePath();
    const QString offered = home + QStringLiteral("/Raum 1.17.pdf");
    QTemporaryDir target;
    QVERIFY(target.isValid());
    if (oldFile) {
        QFile old(offered);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Not a PDF, so reading the file back shows clearly whether it was replaced or kept.
        old.write("alt");
    }
    // Listed after the old file was made, so that file belongs to the expected state.
    const QStringList homeBefore = filesIn(home);

    PrintPress press;
    struct
    {
        bool seen = false;
        QString title;
        QStringList filters;
        QStringList preset;
    } save;
    bool confirmed = false;

    pressPrintInPdfPreview(
        &press,
        [&](QFileDialog *dialog) {
            save.seen = true;
            save.title = dialog->windowTitle();
            save.filters = dialog->nameFilters();
            save.preset = dialog->selectedFiles();
            if (cancel) {
                dialog->reject();
                return;
            }
            // "fileNameEdit" is the name field of Qt's own file dialog; a native dialog would not
            // have it.
            auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!typed.isEmpty() && nameEdit)
                nameEdit->setText(target.filePath(typed));
            // Both answers have to be queued before accept, as the boxes come up during or after
            // that call.
            if (errorBox)
                questions->answer(QStringLiteral("OK"));
            if (oldFile) {
                dialogs->next<QMessageBox>([&confirmed](QMessageBox *box) {
                    if (box->button(QMessageBox::Yes)) {
                        confirmed = true;
                        box->button(QMessageBox::Yes)->click();
                    }
                });
            }
            static_cast<QDialog *>(dialog)->accept();
        },
        [&](QPrintPreviewDialog *preview) {
            if (!landscape)
                return;
            // The action is found by the toolkit's translated text, as the print button is, and
            // must be triggered before printing to affect the file.
            const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Landscape");
            for (QAction *action : preview->findChildren<QAction *>()) {
                if (action->text() == text)
                    action->trigger();
            }
        });
    widget<QAction>("actionExportPDF")->trigger();

    QVERIFY(press.pressed);
    QVERIFY(save.seen);
    QCOMPARE(save.title, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"));
    // If no translation were installed, both sides of the comparison above would be the same
    // English text and it would prove nothing.
    QVERIFY2(save.title != QLatin1String("Export to PDF"), "the toolkit's German title");
    QCOMPARE(save.filters, QStringList{QStringLiteral("*.pdf")});
    QCOMPARE(save.preset, QStringList{offered});
    // The question about replacing comes up when a file is in the way and the dialog is accepted,
    // and not otherwise.
    QCOMPARE(confirmed, oldFile && !cancel);
    QCOMPARE(press.previewStayed, staysOpen);
    QCOMPARE(errorBoxText(*questions),
             errorBox ? QStringLiteral("Fehler beim Schreiben der Datei !") : QString());

    // Builds the full listing each folder should have. Comparing whole lists also finds stray
    // files, not just a missing PDF.
    QStringList expectedHome = homeBefore;
    QStringList expectedTarget;
    QString file;
    if (written.startsWith(QLatin1String("~/"))) {
        // mid(1) keeps the slash for the path, mid(2) drops it for the bare name: "~/Raum
        // 1.17.pdf" gives the home folder plus "/Raum 1.17.pdf".
        file = home + written.mid(1);
        // A replaced file is in the list already and must not be counted twice.
        if (!expectedHome.contains(written.mid(2)))
            expectedHome << written.mid(2);
    } else if (!written.isEmpty()) {
        file = target.filePath(written);
        expectedTarget << written;
    }
    // filesIn returns its names sorted, so an appended name has to be moved to its place.
    expectedHome.sort();
    QCOMPARE(filesIn(home), expectedHome);
    QCOMPARE(filesIn(target.path()), expectedTarget);
    if (!file.isEmpty()) {
        QCOMPARE(win->findChild<QStatusBar *>()->currentMessage(),
                 QStringLiteral("PDF f\u00fcr \u201eKlimalogger B\u00fcro 2\u201c gespeichert: ") +
                     file);
        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        // The blanks after the colon are pdfinfo's column padding and part of the expected text.
        // The title carries the device name from the form.
        QVERIFY2(info.contains(QStringLiteral("Title:           Klimora-Vuvir \u2013 Klimalogger "
                                              "B\u00fcro 2\n")),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Creator:         Klimora-Vuvir V 2.1\n")),
                 qPrintable(info));
        const PdfText pdf = readWords(file);
        QCOMPARE(findPhrase(pdf, QStringLiteral("Klimora Einstellungen")).size(), 1);
        QCOMPARE(findPhrase(pdf, QStringLiteral("Klimalogger Büro 2")).size(), 1);
        // The landscape choice made in the preview has to reach the written file, not just the
        // display.
        QCOMPARE(pdf.page.width() > pdf.page.height(), landscape);
        QCOMPARE(findPhrase(pdf, Footer).size(), 1);
        const QRectF page(QPointF(0, 0), pdf.page);
        for (const Word &word : pdf.words)
            QVERIFY2(page.contains(word.box), qPrintable(word.text));
    } else if (oldFile) {
        // A cancelled save must leave the earlier file with its old content.
        QFile old(offered);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alt"));
    }
}

void TestReport::pdfSaveFailuresAndQuestions_data()
{
    QTest::addColumn<QString>("fileSystem"); // "plain", "full" or "read-only"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("oldFile"); // bericht.pdf holds "alt"
    QTest::addColumn<bool>("replace"); // the answer to the question, when asked
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("errorBox");

    // Typed without suffix, yet the question has to name bericht.pdf, the file that would really
    // be replaced.
    QTest::newRow("without suffix over an existing PDF, replaced")
        << "plain"
        << "bericht" << true << true << "bericht.pdf" << false;
    QTest::newRow("without suffix over an existing PDF, kept")
        << "plain"
        << "bericht" << true << false << "" << false;
    QTest::newRow("full file system keeps the old PDF")
        << "full"
        << "bericht.pdf" << true << true << "" << true;
    QTest::newRow("read-only file system keeps the old PDF")
        << "read-only"
        << "bericht" << true << true << "" << true;
    // Without an old file no question comes up, so the replace value has no effect in this row.
    QTest::newRow("new PDF on a full file system") << "full"
                                                   << "neu" << false << true << "" << true;
}

// The file is written whole or not at all, and the question about replacing
// names the file that would be replaced.
void TestReport::pdfSaveFailuresAndQuestions()
{
    QFETCH(QString, fileSystem);
    QFETCH(QString, typed);
    QFETCH(bool, oldFile);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(bool, errorBox);

    QTemporaryDir plain;
    // Made just for the rows that need a special file system, so the plain rows also run where
    // mounting is not possible.
    std::unique_ptr<TestSupport::ScratchFileSystem> scratch;
    QString folder = plain.path();
    if (fileSystem != QLatin1String("plain")) {
        scratch = std::make_unique<TestSupport::ScratchFileSystem>(64);
        if (!scratch->isMounted())
            QSKIP(qPrintable(scratch->error() +
                             QStringLiteral("; \"folder missing\" of pdfPrintButton takes the "
                                            "same path")));
        folder = scratch->path();
    }
    const QString old = folder + QStringLiteral("/bericht.pdf");
    // The old file has to be written first; once the file system is full or read-only this would
    // fail.
    if (oldFile) {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    if (fileSystem == QLatin1String("full"))
        QVERIFY(scratch->fill());
    if (fileSystem == QLatin1String("read-only"))
        QVERIFY(scratch->remountReadOnly());
    // Taken after filling, so whatever fill left in the folder counts as already there.
    const QStringList filesBefore = filesIn(folder);

    QString question;
    PrintPress press;
    pressPrintInPdfPreview(&press, [&](QFileDialog *dialog) {
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameEdit) {
            dialog->reject();
            return;
        }
        nameEdit->setText(folder + QLatin1Char('/') + typed);
        // The dialog's question about the existing file; kept, the
        // dialog stays for another name.
        if (oldFile) {
            dialogs->next<QMessageBox>([&](QMessageBox *box) {
                question = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                if (!replace)
                    dialogs->next<QFileDialog>([](QFileDialog *same) { same->reject(); });
            });
        }
        // Queued after the handler for the question and before accept, which starts the saving
        // that fails.
        if (errorBox)
            questions->answer(QStringLiteral("OK"));
        static_cast<QDialog *>(dialog)->accept();
    });
    widget<QAction>("actionExportPDF")->trigger();

    QVERIFY(press.pressed);
    // Checks the wording of the question, which was copied while the box was open.
    if (oldFile)
        QVERIFY2(question.contains(QStringLiteral("bericht.pdf")), qPrintable(question));
    QCOMPARE(errorBoxText(*questions),
             errorBox ? QStringLiteral("Fehler beim Schreiben der Datei !") : QString());
    // The preview closes exactly when a PDF was written; a refusal and a failure both leave it
    // open.
    QCOMPARE(press.previewStayed, written.isEmpty());
    QStringList expectedFiles = filesBefore;
    if (!written.isEmpty() && !expectedFiles.contains(written)) {
        expectedFiles << written;
        expectedFiles.sort();
    }
    // Also covers a failed save: no half-written or temporary file may remain beside the old one.
    QCOMPARE(filesIn(folder), expectedFiles);
    if (!written.isEmpty()) {
        const PdfText pdf = readWords(folder + QLatin1Char('/') + written);
        QCOMPARE(findPhrase(pdf, QStringLiteral("Klimora Einstellungen")).size(), 1);
    } else if (oldFile) {
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("alt"));
    }
}

void TestReport::printDialogIntoFile_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("into a file") << false;
    QTest::newRow("into a file on a full file system") << true;
}

// "Drucken" into a file from the print dialog is a PDF like any other: all
// or nothing, with the error box when it cannot be written.
void TestReport::printDialogIntoFile()
{
    QFETCH(bool, full);
    TestSupport::ScratchFileSystem scratch(64);
    if (!scratch.isMounted())
        QSKIP(qPrintable(scratch.error()));
    // Exists in both rows, so success means replacing it and failure means leaving it untouched.
    const QString target = scratch.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block closes the file, which puts its content on the disk before the file
        // system is filled.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    if (full)
        QVERIFY(scratch.fill());
    const QStringList filesBefore = filesIn(scratch.path());

    bool asked = false;
    bool openAfterPrint = false;
    dialogs->next<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
        QToolButton *button = printButton(preview);
        if (!button) {
            preview->reject();
            return;
        }
        dialogs->next<QPrintDialog>([&](QPrintDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            // The dialog has an enabled file name field just when it prints into a file. Otherwise
            // it is cancelled, asked stays false and the test is skipped below.
            if (!name || !name->isEnabled()) {
                dialog->reject();
                return;
            }
            asked = true;
            name->setText(target);
            // Some versions of the dialog ask before they let an existing
            // file be replaced.
            dialogs->next<QMessageBox>(
                [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
            if (full)
                questions->answer(QStringLiteral("OK"));
            dialog->accept();
            // Where no question about replacing came up, its answer is still waiting and is taken
            // back here, so it cannot press a button in a later box.
            dialogs->dropPending();
        });
        button->click();
        openAfterPrint = preview->isVisible();
        if (openAfterPrint)
            preview->reject();
    });
    widget<QAction>("actionPrint")->trigger();

    if (!asked)
        QSKIP("the print dialog offers no printing into a file here");
    QCOMPARE(errorBoxText(*questions),
             full ? QStringLiteral("Fehler beim Schreiben der Datei !") : QString());
    // Printing that worked closes the preview; a failed one keeps it open.
    QCOMPARE(openAfterPrint, full);
    // The target was there before, so the list is the same in both rows and a leftover scratch
    // file would show.
    QCOMPARE(filesIn(scratch.path()), filesBefore);
    if (full) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alt"));
    } else {
        const PdfText pdf = readWords(target);
        QCOMPARE(findPhrase(pdf, QStringLiteral("Klimora Einstellungen")).size(), 1);
    }
}

// With the temporary folder full, the PDF is drawn beside its target.
void TestReport::pdfScratchBesideTarget()
{
    TestSupport::ScratchFileSystem temporary(16);
    if (!temporary.isMounted())
        QSKIP(qPrintable(temporary.error()));
    QVERIFY(temporary.fill());
    // Created before TMPDIR changes, as QTemporaryDir would otherwise be placed on the full file
    // system.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("bericht.pdf"));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from this variable on Unix, so the program's scratch files are
    // now directed to the full file system.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // A failed check returns from the middle of the test; the guard restores the variable on that
    // way out too, so later tests are not affected.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });

    PrintPress press;
    pressPrintInPdfPreview(&press, [&](QFileDialog *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(target);
        static_cast<QDialog *>(dialog)->accept();
    });
    widget<QAction>("actionExportPDF")->trigger();

    QVERIFY(press.pressed);
    QVERIFY(!press.previewStayed);
    // The target has to be the single file left, so whatever was drawn beside it must be gone or
    // renamed by now.
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("bericht.pdf")});
    QCOMPARE(findPhrase(readWords(target), QStringLiteral("Klimora Einstellungen")).size(), 1);
}

void TestReport::pdfOfferedAtHomeWithoutProjectDir_data()
{
    // Two stored values that give no usable folder: an empty one and a path that does not exist.
    QTest::addColumn<QString>("stored");
    QTest::newRow("stored empty") << "";
    QTest::newRow("folder removed since") << "/nicht/mehr/da/";
}

void TestReport::pdfOfferedAtHomeWithoutProjectDir()
{
    QFETCH(QString, stored);
    {
        // The block ends the life of this object, which writes the value to disk before the window
        // reads its settings.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("Veltrix GmbH"), QStringLiteral("Klimora"));
        settings.setValue(QStringLiteral("ProjectDir"), stored);
    }
    win->readSettings();
    // The setting is kept as stored. The home folder is chosen when a file name is offered, not by
    // changing the setting.
    QCOMPARE(win->currentProjectDir(), stored);
    // Removed before the preview so that later tests do not start with this folder.
    QFile::remove(TestSupport::settingsFile());

    QString offered, printTip;
    dialogs->next<QPrintPreviewDialog>([&offered, &printTip](QPrintPreviewDialog *preview) {
        offered = preview->printer()->outputFileName();
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction *action : preview->findChildren<QAction *>()) {
            if (action->text() == print)
                printTip = action->toolTip();
        }
        preview->reject();
    });
    widget<QAction>("actionExportPDF")->trigger();
    QCOMPARE(offered, QDir::homePath() + QStringLiteral("/Veltrix GmbH.pdf"));
    QCOMPARE(printTip, QStringLiteral("Als PDF speichern (Strg+S)"));
}

// Qt 6 stores a non-ASCII folder as raw UTF-8, which Qt 5 reads as Latin-1:
// the garbled name must behave like a folder removed since, never lead
// anywhere else.
void TestReport::projectDirWrittenAsUtf8()
{
    const QString folder = QDir::homePath() + QStringLiteral("/K\u00fcche S\u00fcd");
    QVERIFY(QDir().mkpath(folder));
    // The settings file is written by hand below, and opening it does not create missing folders.
    QVERIFY(QDir().mkpath(QFileInfo(TestSupport::settingsFile()).path()));
    {
        QFile ini(TestSupport::settingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Raw bytes, because QSettings would choose the encoding itself. Keys without a group are
        // read from the "General" section.
        ini.write("[General]\nProjectDir=" + folder.toUtf8() + '\n');
    }
    win->readSettings();
    const QString read = win->currentProjectDir();
    QFile::remove(TestSupport::settingsFile());
    // Accepts either outcome: the name was read correctly, or it was garbled into a path that does
    // not exist. A different folder that exists would be wrong.
    QVERIFY2(read == folder || !QFileInfo::exists(read), qPrintable(read));

    QString offered;
    dialogs->next<QPrintPreviewDialog>([&offered](QPrintPreviewDialog *preview) {
        offered = preview->printer()->outputFileName();
        preview->reject();
    });
    // The offered folder depends on that outcome: the stored folder when it was read correctly,
    // otherwise the home folder.
    widget<QAction>("actionExportPDF")->trigger();
    // Without a current file the PDF is offered under the place's name.
    QCOMPARE(offered,
             (read == folder ? folder : QDir::homePath()) + QStringLiteral("/Veltrix GmbH.pdf"));
    // The folder lies in the home folder that the other tests share, so it is removed with
    // whatever it holds.
    QDir(folder).removeRecursively();
}

KLIMORA_TEST_MAIN(TestReport)
#include "tst_report.moc"
