#ifndef KLIMORA_FILEWRITE_H
#define KLIMORA_FILEWRITE_H

// Whole files written so that a failure leaves the earlier file as it was,
// and checked by reading them back. Plain code: no widget headers.

#include "params/filefailure.h"
#include "params/nativefile.h"

#include <QByteArray>
#include <QString>

#include <functional>

enum class InPlace
{
    Never,
    // When the folder refuses a second file beside the target (no room, no
    // right to create one, a name too long for it) and the target is a
    // record of this program (exactly its size, starting with its signature),
    // its bytes are overwritten in place; a new target whose name leaves no
    // room for a temporary one is created directly.
    WhenFolderRefuses
};

// Whether a temporary file refused for this reason may give way to writing
// over the target itself: the reason lies with the folder or the file
// system, not with the target.
bool folderRefusedSecondFile(FileFailure failure);

// A file name typed without a suffix gets `.suffix`; one with a suffix, or
// with a dot in its name at all, is kept. Only the name counts, not the
// folders above it.
QString withDefaultSuffix(const QString &path, const QString &suffix);

// The folder part of `path` as written, not cleaned: "x/../" may pass a
// link. A root stays a root ("/", "E:/"); a bare name is in ".".
QString folderOf(const QString &path);

// Written to a new temporary file beside the target, synced, read back from
// the storage and compared, given the target's mode, renamed over it. Ok only
// when the file now holds exactly `bytes`; otherwise what failed, and the
// target holds its earlier bytes and no temporary file is left.
FileStatus writeWholeFile(const QString &path, const QByteArray &bytes, InPlace inPlace);

// The bytes of the regular file `source` written to `path` as writeWholeFile
// writes them, through a temporary file and never in place, held a part at
// a time, not whole: for files of any length.
FileStatus copyWholeFile(const QString &source, const QString &path);

// Test seam: called before each system call of a write with its step; a
// non-zero errno value makes that call fail with it. Empty turns it off.
void setFileStepFault(std::function<int(FileStep)> fault);

// A regular file's content up to `limit` bytes; empty when it is longer
// (TooLarge, with its size), unreadable or not a regular file, and then
// `status` says why. Never blocks on a pipe or device.
QByteArray readRegularFile(const QString &path, qint64 limit, FileStatus *status = nullptr);

#endif
