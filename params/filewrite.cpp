#include "params/filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool syncToDisk(QFile &file)
{
    return ::fsync(file.handle()) == 0;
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

bool syncToDisk(QFile &file)
{
    return file.flush();
}
#endif

// The temporary file beside the target could not be made or filled for a
// reason that lies with the folder or the file system, not with the target:
// no room for a second file, no right to create one, a name too long.
bool folderRefusedSecondFile(int error)
{
    switch (error) {
    case ENOSPC:
    case EACCES:
    case EPERM:
    case ENAMETOOLONG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return true;
    default:
        return false;
    }
}

// Written beside the target and renamed over it. `error` receives the
// system's reason when a step fails.
bool writeThroughTemporaryFile(const QString &path, const QByteArray &bytes, int *error)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        *error = errno;
        return false;
    }
    // commit() misses a short write that only shows when the buffer is
    // flushed and would rename the cut file over the old one, so flush first.
    // Without commit() the destructor discards the temporary file.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = errno;
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        *error = errno;
        return false;
    }
    return true;
}

// Over the existing file's first bytes, without truncating it first: a full
// card needs no new cluster for it. Should the write fail, the old bytes are
// put back as far as the card allows.
bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file;
    if (!openRegularFile(file, path, Access::ReadWrite).ok())
        return false;
    const QByteArray before = file.read(bytes.size());
    const qint64 oldSize = file.size();
    if (!file.seek(0))
        return false;
    if (file.write(bytes) == bytes.size() && file.resize(bytes.size()) && syncToDisk(file))
        return true;
    if (file.seek(0) && file.write(before) == before.size())
        file.resize(oldSize);
    syncToDisk(file);
    return false;
}

// Only where the name leaves no room for a temporary one. Created here, so
// a failure can remove it again without losing anything.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) == bytes.size() && syncToDisk(file))
        return true;
    file.remove();
    return false;
}

} // namespace

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() || name.contains(QLatin1Char('.')) ? path
                                                             : path + QLatin1Char('.') + suffix;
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
    errno = 0;
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        result = fileFailed(errno == EIO ? FileFailure::InputOutput : FileFailure::Unreadable);
        return QByteArray();
    }
    if (bytes.size() > limit) {
        result = fileFailed(FileFailure::TooLarge, bytes.size());
        return QByteArray();
    }
    result.size = bytes.size();
    return bytes;
}

FileStatus writeWholeFile(const QString &path, const QByteArray &bytes, InPlace inPlace)
{
    int error = 0;
    bool written = writeThroughTemporaryFile(path, bytes, &error);
    if (!written && inPlace == InPlace::WhenFolderRefuses && folderRefusedSecondFile(error)) {
        const QFileInfo target(path);
        if (target.isFile())
            written = writeInPlace(path, bytes);
        else if (error == ENAMETOOLONG && !target.exists() && !target.isSymLink())
            written = writeNewFile(path, bytes);
    }
    if (!written)
        return fileFailed(failureFromErrno(error, false));
    // What the file holds now is what counts, not what the calls said.
    FileStatus readBack;
    if (readRegularFile(path, bytes.size(), &readBack) != bytes)
        return readBack.ok() ? fileFailed(FileFailure::Mismatch) : readBack;
    return FileStatus();
}
