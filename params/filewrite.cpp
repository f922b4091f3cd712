#include "params/filewrite.h"

#include "params/parameterset.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum class Access
{
    Read,
    ReadWrite
};

#ifdef Q_OS_UNIX
// Opened without blocking, so a pipe or device put in the file's place never
// hangs the program; what was opened is then tested, not the name.
FileStatus openRegularFile(QFile &file, const QString &path, Access access)
{
    const bool reading = access == Access::Read;
    const int flags = (reading ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return fileFailed(failureFromErrno(errno, reading));
    struct stat info;
    FileStatus status;
    if (::fstat(fd, &info) != 0)
        status = fileFailed(failureFromErrno(errno, reading));
    else if (!S_ISREG(info.st_mode))
        status = fileFailed(FileFailure::NotRegularFile);
    else if (!file.open(
                 fd, (reading ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered,
                 QFileDevice::AutoCloseHandle))
        status = fileFailed(reading ? FileFailure::Unreadable : FileFailure::Other);
    if (!status.ok())
        ::close(fd);
    return status;
}

#else
FileStatus openRegularFile(QFile &file, const QString &path, Access access)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fileFailed(FileFailure::Missing);
    if (!info.isFile())
        return fileFailed(FileFailure::NotRegularFile);
    file.setFileName(path);
    const bool opened =
        file.open(access == Access::Read
                      ? QIODevice::ReadOnly
                      : QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
    return opened ? FileStatus() : fileFailed(FileFailure::Unreadable);
}
#endif

std::function<int(FileStep)> &stepFault()
{
    static std::function<int(FileStep)> fault;
    return fault;
}

// Written, synced and compared with what the storage then holds. `name`
// is the file's name in `folder`.
FileFailure writeAndCheck(NativeFolder &folder, const QString &name, NativeFile &file,
                          const QByteArray &bytes)
{
    FileFailure failure = file.writeAt(0, bytes);
    if (failure == FileFailure::None)
        failure = file.sync();
    if (failure != FileFailure::None)
        return failure;
    return file.compareStored(
        folder, name, bytes.size(), [&bytes](qint64 offset, int length, QByteArray *part) {
            *part = QByteArray::fromRawData(bytes.constData() + offset, length);
            return FileFailure::None;
        });
}

// The same with the bytes of `source`, a part at a time in both directions.
FileFailure copyAndCheck(NativeFolder &folder, const QString &name, NativeFile &file, QFile &source,
                         qint64 size)
{
    const auto readSource = [&source, size](qint64 offset, int length, QByteArray *part) {
        if (offset + length > size || !source.seek(offset))
            return FileFailure::Unreadable;
        *part = source.read(length);
        return part->size() == length ? FileFailure::None : FileFailure::Unreadable;
    };
    QByteArray part;
    for (qint64 offset = 0; offset < size; offset += part.size()) {
        FileFailure failure = readSource(offset, int(qMin(size - offset, CheckPartSize)), &part);
        if (failure == FileFailure::None)
            failure = file.writeAt(offset, part);
        if (failure != FileFailure::None)
            return failure;
    }
    const FileFailure failure = file.sync();
    if (failure != FileFailure::None)
        return failure;
    return file.compareStored(folder, name, size, readSource);
}

// A fresh name beside the target, created by this call alone.
FileFailure createTemporary(NativeFolder &folder, const QString &target, NativeFile &file,
                            QString *temporary)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    FileFailure failure = FileFailure::Other;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = target + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        bool taken = false;
        failure = file.createNew(folder, name, &taken);
        if (failure == FileFailure::None)
            *temporary = name;
        if (!taken)
            break;
    }
    return failure;
}

using WriteStep = std::function<FileFailure(NativeFolder &, const QString &, NativeFile &)>;

FileFailure writeThroughTemporaryFile(NativeFolder &folder, const QString &target,
                                      const WriteStep &write)
{
    NativeFile file;
    QString temporary;
    FileFailure failure = createTemporary(folder, target, file, &temporary);
    if (failure != FileFailure::None)
        return failure;
    // Compared before the mode is set, so a target nobody may read still
    // gets its new bytes checked.
    failure = write(folder, temporary, file);
    if (failure == FileFailure::None)
        file.takeModeOf(folder, target);
    const FileFailure closed = file.close();
    if (failure == FileFailure::None)
        failure = closed;
    if (failure == FileFailure::None)
        failure = folder.renameOver(temporary, target);
    if (failure != FileFailure::None) {
        folder.remove(temporary);
        return failure;
    }
    folder.sync();
    return FileFailure::None;
}

// Read once more after a failed restore, so the user knows whether to
// write again.
FileContent contentNow(NativeFolder &folder, const QString &target, NativeFile &file,
                       const QByteArray &bytes, const QByteArray &before)
{
    QByteArray now;
    if (file.readStored(folder, target, bytes.size(), &now) != FileFailure::None)
        return FileContent::Unknown;
    return now == bytes    ? FileContent::New
           : now == before ? FileContent::Old
                           : FileContent::Neither;
}

// Over the existing record, which keeps its size: a full card needs no new
// cluster for it. Should the write fail, the old record is put back whole;
// should that fail too, `content` says what the file holds.
FileFailure writeInPlace(NativeFolder &folder, const QString &target, const QByteArray &bytes,
                         FileFailure refused, FileContent *content)
{
    NativeFile file;
    FileFailure failure = file.openExisting(folder, target);
    if (failure != FileFailure::None)
        return failure;
    QByteArray before;
    failure = file.readBack(bytes.size(), &before);
    if (failure != FileFailure::None)
        return failure;
    // Anything but a record of this program keeps the reason the folder gave.
    if (before.size() != Record::Size || !hasSignature(before))
        return refused;
    failure = writeAndCheck(folder, target, file, bytes);
    if (failure != FileFailure::None) {
        FileFailure restored = file.writeAt(0, before);
        if (restored == FileFailure::None)
            restored = file.sync();
        if (restored != FileFailure::None)
            *content = contentNow(folder, target, file, bytes, before);
    }
    return failure;
}

