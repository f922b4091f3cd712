/*
 * Checks the report's text formatting, page geometry and item lists as plain data, without
 * painting anything. Each slot ending in _data supplies named rows, and the slot of the same base
 * name runs once for each row, calling a Report function or withDefaultSuffix and comparing the
 * result with the expected value. The layout tests search the returned items by text or position,
 * so a changed wording or coordinate in the layout has to be changed here too. Three tests replace
 * the process-wide default locale, which cleanup puts back before the next row or test runs.
 */
#include "coretestsupport.h"
#include "params/filewrite.h"
#include "report/reportlayout.h"

#include <QLocale>

#include <algorithm>

// Makes the page storable in a QVariant, which addColumn and QFETCH need to carry it from
// valueTexts_data to valueTexts.
Q_DECLARE_METATYPE(Report::Page)

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void pageTransform_data();
    void pageTransform();
    void interval_data();
    void interval();
    void hysteresis_data();
    void hysteresis();
    void valueTexts_data();
    void valueTexts();
    void pdfFileName_data();
    void pdfFileName();
    void protocolSheets_data();
    void protocolSheets();
};

// Qt Test calls this after every data row, also after a failed one, so a German default locale set
// by one test cannot leak into the next.
void TestReportLayout::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// The expected origin is the paper's centre, halved in whole pixels, less the offset of the
// printable area. The expected scale is the smaller of width / 2048 and height / 3072, so the page
// fits in both directions: A4 portrait allows 2479 / 2048 = 1.21 across but only 3508 / 3072 =
// 1.14 down, and the height decides.
void TestReportLayout::pageTransform_data()
{
    QTest::addColumn<QSize>("paper");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<qreal>("scale");
    // 300 dpi throughout.
    QTest::newRow("A4 portrait") << QSize(2479, 3508) << QPoint(0, 0) << QPointF(1239, 1754)
                                 << 3508.0 / 3072;
    QTest::newRow("Letter portrait")
        << QSize(2550, 3300) << QPoint(0, 0) << QPointF(1275, 1650) << 3300.0 / 3072;
    QTest::newRow("A4 landscape") << QSize(3508, 2479) << QPoint(0, 0) << QPointF(1754, 1239)
                                  << 2479.0 / 3072;
    // At 300 dpi, 30 mm is 354 pixels and 45 mm is 531. Margins move only the origin; the scale
    // stays that of the full sheet.
    QTest::newRow("A4 portrait, margins 30/45 mm")
        << QSize(2479, 3508) << QPoint(354, 531) << QPointF(1239 - 354, 1754 - 531)
        << 3508.0 / 3072;
    QTest::newRow("Letter landscape, margins 10 pt")
        << QSize(3300, 2550) << QPoint(42, 42) << QPointF(1650 - 42, 1275 - 42) << 2550.0 / 3072;
    // The one row where the width is the tighter limit: 1024 / 2048 = 0.5 against 3072 / 3072 = 1.
    QTest::newRow("narrow strip: the width limits")
        << QSize(1024, 3072) << QPoint(0, 0) << QPointF(512, 1536) << 0.5;
}

void TestReportLayout::pageTransform()
{
    QFETCH(QSize, paper);
    QFETCH(QPoint, offset);
    QFETCH(QPointF, origin);
    QFETCH(qreal, scale);

    const Report::Transform t = Report::pageTransform(paper, offset);
    QCOMPARE(t.origin, origin);
    QCOMPARE(t.scale, scale);

    // Measured from the paper's corner, the whole logical page lies on the
    // sheet (half a pixel lost to the integer halving at most).
    const QPointF topLeft = QPointF(offset) + t.origin +
                            t.scale * QPointF(-Report::PageWidth / 2, -Report::PageHeight / 2);
    const QPointF bottomRight = QPointF(offset) + t.origin +
                                t.scale * QPointF(Report::PageWidth / 2, Report::PageHeight / 2);
    // The tolerance is used up in the A4 landscape row: half of 2479 is 1239 as an integer, while
    // half the scaled page height is 1239.5, so the top edge comes out at -0.5 and the bottom edge
    // at 2478.5.
    QVERIFY(topLeft.x() >= -0.5);
    QVERIFY(topLeft.y() >= -0.5);
    QVERIFY(bottomRight.x() <= paper.width() + 0.5);
    QVERIFY(bottomRight.y() <= paper.height() + 0.5);
}

