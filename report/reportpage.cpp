#include "app/mainwindow.h"
#include "report/reportlayout.h"
#include "report/reportpages.h"

#include "params/filewrite.h"
#include "params/scratchfile.h"
#include "programversion.h"

#include <QDir>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// A page is a few dozen kilobytes; a long series stays far below this.
constexpr qint64 MaxReportPdfSize = 512 * 1024 * 1024;

QFont reportFont(int pointSize, int weight, TextShaping shaping)
{
    QFont font(QStringLiteral("Tahoma"), pointSize, weight);
    // Lets fontconfig pick the system's sans font where Tahoma is missing.
    font.setStyleHint(QFont::SansSerif,
                      shaping == TextShaping::Full ? QFont::PreferDefault : QFont::PreferNoShaping);
    return font;
}

// A text wider than its box gets smaller type, so it shows whole.
void drawFitted(QPainter &painter, const Report::Item &item, const QFont &font)
{
    QFont fitted = font;
    painter.setFont(fitted);
    const auto widthOf = [&painter, &item] {
        return painter
            .boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::TextSingleLine, item.text)
            .width();
    };
    while (widthOf() > item.width && fitted.pointSizeF() > 1.0) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.25);
        painter.setFont(fitted);
    }
    painter.drawText(item.at, item.text);
}

} // namespace

void paintReportPage(QPainter &painter, const Report::Page &page)
{
    paintReportItems(painter, Report::pageItems(page));
}

void paintReportItems(QPainter &painter, const QVector<Report::Item> &items, TextShaping shaping)
{
    const QFont titleFont = reportFont(14, QFont::DemiBold, shaping);
    const QFont headingFont = reportFont(9, QFont::DemiBold, shaping);
    const QFont bodyFont = reportFont(9, QFont::Normal, shaping);
    for (const Report::Item &item : items) {
        switch (item.kind) {
        case Report::Item::Title:
            painter.setFont(titleFont);
            painter.drawText(QRectF(item.at, item.to), Qt::AlignCenter, item.text);
            break;
        case Report::Item::Heading:
            if (item.width > 0) {
                drawFitted(painter, item, headingFont);
                break;
            }
            painter.setFont(headingFont);
            painter.drawText(item.at, item.text);
            break;
        case Report::Item::Body:
            if (item.width > 0) {
                drawFitted(painter, item, bodyFont);
                break;
            }
            painter.setFont(bodyFont);
            painter.drawText(item.at, item.text);
            break;
        case Report::Item::Rule:
            painter.drawLine(item.at, item.to);
            break;
        }
    }
}

bool printReportPages(QPrinter *printer, const QVector<Report::Page> &pages)
{
    QVector<QVector<Report::Item>> sheets;
    sheets.reserve(pages.size());
    for (const Report::Page &page : pages)
        sheets.append(Report::pageItems(page));
    return printReportSheets(printer, sheets);
}

bool printReportSheets(QPrinter *printer, const QVector<QVector<Report::Item>> &sheets)
{
    return printReportSheets(printer, sheets.size(),
                             [&sheets](int page) { return sheets.at(page); });
}

bool printReportSheets(QPrinter *printer, int pages, const ReportSheetAt &sheetAt,
                       TextShaping shaping)
{
    // A printer that cannot be opened (say, a PDF in a folder without write
    // access) simply gets no page; the preview tells that from its state.
    QPainter painter(printer);
    if (!painter.isActive())
        return false;

    const int resolution = printer->resolution();
    const QPageLayout layout = printer->pageLayout();
    const Report::Transform transform = Report::pageTransform(
        layout.fullRectPixels(resolution).size(), layout.paintRectPixels(resolution).topLeft());
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !printer->newPage())
            return false;
        painter.resetTransform();
        painter.translate(transform.origin);
        painter.scale(transform.scale, transform.scale);
        paintReportItems(painter, sheetAt(index), shaping);
    }
    return painter.end();
}

Report::Page MainWindow::reportPage() const
{
    Report::Page page;
    page.settings = formSettings();
    page.date = ui.editDate->text();
    page.time = ui.editTime->text();
    // The number, not the special text "keine" the spin box shows at its minimum.
    page.timeCorrection = ui.spinTimeError->value();
    return page;
}

void MainWindow::s_printDocument(QPrinter *printer)
{
    printReportPages(printer, {reportPage()});
}

FileStatus writeReportPdf(const QString &target, int pages, const ReportSheetAt &sheetAt,
                          const QString &title, TextShaping shaping)
{
    // Painted beside nothing of the user's: a scratch folder, then checked
    // and put in place by the whole-file writer, which copies it a part at a
    // time.
    errno = 0;
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/.klimora-XXXXXX"));
    if (!scratch.isValid())
        return fileFailed(errno == ENOSPC ? FileFailure::ScratchNoSpace
                                          : failureFromErrno(errno, false));
    const QString draft = scratch.filePath(QStringLiteral("protokoll.pdf"));
    const ScratchFileGuard guard(draft, scratch.path());
    // The printer says nothing of a short write: a draft cut off where the
    // folder has no room left is told by the room, while the draft is there.
    const auto cutOff = [&scratch] {
        constexpr qint64 Room = 1024 * 1024;
        return fileFailed(QStorageInfo(scratch.path()).bytesAvailable() < Room
                              ? FileFailure::ScratchNoSpace
                              : FileFailure::Mismatch);
    };
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(Report::Resolution);
        printer.setDocName(title);
        printer.setCreator(QString::fromLatin1(Program::Title));
        printer.setOutputFileName(draft);
        if (!printReportSheets(&printer, pages, sheetAt, shaping) ||
            printer.printerState() == QPrinter::Error)
            return cutOff();
    }
    QFile file(draft);
    if (!file.open(QIODevice::ReadOnly))
        return fileFailed(FileFailure::Unreadable);
    if (file.size() > MaxReportPdfSize)
        return fileFailed(FileFailure::TooLarge, file.size());
    // Its first bytes and its end tell whether the writing ran to its end.
    constexpr qint64 Tail = 1024;
    QByteArray ends = file.read(qMin(file.size(), Tail));
    if (file.size() > Tail && file.seek(file.size() - Tail))
        ends += file.read(Tail);
    file.close();
    if (!Report::isCompletePdf(ends))
        return cutOff();
    return copyWholeFile(draft, target);
}

namespace {

ReportSheetAt protocolSheetAt(const Report::Protocol &protocol)
{
    return [&protocol](int sheet) { return Report::protocolSheet(protocol, sheet); };
}

} // namespace

bool printProtocol(QPrinter *printer, const Report::Protocol &protocol)
{
    return printReportSheets(printer, Report::protocolPageCount(protocol),
                             protocolSheetAt(protocol), TextShaping::WhereNeeded);
}

FileStatus writeProtocolPdf(const QString &target, const Report::Protocol &protocol)
{
    return writeReportPdf(target, Report::protocolPageCount(protocol), protocolSheetAt(protocol),
                          protocol.name, TextShaping::WhereNeeded);
}
