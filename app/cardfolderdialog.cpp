/*
 * Runs a modal directory chooser with the given card folders added to its side bar and returns the
 * chosen path.
 */
#include "app/cardfolderdialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QUrl>

QString chooseCardFolder(QWidget *parent, const QString &start, const QStringList &cards)
{
    QFileDialog dialog(parent, QCoreApplication::translate("MainWindow", "Laufwerk wählen"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // Setting the side bar replaces its whole list, so the cards are appended to the existing
    // places, skipping those already there.
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString &card : cards) {
        const QUrl url = QUrl::fromLocalFile(card);
        if (!places.contains(url))
            places.append(url);
    }
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
