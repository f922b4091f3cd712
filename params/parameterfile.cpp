/*
 * Reads and writes one record as a whole file, and answers small questions about its path and
 * start time. A read narrows the failures down step by step, and the caller's record is touched
 * last.
 */
#include "params/parameterfile.h"

#include "params/filewrite.h"

#include <QDir>

FileStatus readParameterFile(const QString &path, ParameterSet *record)
{
    FileStatus status;
    const QByteArray bytes = readRegularFile(path, Record::Size, &status);
    // The limit is one record, so TooLarge means more than 512 bytes and is told like a file that
    // is too short.
    if (status.failure == FileFailure::TooLarge) {
        status.failure = FileFailure::WrongSize;
        return status;
    }
    if (!status.ok())
        return status;
    if (bytes.isEmpty())
        return fileFailed(FileFailure::Empty, 0);
    if (bytes.size() != Record::Size)
        return fileFailed(FileFailure::WrongSize, bytes.size());
    if (!hasSignature(bytes))
        return fileFailed(FileFailure::WrongSignature, bytes.size());
    // The result needs no test, as the size has been checked above.
    fromBytes(bytes, record);
    return status;
}

FileStatus writeParameterFile(const QString &path, const ParameterSet &record)
{
    return writeWholeFile(path, toBytes(record), InPlace::WhenFolderRefuses);
}

QString directoryPart(const QString &path, const QString &current)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? current : path.left(slash + 1);
}

QString exportTarget(const QString &directory)
{
    return directory + QDir::separator() + QStringLiteral("ZEPHASET.DAT");
}

bool startIsStale(const QDateTime &start, const QDateTime &now)
{
    // With `now` at 12:00:00, a start of 11:50:00 still passes and 11:49:59 is stale.
    return start < now.addSecs(-10 * 60);
}
