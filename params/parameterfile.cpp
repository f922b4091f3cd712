#include "params/parameterfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ReadStatus readParameterFile(const QString &path, ParameterSet *record)
{
    // A pipe or device could block or never end; only plain files qualify.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != Record::Size)
        return ReadStatus::WrongSize;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::WrongSize;
    // One byte more than needed shows a file that grew since the size test.
    const QByteArray bytes = file.read(Record::Size + 1);
    file.close();
    if (bytes.size() != Record::Size)
        return ReadStatus::WrongSize;
    if (!hasSignature(bytes))
        return ReadStatus::WrongSignature;
    fromBytes(bytes, record);
    return ReadStatus::Ok;
}

bool writeParameterFile(const QString &path, const ParameterSet &record)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes(record);
    // commit() misses a short write that only shows when the buffer is
    // flushed and would rename the cut file over the old one, so flush first.
    // Without commit() the destructor discards the temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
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
