#ifndef KLIMORA_REPORTLAYOUT_H
#define KLIMORA_REPORTLAYOUT_H

// The settings report as plain data: what stands where on the page, how the
// values are written, and how the logical page is put onto a sheet of paper.
// QtCore only, so it can be checked without a printer or a window.

#include "params/filefailure.h"
#include "params/loggersettings.h"
#include "params/parameterset.h"

#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector>

namespace Report {

// The page is laid out in these units around the centre of the paper.
constexpr int PageWidth = 2048;
constexpr int PageHeight = 3072;
// Both report printers run at this resolution.
constexpr int Resolution = 300;

// Where the painter's origin goes and how far the logical page is scaled.
struct Transform
{
    QPointF origin;
    qreal scale;
};

// paperPixels: the whole sheet as it is oriented, in device pixels.
// printableOffset: the corner of the printable area on that sheet, which is
// where the painter's own origin lies.
Transform pageTransform(const QSize &paperPixels, const QPoint &printableOffset);

// One logger's page: its settings with the start and clock correction
// printed beside them.
struct Page
{
    LoggerSettings settings;
    QString date; // as the date editor displays it
    QString time; // as the time editor displays it
    int timeCorrection = 0;
    // Printed in place of the start when not empty: a protocol row whose
    // card was not written has no start.
    QString startNote;
    // "Seite n von m" in a protocol; empty on the main window's page.
    QString pageNumber;
};

struct Item
{
    enum Kind
    {
        Title,
        Heading,
        Body,
        Rule
    };
    Kind kind;
    // Texts: the left end of the baseline; the title: its rectangle's top left
    // corner; rules: the start point.
    QPointF at;
    // The title: its rectangle's bottom right corner; rules: the end point.
    QPointF to;
    QString text;
    // Texts that must fit a box (from `at` on): its width; 0 for any width.
    qreal width = 0;
};

// The page of a logger given `start` (the editors' formats) and the clock
// correction.
Page pageOf(const LoggerSettings &settings, const QDateTime &start, int timeCorrection);

// Everything on the page, in painting order.
QVector<Item> pageItems(const Page &page);

QString interval(int hours, int minutes, int seconds);
// One decimal and "." whatever the locale.
QString hysteresis(double value);
// The copyright line at the foot of the page.
QString footer();

// Whether a protocol row's card holds its settings.
enum class RowState
{
    Written,
    NotWritten,
    Changed
};

// One row of a series as its protocol prints it.
struct ProtocolRow
{
    LoggerSettings settings;
    RowState state = RowState::NotWritten;
    QString status;  // as the overview prints it
    QDateTime start; // the start on the card; only for a written row
};

struct Protocol
{
    QString name; // the series' file name, or "Unbenannt"
    QDate printedOn;
    int timeCorrection = 0;
    QVector<ProtocolRow> rows;
};

// The overview's table rows on one page; every overview page keeps room
// for the signature lines, so the last one needs no page of its own.
constexpr int OverviewRowsPerPage = 34;
int overviewPageCount(int rows);
QString pageNumber(int page, int pages);

// All pages of a protocol, in order: the overview, then one per row.
QVector<QVector<Item>> protocolSheets(const Protocol &protocol);
// The same one page at a time, for a protocol too long to hold whole.
int protocolPageCount(const Protocol &protocol);
QVector<Item> protocolSheet(const Protocol &protocol, int sheet);

// A PDF whose writing ran to its end: a full disk cuts off the tail first.
bool isCompletePdf(const QByteArray &bytes);

// The one way a PDF reaches its target: only a complete one, all or nothing.
FileStatus writePdfFile(const QString &target, const QByteArray &bytes);

} // namespace Report

#endif
