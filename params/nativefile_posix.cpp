/*
 * Carries out the writer's file steps with POSIX descriptor calls. NativeFolder opens the
 * directory once, and its descriptor is the base against which files are opened, renamed and
 * removed by bare name. Each NativeFile then works on a descriptor of its own, with pread and
 * pwrite taking explicit offsets, so no file position is shared between writing and checking.
 * Calls that carry a FileStep go through systemCall, and failures come back as errno translated
 * into a FileFailure. followLinks and fileSystemOf work on plain paths and need no open folder.
 */
#include "params/nativefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs `call` unless a fault is injected for `step`; retried while a signal
// interrupts it.
template <typename Call> auto systemCall(FileStep step, Call call) -> decltype(call())
{
    for (;;) {
        decltype(call()) result;
        // An injected fault looks like a real one to the caller: errno set and -1 returned. An
        // injected EINTR is retried too, asking for the fault again on each round.
        if (const int fault = injectedFileFault(step)) {
            errno = fault;
            result = -1;
        } else {
            result = call();
        }
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// errno must still hold the failing call's value here, so nothing that may change it belongs
// between the two.
FileFailure lastFailure(bool reading)
{
    return failureFromErrno(errno, reading);
}

FileFailure readFailure()
{
    return errno == EIO ? FileFailure::InputOutput : FileFailure::Unreadable;
}

// Success does not mean the length was right. For a size of 100 the buffer takes 101 bytes: a
// 60-byte file returns 60, a longer one 101, and the caller has to compare.
FileFailure readFrom(int fd, qint64 size, QByteArray *bytes)
{
#ifdef POSIX_FADV_DONTNEED
    // Synced pages are clean, so dropping them makes the read go to the disk.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
#endif
    // size + 1 must fit an int; compareFrom has no such bound because it reads in parts.
    bytes->resize(int(size + 1));
    qint64 done = 0;
    while (done < bytes->size()) {
        const ssize_t got = systemCall(FileStep::ReadBack, [&] {
            return ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(done));
        });
        if (got < 0) {
            bytes->clear();
            return readFailure();
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes->truncate(int(done));
    return FileFailure::None;
}

// With a size of 600000 the reads return 262144, 262144 and 75712 bytes; one last request for a
// single byte returns 0 and the check succeeds.
FileFailure compareFrom(int fd, qint64 size, const NativeFile::ExpectedPart &expected)
{
#ifdef POSIX_FADV_DONTNEED
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
#endif
    // For a size of 0 this is still one byte, enough to notice that the file is not empty.
    QByteArray part(int(qMin(size + 1, CheckPartSize)), Qt::Uninitialized);
    QByteArray wanted;
    qint64 done = 0;
    // Up to one byte past the end, so a longer file shows.
    while (done <= size) {
        const qint64 want = qMin(qint64(part.size()), size + 1 - done);
        const ssize_t got = systemCall(FileStep::ReadBack, [&] {
            return ::pread(fd, part.data(), size_t(want), off_t(done));
        });
        if (got < 0)
            return readFailure();
        if (got == 0)
            break;
        // Tested before `expected` is called, so it is never asked for bytes beyond `size`.
        if (done + got > size)
            return FileFailure::Mismatch;
        const FileFailure failure = expected(done, int(got), &wanted);
        if (failure != FileFailure::None)
            return failure;
        // The length is compared first, which keeps memcmp inside `wanted`.
        if (wanted.size() != got || std::memcmp(part.constData(), wanted.constData(), size_t(got)))
            return FileFailure::Mismatch;
        done += got;
    }
    // An early end of the file leaves `done` below `size`.
    return done == size ? FileFailure::None : FileFailure::Mismatch;
}

} // namespace

NativeFolder::NativeFolder(const QString &path) : folderPath(path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = systemCall(FileStep::Folder, [&] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
#ifdef O_PATH
    // A folder one may write in but not list still takes the steps; only
    // its sync is then refused.
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    // When the second open was tried, errno is from that one. On failure the handle stays Closed.
    if (fd < 0)
        openFailure = lastFailure(false);
    else
        handle = fd;
}

// Files opened through this folder have their own descriptors and stay usable afterwards.
NativeFolder::~NativeFolder()
{
    if (handle != Closed)
        ::close(int(handle));
}

QString NativeFolder::pathOf(const QString &name) const
{
    return folderPath + QLatin1Char('/') + name;
}

FileFailure NativeFolder::renameOver(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int fd = int(handle);
    const int result = systemCall(FileStep::Rename, [&] {
        return ::renameat(fd, source.constData(), fd, target.constData());
    });
    return result == 0 ? FileFailure::None : lastFailure(false);
}

// The result is dropped, so a name that is already gone is no error.
void NativeFolder::remove(const QString &name)
{
    ::unlinkat(int(handle), QFile::encodeName(name).constData(), 0);
}

void NativeFolder::sync()
{
    ::fsync(int(handle));
}

// An error from this close is lost; a caller that needs it calls close() first, which leaves
// nothing to do here.
NativeFile::~NativeFile()
{
    if (isOpen())
        ::close(int(handle));
}

FileFailure NativeFile::createNew(const NativeFolder &folder, const QString &name, bool *nameTaken)
{
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = systemCall(FileStep::Open, [&] {
        // O_EXCL makes the test for the name and the creation one step, and refuses a symbolic
        // link as well. The umask narrows 0666; takeModeOf can set another mode later.
        return ::openat(int(folder.handle), encoded.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
    if (fd < 0) {
        // Written only on failure; after a success the caller's value stands as it was.
        if (nameTaken)
            *nameTaken = errno == EEXIST;
        return lastFailure(false);
    }
    handle = fd;
    return FileFailure::None;
}

FileFailure NativeFile::openExisting(const NativeFolder &folder, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    // Without blocking, so a pipe or device in the file's place never hangs.
    const int fd = systemCall(FileStep::Open, [&] {
        return ::openat(int(folder.handle), encoded.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        return lastFailure(false);
    // Stored before the checks, so a file refused below is still open and is closed by close() or
    // the destructor.
    handle = fd;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return lastFailure(false);
    return S_ISREG(info.st_mode) ? FileFailure::None : FileFailure::NotRegularFile;
}

// Writes at `offset` without moving a file position. If 4 of 10 bytes at offset 100 are taken, the
// next call writes the other 6 at 104. Empty input makes no call and succeeds.
FileFailure NativeFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = systemCall(FileStep::Write, [&] {
            return ::pwrite(int(handle), bytes.constData() + done, size_t(bytes.size() - done),
                            off_t(offset + done));
        });
        if (written < 0)
            return lastFailure(false);
        // A short write says nothing; the next call gives the reason.
        done += written;
    }
    return FileFailure::None;
}

FileFailure NativeFile::sync()
{
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
    // fdatasync flushes the data and what is needed to read it back, such as the file's size, but
    // may leave out the timestamps.
    const int result = systemCall(FileStep::Sync, [&] { return ::fdatasync(int(handle)); });
#else
    const int result = systemCall(FileStep::Sync, [&] { return ::fsync(int(handle)); });
#endif
    return result == 0 ? FileFailure::None : lastFailure(false);
}

FileFailure NativeFile::readBack(qint64 size, QByteArray *bytes)
{
    return readFrom(int(handle), size, bytes);
}

// `name` is looked up anew, so it must be the one the file has at this moment: before a rename,
// the old name.
FileFailure NativeFile::readStored(const NativeFolder &folder, const QString &name, qint64 size,
                                   QByteArray *bytes)
{
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = systemCall(FileStep::ReadBack, [&] {
        return ::openat(int(folder.handle), encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0) {
        bytes->clear();
        return readFailure();
    }
    const FileFailure failure = readFrom(fd, size, bytes);
    ::close(fd);
    return failure;
}

// Opens the file as readStored does; a failure reported by `expected` is returned unchanged.
FileFailure NativeFile::compareStored(const NativeFolder &folder, const QString &name, qint64 size,
                                      const ExpectedPart &expected)
{
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = systemCall(FileStep::ReadBack, [&] {
        return ::openat(int(folder.handle), encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        return readFailure();
    const FileFailure failure = compareFrom(fd, size, expected);
    ::close(fd);
    return failure;
}

void NativeFile::takeModeOf(const NativeFolder &folder, const QString &other)
{
    struct stat target;
    struct stat own;
    // Flag 0 follows a symbolic link, so the mode is that of the file it leads to. If `other` does
    // not exist, the own mode stays.
    if (::fstatat(int(folder.handle), QFile::encodeName(other).constData(), &target, 0) != 0 ||
        ::fstat(int(handle), &own) != 0)
        return;
    // Only when it differs: a card's file system may refuse any change.
    if ((target.st_mode & 07777) != (own.st_mode & 07777))
        ::fchmod(int(handle), target.st_mode & 07777);
}

FileFailure NativeFile::close()
{
    const int fd = int(handle);
    // Cleared before the call so the destructor cannot close the same number again, which another
    // open may have been given by then.
    handle = Closed;
    // Not retried: the descriptor is gone whatever close says.
    return ::close(fd) == 0 || errno == EINTR ? FileFailure::None : lastFailure(false);
}

FileFailure followLinks(const QString &path, QString *target)
{
    // As the kernel's own limit, so a chain it would follow is followed here.
    constexpr int MaxLinks = 40;
    QString current = path;
    // The extra round looks at the end of the chain: 40 links and their target pass, a 41st link
    // gives LinkLoop.
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat info;
        if (::lstat(name.constData(), &info) != 0) {
            // A missing folder gives ENOENT too, so such a path is also returned as the target.
            if (errno == ENOENT) {
                *target = current;
                return FileFailure::None;
            }
            // lstat does not follow the last name, so ELOOP here comes from links among the
            // folders.
            return errno == ELOOP ? FileFailure::LinkLoop : lastFailure(false);
        }
        if (!S_ISLNK(info.st_mode)) {
            *target = current;
            return FileFailure::None;
        }
        // Some file systems report a link's size as 0; 4096 bytes are offered then. readlink adds
        // no zero byte, hence the truncation to its result.
        QByteArray link(info.st_size > 0 ? int(info.st_size) + 1 : 4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            return lastFailure(true);
        link.truncate(int(length));
        const QString next = QFile::decodeName(link);
        if (next.startsWith(QLatin1Char('/'))) {
            current = next;
        } else {
            // Relative to the link's own folder, taken from the name as it
            // stands: cleaning "x/../" away would skip a link among the folders.
            const int slash = current.lastIndexOf(QLatin1Char('/'));
            // A link /a/b/x to ../c/y becomes /a/b/../c/y. A bare file name is taken from the
            // current directory.
            current =
                (slash < 0 ? QDir::currentPath() + QLatin1Char('/') : current.left(slash + 1)) +
                next;
        }
    }
    return FileFailure::LinkLoop;
}

// The device number as decimal text, of use only for telling whether two folders share a file
// system.
QByteArray fileSystemOf(const QString &folder)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QByteArray();
    return QByteArray::number(quint64(info.st_dev));
}
