#include "params/parameterfile.h"

#include "params/filewrite.h"

#include <QDir>

ReadStatus readParameterFile(const QString &path, ParameterSet *record)
{
    const QByteArray bytes = readRegularFile(path, Record::Size);
    if (bytes.size() != Record::Size)
        return ReadStatus::WrongSize;
    if (!hasSignature(bytes))
        return ReadStatus::WrongSignature;
    fromBytes(bytes, record);
    return ReadStatus::Ok;
}

bool writeParameterFile(const QString &path, const ParameterSet &record)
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
    return start < now.addSecs(-10 * 60);
}
