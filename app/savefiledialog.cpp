#include "app/savefiledialog.h"

#include "app/messagebox.h"
#include "params/filewrite.h"

#include <QFileDialog>
#include <QFileInfo>

QString askSaveFileName(QWidget *parent, const QString &title, const QString &start,
                        const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return QString();

    // The dialog adds no suffix to a typed path with a dot in a folder name,
    // and then has not asked about the final name either.
    const QString path = withDefaultSuffix(chosen, suffix);
    if (path != chosen && QFileInfo::exists(path) &&
        showMessage(parent, QMessageBox::Warning, dialog.windowTitle(),
                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName()),
                    {standardButton(QMessageBox::Yes), standardButton(QMessageBox::No)}, 1, 1) != 0)
        return QString();
    return path;
}
