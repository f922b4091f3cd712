/*
 * Puts the questions that precede losing edits, overwriting a card or using an old start time, and
 * returns each reply as an enum value. The confirm functions first test whether a question is
 * needed and return the answer for going on if it is not; otherwise they show a box through
 * askQuestion. Nothing here writes a file or changes the form or session, so the caller must act
 * on the answer.
 */
#include "params/filequestions.h"

#include "app/messagebox.h"
#include "params/currentfile.h"
#include "params/filesession.h"
#include "params/parameterfile.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// Fixes the translation context for the free functions of this file, which have no class to supply
// one.
QString tr(const char *text)
{
    return QCoreApplication::translate("FileQuestions", text);
}

} // namespace

DiscardAnswer askDiscardChanges(QWidget *parent, UnsavedEdits edits, const QString &question)
{
    const QString unsaved = edits == UnsavedEdits::Form
                                ? tr("Die Änderungen im Formular sind nicht gespeichert.")
                                : tr("Die Änderungen an der Serie sind nicht gespeichert.");
    // Keep is passed for both trailing answers, so a reply that does not choose a button
    // explicitly is not meant to cost the edits.
    return askQuestion<DiscardAnswer>(parent, QMessageBox::Question,
                                      tr("Ungespeicherte Änderungen"),
                                      unsaved + QLatin1Char('\n') + question,
                                      {{DiscardAnswer::Discard, standardButton(QMessageBox::Yes)},
                                       {DiscardAnswer::Keep, standardButton(QMessageBox::No)}},
                                      DiscardAnswer::Keep, DiscardAnswer::Keep);
}

bool confirmDiscardChanges(QWidget *parent, const FileSession &session, const ParameterSet &form,
                           const QString &question)
{
    // An unchanged form returns true without a box. The session compares the whole record, so a
    // form in which only the start differs is asked about too.
    return !session.isModified(form) ||
           askDiscardChanges(parent, UnsavedEdits::Form, question) == DiscardAnswer::Discard;
}

CardAnswer confirmCardOverwrite(QWidget *parent, const QString &path, const ParameterSet &form,
                                CardWay way)
{
    ParameterSet onCard = zeroParameterSet();
    // False also covers a missing file and one that is no record, so Overwrite here means that no
    // other device's record was found, not that the user agreed. When it is true, `onCard` has
    // been filled and is passed on, which spares a second read.
    if (!cardHoldsOtherDevice(path, form, &onCard))
        return CardAnswer::Overwrite;
    return askCardOverwrite(parent, path, onCard, form, way);
}

CardAnswer askCardOverwrite(QWidget *parent, const QString &path, const ParameterSet &onCard,
                            const ParameterSet &form, CardWay way)
{
    QString details;
    const QString shown = pathInBox(path, &details);
    QVector<AnswerButton<CardAnswer>> choices{
        {CardAnswer::Overwrite, {tr("Ü&berschreiben"), QMessageBox::AcceptRole}}};
    // The middle button depends on the way: Save offers another file name, Export another folder,
    // and Series gets neither, leaving only overwrite and cancel.
    if (way == CardWay::Save)
        choices.append({CardAnswer::SaveAs, {tr("&Speichern unter…"), QMessageBox::ActionRole}});
    else if (way == CardWay::Export)
        choices.append(
            {CardAnswer::OtherFolder, {tr("Anderen &Ordner wählen…"), QMessageBox::ActionRole}});
    choices.append({CardAnswer::Cancel, {tr("&Abbrechen"), QMessageBox::RejectRole}});
    // The three texts go into one arg call, which replaces all markers in a single pass. A path or
    // device name that itself contains "%2" therefore stays as written; chained calls would
    // replace it.
    return askQuestion(parent, QMessageBox::Warning, tr("SD-Karte"),
                       tr("Auf der Karte %1 steht die Konfiguration für %2.\nMit %3 überschreiben?")
                           .arg(shown, deviceLabel(onCard), deviceLabel(form)),
                       choices, CardAnswer::Cancel, CardAnswer::Cancel, details);
}

CardAnswer confirmCardInserted(QWidget *parent, const FileSession &session)
{
    if (session.currentCardInserted())
        return CardAnswer::Overwrite;
    QString details;
    const QString shown = pathInBox(session.currentPath(), &details);
    // Overwrite is not among the buttons, so a caller that receives it knows the session found the
    // card inserted.
    return askQuestion<CardAnswer>(
        parent, QMessageBox::Warning, tr("SD-Karte"), tr("SD-Karte nicht gefunden: %1").arg(shown),
        {{CardAnswer::SaveAs, {tr("&Speichern unter…"), QMessageBox::ActionRole}},
         {CardAnswer::Cancel, {tr("&Abbrechen"), QMessageBox::RejectRole}}},
        CardAnswer::Cancel, CardAnswer::Cancel, details);
}

StartAnswer confirmStartTime(QWidget *parent, const QDateTime &start, const QDateTime &now,
                             const QString &shown)
{
    // Keep is returned both for a start that is recent enough and for an old one the user wants to
    // retain; the caller treats them alike.
    if (!startIsStale(start, now))
        return StartAnswer::Keep;
    // SetNow is only an answer: the caller has to put the new time into the form. `shown` is used
    // for the text alone, while the test above uses `start`.
    return askQuestion<StartAnswer>(
        parent, QMessageBox::Question, tr("Einlegezeitpunkt"),
        tr("Der Einlegezeitpunkt %1 liegt mehr als 10 Minuten zurück.\n"
           "Das Gerät stellt beim Einlegen der SD-Karte seine Uhr danach.")
            .arg(shown),
        {{StartAnswer::Cancel, {tr("&Abbrechen"), QMessageBox::RejectRole}},
         {StartAnswer::SetNow, {tr("Auf &jetzt setzen"), QMessageBox::AcceptRole}},
         {StartAnswer::Keep, {tr("&Beibehalten"), QMessageBox::AcceptRole}}},
        StartAnswer::SetNow, StartAnswer::Cancel);
}
