#ifndef KLIMORA_NATIVEFILE_H
#define KLIMORA_NATIVEFILE_H

// The few file calls the whole-file writer makes, each on the platform's own
// interface so that a failure is read from the failing call itself. Plain
// code: no widget headers.

#include "params/filefailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

enum class FileStep
{
    Open,
    Write,
    Sync,
    ReadBack,
    Rename,
    Folder
};

// The folder a file is written in, held open for the whole write: every
// step names its file relative to it, so a mount point detached or moved
// meanwhile cannot send a step to another file system. Where the platform
// has no such handle, the folder's path is used.
class NativeFolder
{
public:
    explicit NativeFolder(const QString &path);
    ~NativeFolder();
    NativeFolder(const NativeFolder &) = delete;
    NativeFolder &operator=(const NativeFolder &) = delete;

    // Why the folder could not be opened; None when it was.
    FileFailure failure() const { return openFailure; }
    // Replaces `to` in one step; both are names in this folder.
    FileFailure renameOver(const QString &from, const QString &to);
    void remove(const QString &name);
    // The folder's entries; the files themselves are already safe.
    void sync();

private:
    friend class NativeFile;
    QString pathOf(const QString &name) const;

    static constexpr qintptr Closed = -1;
    QString folderPath;
    qintptr handle = Closed;
    FileFailure openFailure = FileFailure::None;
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
    FileFailure createNew(const NativeFolder &folder, const QString &name,
                          bool *nameTaken = nullptr);
    // Read and write; only a regular file.
    FileFailure openExisting(const NativeFolder &folder, const QString &name);
    FileFailure writeAt(qint64 offset, const QByteArray &bytes);
    FileFailure sync();
    // The first `size` bytes through this handle; one byte more is asked for
    // so a longer file shows.
    FileFailure readBack(qint64 size, QByteArray *bytes);
    // The same after a sync, as the storage holds them: where the platform
    // allows, through a handle opened for it now, since some file system
    // drivers answer the writing one from what they no longer hold.
    FileFailure readStored(const NativeFolder &folder, const QString &name, qint64 size,
                           QByteArray *bytes);
    // Whether the storage holds exactly the `size` bytes that `expected`
    // hands out a part at a time (offset, length; a failure of its own ends
    // the check), read as readStored reads: a large file is never held whole.
    using ExpectedPart = std::function<FileFailure(qint64 offset, int length, QByteArray *part)>;
    FileFailure compareStored(const NativeFolder &folder, const QString &name, qint64 size,
                              const ExpectedPart &expected);
    // The mode of `other` in `folder`, where the platform has modes and it
    // differs.
    void takeModeOf(const NativeFolder &folder, const QString &other);
    FileFailure close();
    bool isOpen() const { return handle != Closed; }

private:
    static constexpr qintptr Closed = -1;
    qintptr handle = Closed;
};

// Where a write to `path` lands: `path` itself or, for a symbolic link,
// the end of its chain, which need not exist yet (a link into a card that
// is not inserted). A chain that loops fails; a missing folder is left for
// the write to find, so the link stays as it was.
FileFailure followLinks(const QString &path, QString *target);

// The file system holding `folder`, as the platform tells them apart; empty
// when the folder cannot be reached.
QByteArray fileSystemOf(const QString &folder);

// The error a test wants the next call of this step to fail with (an errno
// value), or 0. Set through setFileStepFault.
int injectedFileFault(FileStep step);

// The most a written file's check holds of it at once.
constexpr qint64 CheckPartSize = 256 * 1024;

#endif
