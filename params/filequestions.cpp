#include "app/mainwindow.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstring>

void MainWindow::markFormUnchanged()
{
    formBaseline = valuesToRecord(formValues());
}

bool MainWindow::confirmDiscardChanges()
{
    // Compared as collected, so what the record cannot tell apart is no change.
    const ParameterSet now = valuesToRecord(formValues());
    if (std::memcmp(&now, &formBaseline, sizeof now) == 0)
        return true;
    return QMessageBox::question(this, tr("Ungespeicherte Änderungen"),
                                 tr("Die Änderungen im Formular sind nicht gespeichert.\n"
                                    "Verwerfen und eine Datei öffnen?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::confirmStartTime()
{
    const QDateTime start(ui.editDate->date(), ui.editTime->time());
    const QDateTime now = QDateTime::currentDateTime();
    if (!startIsStale(start, now))
        return true;
    // "kein Datum" lies long past; the question names it as the form shows it.
    const QString shown = ui.editDate->date() == noStartDate()
                              ? ui.editDate->specialValueText()
                              : start.toString(QStringLiteral("dd.MM.yyyy HH:mm"));

    QMessageBox box(QMessageBox::Question, tr("Einlegezeitpunkt"),
                    tr("Der Einlegezeitpunkt %1 liegt mehr als 10 Minuten zurück.\n"
                       "Das Gerät stellt beim Einlegen der SD-Karte seine Uhr danach.")
                        .arg(shown),
                    QMessageBox::Cancel, this);
    QPushButton *setNow = box.addButton(tr("Auf jetzt setzen"), QMessageBox::AcceptRole);
    QPushButton *keep = box.addButton(tr("Beibehalten"), QMessageBox::AcceptRole);
    box.setDefaultButton(setNow);
    box.exec();
    if (box.clickedButton() == setNow) {
        ui.editDate->setDate(now.date());
        ui.editTime->setTime(now.time());
        return true;
    }
    return box.clickedButton() == keep;
}
