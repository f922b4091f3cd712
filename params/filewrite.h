#ifndef KLIMORA_FILEWRITE_H
#define KLIMORA_FILEWRITE_H

// Whole files written so that a failure leaves the earlier file as it was,
// and checked by reading them back. Plain code: no widget headers.

#include "params/filefailure.h"

#include <QByteArray>
#include <QString>

enum class InPlace
{
    Never,
    // When the folder refuses a second file beside the target (no room, no
    // right to create one, a name too long for it) but the target exists,
    // its bytes are overwritten in place; a new target whose name leaves no
    // room for a temporary one is created directly.
    WhenFolderRefuses
};

// A file name typed without a suffix gets `.suffix`; one with a suffix, or
// with a dot in its name at all, is kept. Only the name counts, not the
// folders above it.
QString withDefaultSuffix(const QString &path, const QString &suffix);

// Ok only when the file now holds exactly `bytes`; otherwise what failed.
FileStatus writeWholeFile(const QString &path, const QByteArray &bytes, InPlace inPlace);

// A regular file's content up to `limit` bytes; empty when it is longer
// (TooLarge, with its size), unreadable or not a regular file, and then
// `status` says why. Never blocks on a pipe or device.
QByteArray readRegularFile(const QString &path, qint64 limit, FileStatus *status = nullptr);

#endif
