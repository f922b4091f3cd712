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

} // namespace

void MainWindow::s_printProject()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setResolution(Report::Resolution);

    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(tr("Klimora Druckvorschau"));
    preview.setWindowIcon(QIcon(QStringLiteral(":/res/resources/print.png")));
    preview.exec();
}

void MainWindow::s_exportPDF()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(projectDir + QStringLiteral("/print.pdf"));
    printer.setResolution(Report::Resolution);

    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(tr("Klimora PDF Vorschau"));
    preview.setWindowIcon(QIcon(QStringLiteral(":/res/resources/exportpdf.png")));
    takeOverPdfPrinting(&preview);
    preview.exec();
}
