#ifndef KLIMORA_FILEFAILURE_H
#define KLIMORA_FILEFAILURE_H

// Why reading or writing a file failed, as one kind for every platform, and
// the German reason the error boxes give for it. Plain code: no widget headers.

#include <QString>

enum class FileFailure
{
    None,
    NoSpace,
    ReadOnly,
    NoPermission,     // to write
    NoReadPermission, // to read
    FolderMissing,
    Missing,
    NameTooLong,
    InUse,
    InputOutput,
    TooLarge,
    NotRegularFile,
    WrongSize,
    WrongSignature,
    Empty,
    Unreadable,
    Mismatch, // written, but reads back different
    LinkLoop, // a chain of symbolic links that never ends in a file
    // The folder for scratch files (the system's temporary folder) is full;
    // the target's own disk may have room.
    ScratchNoSpace,
    Other
};

// What a file holds after a write failed and putting its old bytes back
// failed as well; NotChecked when the failure left nothing to tell.
enum class FileContent
{
    NotChecked,
    New,
    Old,
    Neither,
    Unknown
};

struct FileStatus
{
    FileFailure failure = FileFailure::None;
    qint64 size = -1; // the file's size where it was learnt, for the wrong-size reason
    FileContent content = FileContent::NotChecked;
    // The file held more than it stated (as /proc files do): `size` bytes
    // were read, how many more it has is unknown.
    bool sizeIsLowerBound = false;

    bool ok() const { return failure == FileFailure::None; }
};

inline FileStatus fileFailed(FileFailure failure, qint64 size = -1)
{
    return FileStatus{failure, size};
}

// A POSIX errno as the kind it stands for: every error open, read, write,
// rename and fsync list has one; only a bad descriptor, address or argument
// gives Other. `reading` tells a refused read from a refused write; a
// missing file on the way to writing means its folder is missing.
FileFailure failureFromErrno(int error, bool reading);

// One German sentence, e.g. "Kein Platz mehr auf dem Datenträger."; empty
// for None.
QString failureReason(const FileStatus &status);

// The line telling what the file now holds, e.g. "Die Datei enthält jetzt
// die alten Werte."; empty for NotChecked.
QString contentAfterFailure(const FileStatus &status);

#endif
