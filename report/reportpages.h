#ifndef KLIMORA_REPORTPAGES_H
#define KLIMORA_REPORTPAGES_H

// The settings report painted onto a printer: one page per set of values,
// as the main window prints its form, so a series prints the same page for
// each of its loggers.

#include "params/filefailure.h"
#include "report/reportlayout.h"

#include <QVector>

#include <functional>

class QPainter;
class QPrinter;

// How a page's text is set. The single report keeps the look it always had;
// a protocol of many pages leaves out the shaping that plain Latin text does
// without (ligatures, glyph positioning), a third of a long protocol's time.
enum class TextShaping
{
    Full,
    WhereNeeded
};

// One page onto a painter whose origin is the page's centre, in page units.
void paintReportPage(QPainter &painter, const Report::Page &page);

// Any page's items, as the page above paints them.
void paintReportItems(QPainter &painter, const QVector<Report::Item> &items,
                      TextShaping shaping = TextShaping::Full);

// False when the printer could not be opened or a page not begun.
bool printReportPages(QPrinter *printer, const QVector<Report::Page> &pages);
bool printReportSheets(QPrinter *printer, const QVector<QVector<Report::Item>> &sheets);
// The same with each page's items made as it is painted: a long series never
// holds all its pages at once.
using ReportSheetAt = std::function<QVector<Report::Item>(int page)>;
bool printReportSheets(QPrinter *printer, int pages, const ReportSheetAt &sheetAt,
                       TextShaping shaping = TextShaping::Full);

// All pages as one PDF at `target`, written whole or not at all; `title` is
// the document's title.
FileStatus writeReportPdf(const QString &target, int pages, const ReportSheetAt &sheetAt,
                          const QString &title, TextShaping shaping = TextShaping::Full);

// A series' protocol, printed or as a PDF titled after the series: each page
// made as it is painted, the text set as protocols set it.
bool printProtocol(QPrinter *printer, const Report::Protocol &protocol);
FileStatus writeProtocolPdf(const QString &target, const Report::Protocol &protocol);

#endif
