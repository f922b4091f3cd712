#ifndef KLIMORA_CARDFOLDERDIALOG_H
#define KLIMORA_CARDFOLDERDIALOG_H

#include <QString>
#include <QStringList>

class QWidget;

// The folder dialog of "Exportiere auf SD-Karte", opened in `start`. The card
// volumes mounted now are offered in the side bar where the toolkit's own
// dialog is used; the desktop's own has none, but opens in `start` as well.
// The folder chosen, empty when cancelled.
QString chooseCardFolder(QWidget *parent, const QString &start, const QStringList &cards);

#endif
