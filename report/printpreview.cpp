#include "app/mainwindow.h"
#include "report/reportlayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QIcon>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

// Asks for the PDF's name and writes it. Cancelling, or a file that cannot be
// created, writes nothing and leaves the preview open.
void exportFromPreview(QPrintPreviewDialog *preview, QPrintPreviewWidget *pages)
{
    QPrinter *printer = preview->printer();
    const QString chosen = QFileDialog::getSaveFileName(
        preview, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"),
        printer->outputFileName(), QStringLiteral("*.pdf"));
    if (chosen.isEmpty())
        return;
    printer->setOutputFileName(Report::pdfFileName(chosen));
    pages->print();
    if (printer->printerState() == QPrinter::Error)
        return;
    preview->accept();
}

// The preview's own print button asks for a file name only on some platforms
// and, where it asks, still prints to the preset name when the question is
// cancelled. Its action is found by the text the toolkit gives it (through
// the same catalogue, so in any language) and rewired; should a toolkit
// version name it differently, the preview keeps its own behaviour.
void takeOverPdfPrinting(QPrintPreviewDialog *preview)
{
    auto *pages = preview->findChild<QPrintPreviewWidget *>();
    if (!pages)
        return;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : preview->findChildren<QAction *>()) {
        if (action->text() != printText)
            continue;
        if (QObject::disconnect(action, nullptr, preview, nullptr))
            QObject::connect(action, &QAction::triggered, preview,
                             [preview, pages] { exportFromPreview(preview, pages); });
        return;
    }
}

// Both previews: the report painted by the main window, run modally. Told
// which one it is: with no printer installed the toolkit turns a native
// printer into a PDF one, and that preview must keep its print dialog.
void runPreview(MainWindow *window, QPrinter *printer, const QString &title, const QString &icon,
                bool toPdfFile)
{
    QPrintPreviewDialog preview(printer, window);
    QObject::connect(&preview, SIGNAL(paintRequested(QPrinter *)), window,
                     SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(title);
    preview.setWindowIcon(QIcon(icon));
    if (toPdfFile)
        takeOverPdfPrinting(&preview);
    preview.exec();
}

} // namespace

void MainWindow::s_printProject()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setResolution(Report::Resolution);
    runPreview(this, &printer, tr("Klimora Druckvorschau"),
               QStringLiteral(":/res/resources/print.png"), false);
}

void MainWindow::s_exportPDF()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(projectDir + QStringLiteral("/print.pdf"));
    printer.setResolution(Report::Resolution);
    runPreview(this, &printer, tr("Klimora PDF Vorschau"),
               QStringLiteral(":/res/resources/exportpdf.png"), true);
}
