#ifndef KLIMORA_PARAMETERFILE_H
#define KLIMORA_PARAMETERFILE_H

// Project files and "ZEPHASET.DAT": one raw 512-byte record each.
// Plain code: no widget headers.

#include "params/filefailure.h"
#include "params/parameterset.h"

#include <QDateTime>
#include <QString>

// The size is tested before anything is read, so a huge file chosen by
// mistake is refused at once; a pipe or device is refused without waiting.
// A file of another size is WrongSize (Empty when it has no bytes), one of
// 512 bytes that is no record WrongSignature. `record` is only changed on
// success.
FileStatus readParameterFile(const QString &path, ParameterSet *record);

// Written beside the target and renamed over it: a failed write leaves the
// earlier file as it was and no temporary file behind. Where the folder has
// no room or right for that second file, an existing target is overwritten
// in place. Ok only when the file reads back as the record.
FileStatus writeParameterFile(const QString &path, const ParameterSet &record);

// Up to and including the last "/"; without one, `current` stays.
QString directoryPart(const QString &path, const QString &current);

// The card file inside a directory the user picked.
QString exportTarget(const QString &directory);

// The logger sets its clock from the start when the card goes in; a start
// more than ten minutes before `now` would set it wrong.
bool startIsStale(const QDateTime &start, const QDateTime &now);

#endif
