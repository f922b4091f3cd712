#include "app/mainwindow.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

void MainWindow::markFormUnchanged()
{
    formBaseline = valuesToRecord(formValues());
    s_updateTitle();
}

bool MainWindow::confirmDiscardChanges(const QString &question)
{
    if (!isFormModified())
        return true;
    return QMessageBox::question(this, tr("Ungespeicherte Änderungen"),
                                 tr("Die Änderungen im Formular sind nicht gespeichert.") +
                                     QLatin1Char('\n') + question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

namespace {

// „Keller“ (Keller Nord), or only the name when there is no place.
QString deviceText(const ParameterSet &record)
{
    const QString name = readLatin1(record.name, Record::NameWidth);
    const QString place = readLatin1(record.place, Record::PlaceWidth);
    QString text = QStringLiteral("\u201e") + name + QStringLiteral("\u201c");
    if (!place.isEmpty())
        text += QStringLiteral(" (") + place + QLatin1Char(')');
    return text;
}

} // namespace

MainWindow::CardAnswer MainWindow::confirmCardOverwrite(const QString &path)
{
    ParameterSet onCard = zeroParameterSet();
    if (!cardHoldsOtherDevice(path, params, &onCard))
        return CardAnswer::Overwrite;

    QMessageBox box(
        QMessageBox::Warning, tr("SD-Karte"),
        tr("Auf der Karte %1 steht die Konfiguration für %2.\nMit %3 überschreiben?")
            .arg(QDir::toNativeSeparators(path), deviceText(onCard), deviceText(params)),
        QMessageBox::NoButton, this);
    QPushButton *overwrite = box.addButton(tr("Überschreiben"), QMessageBox::AcceptRole);
    QPushButton *saveAs = box.addButton(tr("Speichern unter…"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(tr("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return CardAnswer::Overwrite;
    if (box.clickedButton() == saveAs)
        return CardAnswer::SaveAs;
    return CardAnswer::Cancel;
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
