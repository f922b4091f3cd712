#ifndef KLIMORA_NATIVEFILE_H
#define KLIMORA_NATIVEFILE_H

// The few file calls the whole-file writer makes, each on the platform's own
// interface so that a failure is read from the failing call itself. Plain
// code: no widget headers.

#include "params/filefailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

enum class FileStep
{
    Open,
    Write,
    Sync,
    ReadBack,
    Rename
};

class NativeFile
{
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(const NativeFile &) = delete;
    NativeFile &operator=(const NativeFile &) = delete;

    // Fails when the name exists (then `nameTaken` is set), so the file is
    // surely this program's own.
    FileFailure createNew(const QString &path, bool *nameTaken = nullptr);
    // Read and write; only a regular file.
    FileFailure openExisting(const QString &path);
    FileFailure writeAt(qint64 offset, const QByteArray &bytes);
    FileFailure sync();
    // The first `size` bytes as the storage holds them, not as the cache
    // remembers them; one byte more is asked for so a longer file shows.
    FileFailure readBack(qint64 size, QByteArray *bytes);
    // The mode of `other`, where the platform has modes and it differs.
    void takeModeOf(const QString &other);
    FileFailure close();
    bool isOpen() const { return handle != Closed; }

private:
    static constexpr qintptr Closed = -1;
    qintptr handle = Closed;
};

// Replaces `to` in one step.
FileFailure renameOver(const QString &from, const QString &to);
void removeFile(const QString &path);
// The folder entry of a renamed file; the file itself is already safe.
void syncFolderOf(const QString &path);

// The error a test wants the next call of this step to fail with (an errno
// value), or 0. Set through setFileStepFault.
int injectedFileFault(FileStep step);

#endif
