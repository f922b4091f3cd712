/*
 * Carries out the same file steps with Win32 calls. The folder holds no handle, so opening,
 * renaming and removing build a full path from its name each time. An open file has a single
 * handle whose position is shared by writing and reading, so each operation sets the position
 * before it transfers anything. Steps that a test can make fail ask injected() first and return
 * before touching the system; real errors are mostly translated from the thread's last error.
 */
#include "params/nativefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstring>

#include <windows.h>

namespace {

// The header keeps handles as qintptr and so needs no windows.h. INVALID_HANDLE_VALUE is -1, the
// same as Closed.
HANDLE nativeHandle(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Returned by value: a c_str() taken from the result lasts only to the end of the calling
// expression.
std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The toolkit's file code leaves errno alone here; the reason is the thread's
// last error, read right after the failing call.
FileFailure lastFailure(bool reading)
{
    // `reading` changes just two answers, those for a denied access and for a file not found.
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileFailure::NoSpace;
    case ERROR_ACCESS_DENIED:
        return reading ? FileFailure::NoReadPermission : FileFailure::NoPermission;
    case ERROR_WRITE_PROTECT:
        return FileFailure::ReadOnly;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileFailure::NameTooLong;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileFailure::InUse;
    case ERROR_FILE_NOT_FOUND:
        return reading ? FileFailure::Missing : FileFailure::FolderMissing;
    case ERROR_PATH_NOT_FOUND:
        return FileFailure::FolderMissing;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE:
        return FileFailure::InputOutput;
    default:
        return FileFailure::Other;
    }
}

// A fault set by a test stands for the call's own error.
bool injected(FileStep step, FileFailure *failure)
{
    // `failure` is written only when a fault is set. The fault is an errno value, not a Windows
    // error code, hence the translation by failureFromErrno.
    const int fault = injectedFileFault(step);
    if (fault != 0)
        *failure = failureFromErrno(fault, false);
    return fault != 0;
}

} // namespace

// The folder is named by its path: the steps stay as the system's own
// replace and flush give them.
NativeFolder::NativeFolder(const QString &path) : folderPath(path) {}

// Nothing was opened, so nothing is closed. failure() reports None even for a folder that does not
// exist; the first step in it finds that out.
NativeFolder::~NativeFolder() = default;

QString NativeFolder::pathOf(const QString &name) const
{
    // The slash is turned into a backslash by nativeName.
    return folderPath + QLatin1Char('/') + name;
}

FileFailure NativeFolder::renameOver(const QString &from, const QString &to)
{
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::Rename, &failure))
        return failure;
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy and
    // a delete.
    return MoveFileExW(nativeName(pathOf(from)).c_str(), nativeName(pathOf(to)).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? FileFailure::None
               : lastFailure(false);
}

void NativeFolder::remove(const QString &name)
{
    DeleteFileW(nativeName(pathOf(name)).c_str());
}

void NativeFolder::sync()
{
    // MOVEFILE_WRITE_THROUGH has already flushed the rename.
}

NativeFile::~NativeFile()
{
    // The result is dropped; only close() reports it.
    if (isOpen())
        CloseHandle(nativeHandle(handle));
}

FileFailure NativeFile::createNew(const NativeFolder &folder, const QString &name, bool *nameTaken)
{
    const QString path = folder.pathOf(name);
    FileFailure failure = FileFailure::None;
    // An injected fault returns before `nameTaken` is written, so the caller's value stands.
    if (injected(FileStep::Open, &failure))
        return failure;
    // Others may read the file while it is open, but not write, delete or rename it. It therefore
    // has to be closed before renameOver moves it.
    const HANDLE file =
        CreateFileW(nativeName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // lastFailure only reads the last error, so the comparison below still sees the value
        // CreateFileW left.
        const FileFailure reason = lastFailure(false);
        if (nameTaken)
            *nameTaken = GetLastError() == ERROR_FILE_EXISTS;
        return reason;
    }
    handle = reinterpret_cast<qintptr>(file);
    return FileFailure::None;
}

FileFailure NativeFile::openExisting(const NativeFolder &folder, const QString &name)
{
    const QString path = folder.pathOf(name);
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::Open, &failure))
        return failure;
    const HANDLE file =
        CreateFileW(nativeName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastFailure(false);
    // Stored before the type is checked, so a refused device remains open until close() or the
    // destructor.
    handle = reinterpret_cast<qintptr>(file);
    return GetFileType(file) == FILE_TYPE_DISK ? FileFailure::None : FileFailure::NotRegularFile;
}