// Only where the name leaves no room for a temporary one. Created here, so
// a failure can remove it again without losing anything.
FileFailure writeNewFile(NativeFolder &folder, const QString &target, const QByteArray &bytes)
{
    NativeFile file;
    FileFailure failure = file.createNew(folder, target);
    if (failure != FileFailure::None)
        return failure;
    failure = writeAndCheck(folder, target, file, bytes);
    const FileFailure closed = file.close();
    if (failure == FileFailure::None)
        failure = closed;
    if (failure != FileFailure::None)
        folder.remove(target);
    else
        folder.sync();
    return failure;
}

} // namespace

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() || name.contains(QLatin1Char('.')) ? path
                                                             : path + QLatin1Char('.') + suffix;
}

QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    // A root stays a root: "/" and a drive's "E:/", where a card usually is.
    QString folder = path.left(slash);
    if (folder.isEmpty() || folder.endsWith(QLatin1Char(':')))
        folder += QLatin1Char('/');
    return folder;
}

QByteArray readRegularFile(const QString &path, qint64 limit, FileStatus *status)
{
    FileStatus ignored;
    FileStatus &result = status ? *status : ignored;
    QFile file;
    result = openRegularFile(file, path, Access::Read);
    if (!result.ok())
        return QByteArray();
    // The size is tested before anything is read, so a huge file chosen by
    // mistake costs nothing; one byte more than allowed shows a file that
    // grew meanwhile.
    if (file.size() > limit) {
        result = fileFailed(FileFailure::TooLarge, file.size());
        return QByteArray();
    }
    // A buffer the size of the file, not of the limit; more only while the
    // file grows under the read.
    QByteArray bytes;
    qint64 want = file.size() + 1;
    for (;;) {
        errno = 0;
        const QByteArray part = file.read(want);
        if (file.error() != QFileDevice::NoError) {
            result = fileFailed(errno == EIO ? FileFailure::InputOutput : FileFailure::Unreadable);
            return QByteArray();
        }
        bytes += part;
        if (part.size() < want || bytes.size() > limit)
            break;
        want = qMin(limit + 1 - bytes.size(), CheckPartSize);
    }
    if (bytes.size() > limit) {
        result = fileFailed(FileFailure::TooLarge, bytes.size());
        result.sizeIsLowerBound = true;
        return QByteArray();
    }
    result.size = bytes.size();
    return bytes;
}

bool folderRefusedSecondFile(FileFailure failure)
{
    switch (failure) {
    case FileFailure::NoSpace:
    case FileFailure::NoPermission:
    case FileFailure::NameTooLong:
        return true;
    default:
        return false;
    }
}

int injectedFileFault(FileStep step)
{
    return stepFault() ? stepFault()(step) : 0;
}

void setFileStepFault(std::function<int(FileStep)> fault)
{
    stepFault() = std::move(fault);
}

FileStatus writeWholeFile(const QString &path, const QByteArray &bytes, InPlace inPlace)
{
    // A link stays a link, even one whose file does not exist yet: the file
    // at the end of its chain gets the bytes.
    QString end;
    FileFailure failure = followLinks(path, &end);
    if (failure != FileFailure::None)
        return fileFailed(failure);
    const QString name = end.mid(end.lastIndexOf(QLatin1Char('/')) + 1);
    const QFileInfo target(end);
    // The folder is held for the whole write and every step names the file
    // in it, so a card's mount point going away meanwhile sends no step to
    // the disk below it.
    NativeFolder folder(folderOf(end));
    if (folder.failure() != FileFailure::None)
        return fileFailed(folder.failure());

    FileContent content = FileContent::NotChecked;
    failure = writeThroughTemporaryFile(
        folder, name, [&bytes](NativeFolder &in, const QString &temporary, NativeFile &file) {
            return writeAndCheck(in, temporary, file, bytes);
        });
    if (failure != FileFailure::None && inPlace == InPlace::WhenFolderRefuses &&
        bytes.size() == Record::Size && folderRefusedSecondFile(failure)) {
        if (target.isFile())
            failure = writeInPlace(folder, name, bytes, failure, &content);
        else if (failure == FileFailure::NameTooLong && !target.exists() && !target.isSymLink())
            failure = writeNewFile(folder, name, bytes);
    }
    FileStatus status = fileFailed(failure);
    status.content = content;
    return status;
}

FileStatus copyWholeFile(const QString &source, const QString &path)
{
    QFile from;
    FileStatus status = openRegularFile(from, source, Access::Read);
    if (!status.ok())
        return status;
    const qint64 size = from.size();
    QString end;
    FileFailure failure = followLinks(path, &end);
    if (failure != FileFailure::None)
        return fileFailed(failure);
    NativeFolder folder(folderOf(end));
    if (folder.failure() != FileFailure::None)
        return fileFailed(folder.failure());
    failure = writeThroughTemporaryFile(
        folder, end.mid(end.lastIndexOf(QLatin1Char('/')) + 1),
        [&from, size](NativeFolder &in, const QString &temporary, NativeFile &file) {
            return copyAndCheck(in, temporary, file, from, size);
        });
    return fileFailed(failure);
}
