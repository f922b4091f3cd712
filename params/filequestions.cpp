#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QDir>

void MainWindow::markFormUnchanged()
{
    formBaseline = valuesToRecord(formValues());
    s_updateTitle();
}

bool MainWindow::confirmDiscardChanges(const QString &question)
{
    if (!isFormModified())
        return true;
    return showMessage(this, QMessageBox::Question, tr("Ungespeicherte Änderungen"),
                       tr("Die Änderungen im Formular sind nicht gespeichert.") +
                           QLatin1Char('\n') + question,
                       {standardButton(QMessageBox::Yes), standardButton(QMessageBox::No)}, 1,
                       1) == 0;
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

    const int answer = showMessage(
        this, QMessageBox::Warning, tr("SD-Karte"),
        tr("Auf der Karte %1 steht die Konfiguration für %2.\nMit %3 überschreiben?")
            .arg(QDir::toNativeSeparators(path), deviceText(onCard), deviceText(params)),
        {{tr("Überschreiben"), QMessageBox::AcceptRole},
         {tr("Speichern unter…"), QMessageBox::ActionRole},
         {tr("Abbrechen"), QMessageBox::RejectRole}},
        2, 2);
    if (answer == 0)
        return CardAnswer::Overwrite;
    if (answer == 1)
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

    const int answer =
        showMessage(this, QMessageBox::Question, tr("Einlegezeitpunkt"),
                    tr("Der Einlegezeitpunkt %1 liegt mehr als 10 Minuten zurück.\n"
                       "Das Gerät stellt beim Einlegen der SD-Karte seine Uhr danach.")
                        .arg(shown),
                    {standardButton(QMessageBox::Cancel),
                     {tr("Auf jetzt setzen"), QMessageBox::AcceptRole},
                     {tr("Beibehalten"), QMessageBox::AcceptRole}},
                    1, 0);
    if (answer == 1) {
        ui.editDate->setDate(now.date());
        ui.editTime->setTime(now.time());
        return true;
    }
    return answer == 2;
}
