#include "app/fileerrorbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

void showFileError(QWidget *parent, const QString &text, const QString &path,
                   const FileStatus &status)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Fehler"),
                    text, QMessageBox::Ok, parent);
    QString details = QDir::toNativeSeparators(path);
    const QString reason = failureReason(status);
    if (!reason.isEmpty())
        details += QLatin1Char('\n') + reason;
    box.setInformativeText(details);
    box.exec();
}
