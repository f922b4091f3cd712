/*
 * Fills the main window's input widgets from a fixed set of values, takes the resulting report
 * page from the window and paints it into an off-screen image. That image is compared pixel by
 * pixel with a stored PNG, chosen by the Qt major version and the name of the data row. Renaming a
 * row therefore means renaming its picture, and a new row needs one for each major version tested.
 * On a mismatch the painted image is saved for inspection.
 */
#include "testsupport.h"

#include "app/mainwindow.h"
#include "report/reportlayout.h"
#include "report/reportpages.h"

#include <QDateEdit>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>

// The report page as the form hands it over, painted pixel for pixel as the
// pages in tests/data/reportpage were painted when the report read the
// widgets one by one.
class TestReportPage : public QObject
{
    Q_OBJECT

private slots:
    void samePixels_data();
    void samePixels();
};

namespace {

// Plain values for one filled-in form. The rows initialise it by position, so the order of the
// members must stay in step with them; swapping two int members would still compile.
struct Form
{
    QDate date;
    QTime time;
    int timeError, hours, minutes, seconds;
    int minTemp, maxTemp, minHumid, maxHumid, iceTemp, hystTemp, hystHumid;
    QString name, place;
};

// The widget type cannot be deduced from the arguments, so callers name it explicitly, along with
// the name to look up.
template <typename T> T *field(MainWindow &window, const char *name)
{
    return TestSupport::uniqueChild<T>(&window, QString::fromLatin1(name));
}

// Goes through the widgets' own setters, which emit change signals as they do on user input. Spin
// boxes and sliders clamp to their ranges, so a Form value outside them would be altered without
// notice.
void fill(MainWindow &window, const Form &form)
{
    field<QDateEdit>(window, "editDate")->setDate(form.date);
    field<QTimeEdit>(window, "editTime")->setTime(form.time);
    field<QSpinBox>(window, "spinTimeError")->setValue(form.timeError);
    field<QSpinBox>(window, "spinHour")->setValue(form.hours);
    field<QSpinBox>(window, "spinMinute")->setValue(form.minutes);
    field<QSpinBox>(window, "spinSecond")->setValue(form.seconds);
    field<QSlider>(window, "slideMinTemp")->setValue(form.minTemp);
    field<QSlider>(window, "slideMaxTemp")->setValue(form.maxTemp);
    field<QSlider>(window, "slideMinHumid")->setValue(form.minHumid);
    field<QSlider>(window, "slideMaxHumid")->setValue(form.maxHumid);
    field<QSlider>(window, "slideIceTemp")->setValue(form.iceTemp);
    field<QSlider>(window, "slideHystTemp")->setValue(form.hystTemp);
    field<QSlider>(window, "slideHystHumid")->setValue(form.hystHumid);
    field<QLineEdit>(window, "editName")->setText(form.name);
    field<QLineEdit>(window, "editPlace")->setText(form.place);
}

// Half the page's units a pixel, type at about 124 dpi: every text and
// rule lands on whole pixels the same way each time.
QImage painted(const Report::Page &page)
{
    QImage image(1024, 1536, QImage::Format_RGB32);
    // Point-sized type is scaled by the image's resolution, so this is fixed before painting
    // instead of being left to the platform's default.
    image.setDotsPerMeterX(4882);
    image.setDotsPerMeterY(4882);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Page coordinates start at the centre, so the origin moves to the middle of the image first,
    // in whole pixels. The corner (1024, 1536) then lands on 512 + 512 = 1024 and 768 + 768 =
    // 1536. Scaling first would halve the shift as well.
    painter.translate(512, 768);
    painter.scale(0.5, 0.5);
    paintReportPage(painter, page);
    painter.end();
    return image;
}

} // namespace

// Has to stand at global scope, after Form is complete and before its use as a column type.
Q_DECLARE_METATYPE(Form)

void TestReportPage::samePixels_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("defaults") << Form{QDate(2026, 3, 9),
                                      QTime(7, 5),
                                      0,
                                      0,
                                      30,
                                      0,
                                      5,
                                      25,
                                      45,
                                      55,
                                      -5,
                                      10,
                                      7,
                                      QStringLiteral("ZEPHA Testgerät"),
                                      QStringLiteral("Veltrix GmbH")};
    // "kein Datum", "keine" correction, every limit at an end, the longest
    // name shrunk to fit.
    QTest::newRow("edges") << Form{QDate(1999, 12, 31),
                                   QTime(23, 59),
                                   -199,
                                   2,
                                   0,
                                   0,
                                   -20,
                                   -19,
                                   89,
                                   90,
                                   40,
                                   0,
                                   50,
                                   QString(47, QLatin1Char('W')),
                                   QStringLiteral("Küche Süd ÄÖÜß")};
    // Covers an interval of seconds only, humidity limits one step apart and an empty place.
    QTest::newRow("mixed") << Form{
        QDate(2031, 2, 28),       QTime(0, 0), 15, 0, 0, 5, 18, 40, 10, 11, -20, 7, 13,
        QStringLiteral("Keller"), QString()};
}

void TestReportPage::samePixels()
{
    QFETCH(Form, form);
    // Each toolkit version renders type its own way, so each has its pages.
    const QString expectedFile = QStringLiteral(KLIMORA_TEST_DATA "/reportpage/qt%1/%2.png")
                                     .arg(QLibraryInfo::version().majorVersion())
                                     .arg(QString::fromLatin1(QTest::currentDataTag()));
    QImage expected(expectedFile);
    QVERIFY2(!expected.isNull(), qPrintable(expectedFile));
    // A PNG may load in another pixel format; the loop below reads 32-bit pixels from both images.
    expected = expected.convertToFormat(QImage::Format_RGB32);

    MainWindow window;
    fill(window, form);
    const QImage actual = painted(window.reportPage());
    // Guards the loops, which use the painted image's size to index the expected one.
    QCOMPARE(actual.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        // The mask drops the top byte, which holds no colour in RGB32. Each comparison adds 0 or
        // 1, giving a count of differing pixels without tolerance for small colour shifts.
        for (int x = 0; x < actual.width(); ++x)
            differing += (a[x] & 0xffffff) != (e[x] & 0xffffff);
    }
    if (differing > 0) {
        // The file name comes from the row, so a later failure of the same row overwrites the
        // earlier picture.
        const QString saved =
            QDir::temp().filePath(QStringLiteral("reportpage-%1.png").arg(QTest::currentDataTag()));
        actual.save(saved);
        QFAIL(
            qPrintable(QStringLiteral("%1 pixels differ; painted: %2").arg(differing).arg(saved)));
    }
}

KLIMORA_TEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
