#include "app/fileerrorbox.h"
#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "params/currentfile.h"
#include "params/filesession.h"
#include "params/filewrite.h"
#include "programversion.h"
#include "report/reportlayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cerrno>

namespace {

// A one-page report is a few dozen kilobytes; anything near this is not ours.
constexpr qint64 MaxPdfSize = 64 * 1024 * 1024;

// Painted into a scratch folder inside `folder`; `bytes` receives the PDF.
// Each attempt paints a printer of its own: a printer whose file once failed
// writes nothing ever after.
FileStatus paintPdf(const QPrinter &settings, QPrintPreviewWidget *pages, const QString &folder,
                    QByteArray *bytes)
{
    errno = 0;
    QTemporaryDir scratch(folder + QStringLiteral("/.klimora-XXXXXX"));
    if (!scratch.isValid())
        return fileFailed(failureFromErrno(errno, false));
    const QString draft = scratch.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(settings.resolution());
    printer.setPageLayout(settings.pageLayout());
    printer.setFullPage(settings.fullPage());
    printer.setColorMode(settings.colorMode());
    printer.setDocName(settings.docName());
    printer.setCreator(settings.creator());
    printer.setPdfVersion(settings.pdfVersion());
    printer.setOutputFileName(draft);
    emit pages->paintRequested(&printer);
    const bool painted = printer.printerState() != QPrinter::Error;
    FileStatus status;
    *bytes = readRegularFile(draft, MaxPdfSize, &status);
    if (status.ok() && (!painted || !Report::isCompletePdf(*bytes)))
        status = fileFailed(FileFailure::Mismatch);
    return status;
}

// Painted into a scratch file first and put in place only when complete, so
// an earlier PDF survives a failure and no cut file is left. The scratch
// file goes beside the target where the temporary folder cannot take it.
FileStatus writePdf(QPrinter *printer, QPrintPreviewWidget *pages, const QString &target)
{
    QByteArray bytes;
    FileStatus status = paintPdf(*printer, pages, QDir::tempPath(), &bytes);
    if (!status.ok())
        status = paintPdf(*printer, pages, QFileInfo(target).absolutePath(), &bytes);
    if (!status.ok())
        return status;
    return Report::writePdfFile(target, bytes);
}

// Says how it went: a status line on success, the error box on failure.
bool reportPdfWrite(MainWindow *window, QWidget *parent, const QString &target,
                    const FileStatus &status)
{
    if (!status.ok()) {
        showFileError(parent, MainWindow::tr("Fehler beim Schreiben der Datei !"), target, status);
        return false;
    }
    window->showStatusNote(FileSession::pdfWrittenText(target, window->parameters()));
    return true;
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
    if (reportPdfWrite(window, preview, target, writePdf(printer, pages, target)))
        preview->accept();
}

// The print dialog as the toolkit's preview runs it, except that printing
// into a file goes through the same PDF writer as the export.
void printFromPreview(MainWindow *window, QPrintPreviewDialog *preview, QPrintPreviewWidget *pages)
{
    QPrinter *printer = preview->printer();
    QPrintDialog dialog(printer, preview);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat || !printer->outputFileName().isEmpty()) {
        const QString target = printer->outputFileName();
        if (!reportPdfWrite(window, preview, target, writePdf(printer, pages, target)))
            return;
    } else {
        pages->print();
    }
    preview->accept();
}

// The preview's own print button asks for a file name only on some platforms
// and, where it asks, still prints to the preset name when the question is
// cancelled; where it prints into a file, it writes over the target directly.
// Its action is found by the text the toolkit gives it (through the same
// catalogue, so in any language) and rewired; should a toolkit version name
// it differently, the preview keeps its own behaviour.
void takeOverPrintButton(MainWindow *window, QPrintPreviewDialog *preview, bool toPdfFile)
{
    auto *pages = preview->findChild<QPrintPreviewWidget *>();
    if (!pages)
        return;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : preview->findChildren<QAction *>()) {
        if (action->text() != printText)
            continue;
        if (QObject::disconnect(action, nullptr, preview, nullptr)) {
            QObject::connect(action, &QAction::triggered, preview,
                             [window, preview, pages, toPdfFile] {
                                 if (toPdfFile)
                                     exportFromPreview(window, preview, pages);
                                 else
                                     printFromPreview(window, preview, pages);
                             });
            // The keys the main window's menu gives saving and printing.
            action->setShortcut(
                QKeySequence(toPdfFile ? QStringLiteral("Ctrl+S") : QStringLiteral("Ctrl+P")));
            action->setToolTip(toPdfFile ? MainWindow::tr("Als PDF speichern (Strg+S)")
                                         : MainWindow::tr("Drucken (Strg+P)"));
            // The tool bar makes its buttons unreachable by Tab; this one is
            // what the whole preview is for.
            for (QToolBar *bar : preview->findChildren<QToolBar *>())
                if (QWidget *button = bar->widgetForAction(action))
                    button->setFocusPolicy(Qt::TabFocus);
        }
        return;
    }
}

// The toolkit sizes a window at most two thirds of the screen wide, which on
// a smaller screen puts the tool bar's last buttons, printing among them,
// into an overflow menu out of reach of Tab. Widened as it is shown, before
// it is centred and kept on the screen: the whole tool bar where the screen
// has room.
class WholeToolBar : public QObject
{
public:
    explicit WholeToolBar(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        if (const QToolBar *bar = dialog->findChild<QToolBar *>()) {
            const int room = dialog->screen()->availableGeometry().width();
            const int wanted = std::min(bar->sizeHint().width(), room);
            if (dialog->width() < wanted)
                dialog->resize(wanted, dialog->height());
        }
        return false;
    }
};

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
    takeOverPrintButton(window, &preview, toPdfFile);
    new WholeToolBar(&preview);
    preview.exec();
}

} // namespace

// What a PDF of the report carries as title and creator; a print job is
// named by the same title.
void MainWindow::setReportMetadata(QPrinter *printer) const
{
    printer->setDocName(tr("Klimora-Vuvir \u2013 %1").arg(ui.editName->text()));
    printer->setCreator(QString::fromLatin1(Program::Title));
}

void MainWindow::s_printProject()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setResolution(Report::Resolution);
    setReportMetadata(&printer);
    runPreview(this, &printer, tr("Klimora Druckvorschau"),
               QStringLiteral(":/res/resources/print.png"), false);
}

void MainWindow::s_exportPDF()
{
    // The status line after the write names the device as the form has it.
    formToRecord();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A project folder stored empty or since removed would offer a file at
    // the root or nowhere.
    const QString folder =
        !projectDir.isEmpty() && QFileInfo(projectDir).isDir() ? projectDir : homeDir;
    printer.setOutputFileName(session->offeredPdfPath(folder, ui.editPlace->text()));
    setReportMetadata(&printer);
    printer.setResolution(Report::Resolution);
    runPreview(this, &printer, tr("Klimora PDF Vorschau"),
               QStringLiteral(":/res/resources/exportpdf.png"), true);
}
