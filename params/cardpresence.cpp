/*
 * Compares file systems to tell whether a card is still in place. Each path is first followed to
 * the end of its links, and the folder found there is looked up, through the probe if one is set.
 */
#include "params/cardpresence.h"

#include "params/filewrite.h"
#include "params/nativefile.h"

#include <QFileInfo>

namespace {

std::function<QByteArray(const QString &)> &probe()
{
    // Holds an empty function until setFileSystemProbe() assigns one through the returned
    // reference.
    static std::function<QByteArray(const QString &)> set;
    return set;
}

QByteArray fileSystemOfFolder(const QString &folder)
{
    return probe() ? probe()(folder) : fileSystemOf(folder);
}

} // namespace

QByteArray cardFileSystem(const QString &path)
{
    QString end;
    if (followLinks(path, &end) != FileFailure::None)
        return QByteArray();
    return fileSystemOfFolder(folderOf(end));
}

bool cardIsInserted(const QString &path, const QByteArray &recorded)
{
    QString end;
    if (followLinks(path, &end) != FileFailure::None || !QFileInfo::exists(end))
        return false;
    return recorded.isEmpty() || fileSystemOfFolder(folderOf(end)) == recorded;
}

bool cardStillThere(const QString &path, const QByteArray &seen)
{
    // A folder no longer reachable gives an empty value, which differs from a non-empty `seen`, so
    // the answer is false.
    return seen.isEmpty() || cardFileSystem(path) == seen;
}

void setFileSystemProbe(std::function<QByteArray(const QString &)> set)
{
    probe() = std::move(set);
}