void TestReportLayout::interval_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 h 30 min 5 s") << 1 << 30 << 5 << "01:30:05";
    QTest::newRow("5 min") << 0 << 5 << 0 << "00:05:00";
    QTest::newRow("nothing") << 0 << 0 << 0 << "00:00:00";
    QTest::newRow("longest") << 2 << 59 << 59 << "02:59:59";
}

// The German default locale is set before the call, so formatting that followed the locale could
// show up as a difference. Every field is expected with two digits, zero hours included.
void TestReportLayout::interval()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale::German);
    QCOMPARE(Report::interval(hours, minutes, seconds), expected);
}

void TestReportLayout::hysteresis_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("0.7") << QLocale::c() << 0.7 << "0.7";
    QTest::newRow("0.7, German") << german << 0.7 << "0.7";
    QTest::newRow("2 gets its decimal") << QLocale::c() << 2.0 << "2.0";
    QTest::newRow("zero") << german << 0.0 << "0.0";
    QTest::newRow("largest, German") << german << 5.0 << "5.0";
    // A value reached by division, as when a whole number of tenths is converted, must still print
    // as one clean decimal.
    QTest::newRow("tenths from a slider") << german << 37 / 10.0 << "3.7";
}

// The text keeps a decimal point under a German default locale too, where locale-aware formatting
// would give 0,7.
void TestReportLayout::hysteresis()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(Report::hysteresis(value), expected);
}

void TestReportLayout::valueTexts_data()
{
    QTest::addColumn<Report::Page>("page");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("expected");

    // One page is changed step by step and copied into each row as it stands at that moment. Later
    // rows therefore still hold the earlier settings, which does not matter because each row looks
    // at a single position. Positions are in page units from the centre, with y growing downwards.
    Report::Page v;
    v.timeCorrection = -199;
    QTest::newRow("clock correction at its minimum") << v << QPointF(580, -624) << "-199 Min/Tag";
    v.timeCorrection = 0;
    QTest::newRow("clock correction zero") << v << QPointF(580, -624) << "0 Min/Tag";
    v.date = QStringLiteral("09.03.2024");
    v.time = QStringLiteral("07:05");
    QTest::newRow("date and time") << v << QPointF(-400, -624) << "09.03.2024 / 07:05";
    v.settings.minTemp = -20;
    QTest::newRow("negative temperature") << v << QPointF(-400, -212) << "-20 °C";
    v.settings.maxHumid = 90;
    QTest::newRow("humidity") << v << QPointF(580, -148) << "90 %";
    // The settings hold both hystereses as whole tenths: 7 becomes 0.7 K, and 20 below becomes 2.0
    // g/kg with its decimal kept.
    v.settings.hystTemp = 7;
    QTest::newRow("temperature hysteresis") << v << QPointF(-400, 264) << "0.7 K";
    v.settings.hystHumid = 20;
    QTest::newRow("humidity hysteresis") << v << QPointF(580, 264) << "2.0 g/kg";
    v.settings.name = QString(48, QLatin1Char('W'));
    QTest::newRow("long name kept whole") << v << QPointF(-400, -752) << QString(48, 'W');
}

void TestReportLayout::valueTexts()
{
    QFETCH(Report::Page, page);
    QFETCH(QPointF, at);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QStringList found;
    for (const Report::Item &item : Report::pageItems(page)) {
        // The kind is compared as well as the position, so an item of another kind at the same
        // point is not mistaken for the value.
        if (item.kind == Report::Item::Body && item.at == at)
            found << item.text;
    }
    // Comparing the whole list demands exactly one match; a missing value or a second one at the
    // same place fails as much as a wrong text.
    QCOMPARE(found, QStringList{expected});
}

// The suffix is added only when the file name itself has none. An existing one stays, whatever its
// letter case or meaning, and a dot in a folder name does not count as a suffix.
void TestReportLayout::pdfFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no suffix") << "/home/u/bericht"
                               << "/home/u/bericht.pdf";
    QTest::newRow("pdf") << "/home/u/bericht.pdf"
                         << "/home/u/bericht.pdf";
    QTest::newRow("upper case") << "/home/u/BERICHT.PDF"
                                << "/home/u/BERICHT.PDF";
    QTest::newRow("other suffix kept") << "/home/u/bericht.v2"
                                       << "/home/u/bericht.v2";
    QTest::newRow("dot in the folder only") << "/home/u/projekt.alt/bericht"
                                            << "/home/u/projekt.alt/bericht.pdf";
}

