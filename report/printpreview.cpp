#include "app/fileerrorbox.h"
#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "params/currentfile.h"
#include "params/filewrite.h"
#include "report/reportlayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// A one-page report is a few dozen kilobytes; anything near this is not ours.
constexpr qint64 MaxPdfSize = 64 * 1024 * 1024;

// Painted into a scratch file first and copied over the target only when
// complete, so an earlier PDF survives a failure and no cut file is left.
FileStatus writePdf(QPrinter *printer, QPrintPreviewWidget *pages, const QString &target)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fileFailed(FileFailure::Other);
    const QString draft = scratch.filePath(QStringLiteral("report.pdf"));
    printer->setOutputFileName(draft);
    pages->print();
    const bool painted = printer->printerState() != QPrinter::Error;
    printer->setOutputFileName(target);
    FileStatus status;
    const QByteArray bytes = readRegularFile(draft, MaxPdfSize, &status);
    if (!painted || !Report::isCompletePdf(bytes))
        return status.ok() ? fileFailed(FileFailure::Other) : status;
    return writeWholeFile(target, bytes, InPlace::Never);
}

// Asks for the PDF's name and writes it. Cancelling writes nothing and leaves
// the preview open; so does a failure, after saying so.
void exportFromPreview(MainWindow *window, QPrintPreviewDialog *preview, QPrintPreviewWidget *pages)
{
    QPrinter *printer = preview->printer();
    const QString target = askSaveFileName(
        preview, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"),
        printer->outputFileName(), QStringLiteral("*.pdf"), QStringLiteral("pdf"));
    if (target.isEmpty())
        return;
    const FileStatus status = writePdf(printer, pages, target);
    if (!status.ok()) {
        showFileError(preview, MainWindow::tr("Fehler beim Schreiben der Datei !"), target, status);
        return;
    }
    window->showStatusNote(
        MainWindow::tr("PDF gespeichert: %1").arg(QDir::toNativeSeparators(target)));
    preview->accept();
}

// The preview's own print button asks for a file name only on some platforms
// and, where it asks, still prints to the preset name when the question is
// cancelled. Its action is found by the text the toolkit gives it (through
// the same catalogue, so in any language) and rewired; should a toolkit
// version name it differently, the preview keeps its own behaviour.
void takeOverPdfPrinting(MainWindow *window, QPrintPreviewDialog *preview)
{
    auto *pages = preview->findChild<QPrintPreviewWidget *>();
    if (!pages)
        return;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : preview->findChildren<QAction *>()) {
        if (action->text() != printText)
            continue;
        if (QObject::disconnect(action, nullptr, preview, nullptr)) {
            QObject::connect(action, &QAction::triggered, preview, [window, preview, pages] {
                exportFromPreview(window, preview, pages);
            });
            action->setToolTip(MainWindow::tr("Als PDF speichern"));
        }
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
        takeOverPdfPrinting(window, &preview);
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
    // A project folder stored empty or since removed would offer a file at
    // the root or nowhere.
    const QString folder =
        !projectDir.isEmpty() && QFileInfo(projectDir).isDir() ? projectDir : homeDir;
    printer.setOutputFileName(offeredPdfPath(fileName, ui.editPlace->text(), folder));
    printer.setDocName(tr("Klimora-Vuvir \u2013 %1").arg(ui.editName->text()));
    printer.setCreator(QStringLiteral("Klimora-Vuvir V 2.1"));
    printer.setResolution(Report::Resolution);
    runPreview(this, &printer, tr("Klimora PDF Vorschau"),
               QStringLiteral(":/res/resources/exportpdf.png"), true);
}
