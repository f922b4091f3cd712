/*
 * Gathers the path in native notation, the failure reason and the state of the content into the
 * details of a critical box, one per line, leaving out a reason or content that is empty.
 */
#include "app/fileerrorbox.h"
#include "app/messagebox.h"

#include <QCoreApplication>
#include <QDir>

void showFileError(QWidget *parent, const QString &text, const QString &path,
                   const FileStatus &status)
{
    QString details = QDir::toNativeSeparators(path);
    const QString reason = failureReason(status);
    if (!reason.isEmpty())
        details += QLatin1Char('\n') + reason;
    const QString content = contentAfterFailure(status);
    if (!content.isEmpty())
        details += QLatin1Char('\n') + content;
    showMessage(parent, QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Fehler"),
                text, {standardButton(QMessageBox::Ok)}, 0, 0, details);
}