void TestReportLayout::pdfFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(withDefaultSuffix(chosen, QStringLiteral("pdf")), expected);
}

namespace {

// Compares the whole text of an item, not a part of it, so a search for "Raum 1" is not satisfied
// by "Raum 10".
bool hasText(const QVector<Report::Item> &items, const QString &text)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [&text](const Report::Item &item) { return item.text == text; });
}

} // namespace

// The overview runs over as many pages as its rows need, each row once and
// in order, the signature lines at the foot of its last page only; every
// page of the whole protocol numbered.
void TestReportLayout::protocolSheets_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("overviewPages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    // The rows around the page limit catch an off-by-one in the split: a full page must not open
    // an empty second one, and a single row more must.
    QTest::newRow("one full page") << Report::OverviewRowsPerPage << 1;
    QTest::newRow("one row over") << Report::OverviewRowsPerPage + 1 << 2;
    QTest::newRow("two pages and one row") << 2 * Report::OverviewRowsPerPage + 1 << 3;
}

void TestReportLayout::protocolSheets()
{
    QFETCH(int, rows);
    QFETCH(int, overviewPages);
    Report::Protocol protocol{QStringLiteral("Haus.csv"), QDate(2026, 12, 18), 2, {}};
    const QDateTime start(QDate(2026, 12, 18), QTime(13, 5));
    for (int row = 0; row < rows; ++row) {
        LoggerSettings settings;
        settings.name = QStringLiteral("Raum %1").arg(row);
        // Odd rows are written and carry a start time; even rows, starting with row 0, are not
        // written and get an invalid QDateTime. The one-row case thus covers only a card that was
        // not written.
        const bool written = row % 2 == 1;
        protocol.rows.append({settings,
                              written ? Report::RowState::Written : Report::RowState::NotWritten,
                              QStringLiteral("Status %1").arg(row), written ? start : QDateTime()});
    }
    const QVector<QVector<Report::Item>> sheets = Report::protocolSheets(protocol);
    // Each row adds a sheet of its own after the overview. Two full overview pages and one row,
    // with N rows to a page, give 3 + 2N + 1 sheets.
    const int pages = overviewPages + rows;
    // Must come before the loops: a failed comparison leaves the function, so the indexing below
    // never runs past the end of the list.
    QCOMPARE(sheets.size(), pages);
    for (int page = 0; page < pages; ++page)
        QVERIFY2(
            hasText(sheets.at(page), QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages)),
            qPrintable(QString::number(page + 1)));
    // Counts the status texts found so far and also names the next one expected. It moves on only
    // when that text turns up, so a row left out or out of order stops the count short of the
    // total.
    int listed = 0;
    for (int page = 0; page < overviewPages; ++page) {
        const QVector<Report::Item> &items = sheets.at(page);
        QVERIFY(hasText(items, QStringLiteral("Haus.csv")));
        QVERIFY(hasText(items, QStringLiteral("18.12.2026")));
        QCOMPARE(hasText(items, QStringLiteral("Unterschrift")), page == overviewPages - 1);
        for (const Report::Item &item : items) {
            if (item.text == QStringLiteral("Status %1").arg(listed))
                ++listed;
        }
    }
    QCOMPARE(listed, rows);
    for (int row = 0; row < rows; ++row) {
        // Card sheets follow the overview in row order, so row 0 is on the first sheet after it.
        const QVector<Report::Item> &items = sheets.at(overviewPages + row);
        QVERIFY(hasText(items, QStringLiteral("Raum %1").arg(row)));
        // Only a written card has a start; the others show their status.
        QCOMPARE(hasText(items, QStringLiteral("18.12.2026 / 13:05")), row % 2 == 1);
        QCOMPARE(hasText(items, QStringLiteral("Status %1").arg(row)), row % 2 == 0);
    }
}

// The test class is declared in this source file, so its moc output has to be included here to
// supply the meta-object code.
KLIMORA_CORE_TEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