FileFailure NativeFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::Write, &failure))
        return failure;
    LARGE_INTEGER position;
    // Needed for each write, since an earlier write or check has moved the position.
    position.QuadPart = offset;
    if (!SetFilePointerEx(nativeHandle(handle), position, nullptr, FILE_BEGIN))
        return lastFailure(false);
    DWORD written = 0;
    if (!WriteFile(nativeHandle(handle), bytes.constData(), DWORD(bytes.size()), &written, nullptr))
        return lastFailure(false);
    // A call that succeeds with fewer bytes than asked is reported as a full disk; the rest is not
    // tried again.
    return written == DWORD(bytes.size()) ? FileFailure::None : FileFailure::NoSpace;
}

FileFailure NativeFile::sync()
{
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::Sync, &failure))
        return failure;
    return FlushFileBuffers(nativeHandle(handle)) ? FileFailure::None : lastFailure(false);
}

// Asks for one byte more than `size`: with 100, a longer file returns 101 bytes and a shorter one
// what it has. The caller compares the length.
FileFailure NativeFile::readBack(qint64 size, QByteArray *bytes)
{
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::ReadBack, &failure))
        return failure;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(nativeHandle(handle), start, nullptr, FILE_BEGIN))
        return FileFailure::Unreadable;
    bytes->resize(int(size + 1));
    DWORD got = 0;
    if (!ReadFile(nativeHandle(handle), bytes->data(), DWORD(bytes->size()), &got, nullptr)) {
        bytes->clear();
        return FileFailure::Unreadable;
    }
    bytes->truncate(int(got));
    return FileFailure::None;
}

// Through the writing handle: a second one would have to share writing with it.
FileFailure NativeFile::readStored(const NativeFolder &, const QString &, qint64 size,
                                   QByteArray *bytes)
{
    // Folder and name play no part, as the open handle already stands for the file.
    return readBack(size, bytes);
}

// Reads on from the start, each ReadFile moving the position along. With a size of 300000 the
// reads return 262144, 37856 and then 0 bytes, and the check succeeds.
FileFailure NativeFile::compareStored(const NativeFolder &, const QString &, qint64 size,
                                      const ExpectedPart &expected)
{
    FileFailure failure = FileFailure::None;
    if (injected(FileStep::ReadBack, &failure))
        return failure;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(nativeHandle(handle), start, nullptr, FILE_BEGIN))
        return FileFailure::Unreadable;
    QByteArray part(int(qMin(size + 1, CheckPartSize)), Qt::Uninitialized);
    QByteArray wanted;
    qint64 done = 0;
    // Up to one byte past the end, so a longer file shows.
    while (done <= size) {
        DWORD got = 0;
        // Always asks for a full part, even near the end. A file one byte longer than 300000
        // returns 37857 bytes in the second read and fails the length test below.
        if (!ReadFile(nativeHandle(handle), part.data(), DWORD(part.size()), &got, nullptr))
            return FileFailure::Unreadable;
        // At the end of a file ReadFile succeeds with 0 bytes.
        if (got == 0)
            break;
        if (done + got > size)
            return FileFailure::Mismatch;
        failure = expected(done, int(got), &wanted);
        if (failure != FileFailure::None)
            return failure;
        // Equal lengths are established first, so memcmp never reads past `wanted`.
        if (wanted.size() != int(got) ||
            std::memcmp(part.constData(), wanted.constData(), size_t(got)) != 0)
            return FileFailure::Mismatch;
        done += got;
    }
    return done == size ? FileFailure::None : FileFailure::Mismatch;
}

// Does nothing here: the file keeps the attributes it was created with.
void NativeFile::takeModeOf(const NativeFolder &, const QString &) {}

FileFailure NativeFile::close()
{
    const HANDLE file = nativeHandle(handle);
    // Cleared even if CloseHandle fails, so the destructor does not try again.
    handle = Closed;
    return CloseHandle(file) ? FileFailure::None : lastFailure(false);
}

// Qt resolves the link, so there is no walk along the chain and None is the only result.
FileFailure followLinks(const QString &path, QString *target)
{
    const QFileInfo info(path);
    *target = info.isSymLink() ? info.symLinkTarget() : path;
    return FileFailure::None;
}

QByteArray fileSystemOf(const QString &folder)
{
    // Ruled out first, so a path that is missing or names a file gives the empty answer.
    if (!QFileInfo(folder).isDir())
        return QByteArray();
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.device() : QByteArray();
}
