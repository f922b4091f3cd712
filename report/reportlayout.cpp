/*
 * Turns one logger's settings, or a whole series, into flat lists of positioned texts and lines
 * for a painter to draw in order. A single page goes through pageOf to pageItems. For a series,
 * protocolSheet either builds a page of the overview table or fills a Page from one row and hands
 * it to pageItems, so both routes share one layout. Coordinates are page units with y growing
 * downwards, and pageTransform ties them to device pixels. No state is kept between calls, so any
 * sheet can be built by itself. Finished PDF bytes are checked at both ends before they are
 * written.
 */
#include "report/reportlayout.h"

#include "params/filewrite.h"
#include "programversion.h"

#include <QCoreApplication>

#include <algorithm>

namespace Report {

namespace {

// The page's texts belong to the main window's translation context.
QString tr(const char *text)
{
    // With no matching translation installed, translate returns the source text decoded as UTF-8,
    // so the literals with umlauts, dashes and degree signs must reach it in that encoding.
    return QCoreApplication::translate("MainWindow", text);
}

// Column and row positions in page units.
constexpr qreal LeftLabel = -880;
constexpr qreal LeftValue = -400;
constexpr qreal RightLabel = 100;
constexpr qreal RightValue = 580;
constexpr qreal RuleEnd = 880;
// Half the page height is 1536, so this baseline lies 72 units above the lower edge and 64 below
// the footer's at 1400.
constexpr qreal PageNumberY = 1464;

// Width 0 makes the painter draw the text at its normal size, however long it is; use field() for
// text of unknown length.
Item text(Item::Kind kind, qreal x, qreal y, const QString &content)
{
    return Item{kind, QPointF(x, y), QPointF(), content, 0};
}

// The user's own texts: the longest legal one, of the widest letters, must
// still fit up to the end of the rules.
Item field(qreal y, const QString &content)
{
    // The box is 880 - (-400) = 1280 units wide. The painter reduces the type until the text fits,
    // so a field must have its line to itself, with nothing in the right-hand columns.
    return Item{Item::Body, QPointF(LeftValue, y), QPointF(), content, RuleEnd - LeftValue};
}

Item rule(qreal y)
{
    return Item{Item::Rule, QPointF(LeftLabel, y), QPointF(RuleEnd, y), QString(), 0};
}

} // namespace

Transform pageTransform(const QSize &paperPixels, const QPoint &printableOffset)
{
    const int width = paperPixels.width();
    const int height = paperPixels.height();
    // The painter starts at the printable area's corner, not the paper's, so
    // the centre of the paper lies the offset further up and left.
    const QPointF origin(width / 2 - printableOffset.x(), height / 2 - printableOffset.y());
    // The smaller ratio wins, so the whole logical page fits whatever the paper's proportions. A
    // sheet of 2480 x 3508 pixels gives 1.211 across and 1.142 down, so 1.142 is used. Both
    // divisions are done in floating point; in integers the ratio would be cut to 1 here.
    const qreal scale = std::min(width * (1.0 / PageWidth), height / qreal(PageHeight));
    return Transform{origin, scale};
}

// Leaves the start note and page number empty, which makes pageItems print date and time and leave
// out the page number line.
Page pageOf(const LoggerSettings &settings, const QDateTime &start, int timeCorrection)
{
    return Page{settings,
                start.date().toString(QStringLiteral("dd.MM.yyyy")),
                start.time().toString(QStringLiteral("HH:mm")),
                timeCorrection,
                QString(),
                QString()};
}

QVector<Item> pageItems(const Page &page)
{
    const LoggerSettings &v = page.settings;
    const QString celsius = tr(" °C");
    const QString percent = tr(" %");
    QVector<Item> items{
        Item{Item::Title, QPointF(-1024, -1250), QPointF(1024, -1050), tr("Klimora Einstellungen"),
             0},
        text(Item::Heading, LeftLabel, -880, tr("Datenaufzeichnung")),
        text(Item::Body, LeftLabel, -752, tr("Gerätename:")),
        field(-752, v.name),
        text(Item::Body, LeftLabel, -688, tr("Installationsort:")),
        field(-688, v.place),
        text(Item::Body, LeftLabel, -624, tr("Datum/Uhrzeit:")),
        text(Item::Body, LeftValue, -624,
             page.startNote.isEmpty() ? page.date + QStringLiteral(" / ") + page.time
                                      : page.startNote),
        text(Item::Body, RightLabel, -624, tr("Zeitkorrektur:")),
        text(Item::Body, RightValue, -624, QString::number(page.timeCorrection) + tr(" Min/Tag")),
        text(Item::Body, LeftLabel, -560, tr("Intervall:")),
        text(Item::Body, LeftValue, -560, interval(v.hours, v.minutes, v.seconds)),
        rule(-468),
        text(Item::Heading, LeftLabel, -340, tr("Grenzwerte")),
        text(Item::Body, LeftLabel, -212, tr("min. Raumtemperatur:")),
        text(Item::Body, LeftValue, -212, QString::number(v.minTemp) + celsius),
        text(Item::Body, RightLabel, -212, tr("min. Luftfeuchte:")),
        text(Item::Body, RightValue, -212, QString::number(v.minHumid) + percent),
        text(Item::Body, LeftLabel, -148, tr("max. Raumtemperatur:")),
        text(Item::Body, LeftValue, -148, QString::number(v.maxTemp) + celsius),
        text(Item::Body, RightLabel, -148, tr("max. Luftfeuchte:")),
        text(Item::Body, RightValue, -148, QString::number(v.maxHumid) + percent),
        text(Item::Body, LeftLabel, -84, tr("Frostschutztemperatur:")),
        text(Item::Body, LeftValue, -84, QString::number(v.iceTemp) + celsius),
        rule(8),
        text(Item::Heading, LeftLabel, 136, tr("Hysterese")),
        text(Item::Body, LeftLabel, 264, tr("Hysterese Temperatur:")),
        text(Item::Body, LeftValue, 264, tr("%1 K").arg(hysteresis(v.hystTemp / 10.0))),
        text(Item::Body, RightLabel, 264, tr("Hysterese Feuchte:")),
        text(Item::Body, RightValue, 264, tr("%1 g/kg").arg(hysteresis(v.hystHumid / 10.0))),
        text(Item::Body, LeftLabel, 1400, footer()),
    };
    // Appended last and only when set, so a page printed outside a protocol ends with the footer.
    if (!page.pageNumber.isEmpty())
        items.append(text(Item::Body, LeftLabel, PageNumberY, page.pageNumber));
    return items;
}

int overviewPageCount(int rows)
{
    // Rounds up: 34 rows give 67 / 34 = 1 page, 35 rows give 68 / 34 = 2. No rows would give 0, so
    // the minimum of 1 keeps an overview page even for an empty series.
    return qMax(1, (rows + OverviewRowsPerPage - 1) / OverviewRowsPerPage);
}

QString pageNumber(int page, int pages)
{
    return tr("Seite %1 von %2").arg(page).arg(pages);
}

namespace {

// The overview's columns: left ends and widths, up to the end of the rules.
struct Column
{
    qreal x;
    qreal width;
};
// Each column ends 10 units before the next begins, and the last ends at 480 + 400 = 880, level
// with the rules. Keep both when changing a width.
constexpr Column Columns[] = {{-880, 250}, {-620, 210}, {-400, 150},
                              {-240, 460}, {230, 240},  {480, 400}};
constexpr qreal TableTop = -880;
constexpr qreal RowPitch = 56;
// The first row stands at -880 + 24 + 56 = -800 and the 34th at -800 + 33 * 56 = 1048, which
// leaves this line clear. More rows per page or a larger pitch must still end above it.
constexpr qreal SignatureY = 1250;

QString limits(const LoggerSettings &v)
{
    return tr("%1–%2 °C, %3–%4 %, Frost %5 °C")
        .arg(v.minTemp)
        .arg(v.maxTemp)
        .arg(v.minHumid)
        .arg(v.maxHumid)
        .arg(v.iceTemp);
}

QString hysteresisPair(const LoggerSettings &v)
{
    return tr("%1 K / %2 g/kg").arg(hysteresis(v.hystTemp / 10.0), hysteresis(v.hystHumid / 10.0));
}

// Cells are matched to Columns by position, so a list may hold at most six, in the same order for
// headings and rows. The column width goes into each item, so long headings and values shrink
// instead of running into their neighbour.
void addCells(QVector<Item> &items, qreal y, const QStringList &cells, Item::Kind kind)
{
    for (int index = 0; index < cells.size(); ++index) {
        const Column &column = Columns[index];
        items.append(Item{kind, QPointF(column.x, y), QPointF(), cells.at(index), column.width});
    }
}

// `page` counts from 0 within the overview, while `pages` is the total for the whole protocol and
// serves only for the printed number.
QVector<Item> overviewItems(const Protocol &protocol, int page, int pages)
{
    QVector<Item> items{
        Item{Item::Title, QPointF(-1024, -1250), QPointF(1024, -1050), tr("Klimora Protokoll"), 0},
        text(Item::Body, LeftLabel, -1000, tr("Serie:")),
        field(-1000, protocol.name),
        text(Item::Body, RightLabel, -1000, tr("Gedruckt am:")),
        text(Item::Body, RightValue, -1000,
             protocol.printedOn.toString(QStringLiteral("dd.MM.yyyy"))),
    };
    addCells(items, TableTop,
             {tr("Gerätename"), tr("Standort"), tr("Intervall"), tr("Grenzwerte"), tr("Hysterese"),
              tr("Status")},
             Item::Heading);
    items.append(rule(TableTop + 24));
    const int first = page * OverviewRowsPerPage;
    const int last = qMin(protocol.rows.size(), first + OverviewRowsPerPage);
    qreal y = TableTop + 24 + RowPitch;
    for (int index = first; index < last; ++index, y += RowPitch) {
        const ProtocolRow &row = protocol.rows.at(index);
        const LoggerSettings &v = row.settings;
        addCells(items, y,
                 {v.name, v.place, interval(v.hours, v.minutes, v.seconds), limits(v),
                  hysteresisPair(v), row.status},
                 Item::Body);
    }
    // Compared with the overview's own page count, since `pages` includes the loggers' sheets too.
    // An empty series gets its signature lines on page 0.
    if (page == overviewPageCount(protocol.rows.size()) - 1) {
        items.append(Item{Item::Rule, QPointF(LeftLabel, SignatureY), QPointF(-100, SignatureY),
                          QString(), 0});
        items.append(
            Item{Item::Rule, QPointF(100, SignatureY), QPointF(RuleEnd, SignatureY), QString(), 0});
        items.append(text(Item::Body, LeftLabel, SignatureY + 56, tr("Ort, Datum")));
        items.append(text(Item::Body, 100, SignatureY + 56, tr("Unterschrift")));
    }
    items.append(text(Item::Body, LeftLabel, 1400, footer()));
    items.append(text(Item::Body, LeftLabel, PageNumberY, pageNumber(page + 1, pages)));
    return items;
}

} // namespace

int protocolPageCount(const Protocol &protocol)
{
    return overviewPageCount(protocol.rows.size()) + protocol.rows.size();
}

QVector<Item> protocolSheet(const Protocol &protocol, int sheet)
{
    const int overview = overviewPageCount(protocol.rows.size());
    const int pages = overview + protocol.rows.size();
    if (sheet < overview)
        return overviewItems(protocol, sheet, pages);
    // Sheets after the overview map to rows in order. With 40 rows the overview takes 2 sheets, so
    // sheet 2 shows row 0 as page 3 of 42 and sheet 41 shows row 39. The sheet number must stay
    // below protocolPageCount.
    const ProtocolRow &row = protocol.rows.at(sheet - overview);
    const bool written = row.state == RowState::Written;
    // A row that is NotWritten or Changed prints its status where the start would stand. The
    // status must not be empty, because pageItems would then fall back to the empty date and time
    // and print a bare " / ".
    Page page = written ? pageOf(row.settings, row.start, protocol.timeCorrection)
                        : Page{row.settings, QString(), QString(), protocol.timeCorrection,
                               row.status,   QString()};
    page.pageNumber = pageNumber(sheet + 1, pages);
    return pageItems(page);
}

QVector<QVector<Item>> protocolSheets(const Protocol &protocol)
{
    const int pages = protocolPageCount(protocol);
    QVector<QVector<Item>> sheets;
    sheets.reserve(pages);
    for (int sheet = 0; sheet < pages; ++sheet)
        sheets.append(protocolSheet(protocol, sheet));
    return sheets;
}

QString interval(int hours, int minutes, int seconds)
{
    const QChar zero(QLatin1Char('0'));
    // Two digits is a minimum, not a limit: 1, 5, 0 gives "01:05:00", while 100 hours keeps all
    // three digits.
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(seconds, 2, 10, zero);
}

QString hysteresis(double value)
{
    // QString::number ignores the default locale, so "." stays.
    return QString::number(value, 'f', 1);
}

QString footer()
{
    return tr("%1 - Klimora Parameter Tool - Copyright © 2015-2026 Veltrix GmbH")
        .arg(QString::fromLatin1(Program::Title));
}

bool isCompletePdf(const QByteArray &bytes)
{
    // Trimming allows for the line break that may follow the end marker. What lies between the two
    // ends isn't looked at, so a caller may pass just the head and tail of a large file joined
    // together. Empty input fails.
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

FileStatus writePdfFile(const QString &target, const QByteArray &bytes)
{
    // Checked before the writer is called, so an incomplete PDF leaves an existing target as it
    // was.
    if (!isCompletePdf(bytes))
        return fileFailed(FileFailure::Mismatch);
    return writeWholeFile(target, bytes, InPlace::Never);
}

} // namespace Report
