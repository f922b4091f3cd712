#ifndef KLIMORA_FILEQUESTIONS_H
#define KLIMORA_FILEQUESTIONS_H

// The questions before a file is replaced or a logger started. What makes
// each one necessary is decided by the session and the record rules; these
// only ask, and each names its answers.

#include "params/parameterset.h"

#include <QString>

class FileSession;
class QDateTime;
class QWidget;

enum class DiscardAnswer
{
    Discard,
    Keep
};
// What holds the edits a command would lose.
enum class UnsavedEdits
{
    Form,
    Series
};
// Asks whether the edits may go; `question` names the command.
DiscardAnswer askDiscardChanges(QWidget *parent, UnsavedEdits edits, const QString &question);
// Whether the command goes on; only asks when the form differs from the
// session's unchanged state.
bool confirmDiscardChanges(QWidget *parent, const FileSession &session, const ParameterSet &form,
                           const QString &question);

enum class CardAnswer
{
    Overwrite,
    SaveAs,      // "Speichern unter…"
    OtherFolder, // "Anderen Ordner wählen…", on the way of an export
    Cancel
};
enum class CardWay
{
    Save,
    Export,
    Series // a card of a series' pass: overwrite or wait for the next
};
// Asks only when the card file at `path` holds another device's record.
CardAnswer confirmCardOverwrite(QWidget *parent, const QString &path, const ParameterSet &form,
                                CardWay way = CardWay::Save);
// The same question about `onCard`, already read from `path`.
CardAnswer askCardOverwrite(QWidget *parent, const QString &path, const ParameterSet &onCard,
                            const ParameterSet &form, CardWay way);
// Before "Speichern" writes the session's current card file: Overwrite when
// the card is still inserted; otherwise says so and asks what to do, since
// writing would create the file on whatever lies below its folder now.
CardAnswer confirmCardInserted(QWidget *parent, const FileSession &session);

enum class StartAnswer
{
    SetNow,
    Keep,
    Cancel
};
// Asks only when `start` lies more than 10 minutes before `now`; `shown`
// is the start as the window shows it.
StartAnswer confirmStartTime(QWidget *parent, const QDateTime &start, const QDateTime &now,
                             const QString &shown);

#endif
