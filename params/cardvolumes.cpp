#include "params/cardvolumes.h"

namespace {

bool isBelow(const QString &path, const QString &root)
{
    return path.startsWith(root + QLatin1Char('/')) && path.size() > root.size() + 1;
}

} // namespace

bool isCardVolume(const Mount &mount, MountRules rules)
{
    if (rules == MountRules::Windows)
        return mount.removable;
    // Automounters put what was plugged in below these; anything else
    // there (a network share, a second disk) is no card.
    const bool automounted = isBelow(mount.path, QStringLiteral("/media")) ||
                             isBelow(mount.path, QStringLiteral("/run/media")) ||
                             isBelow(mount.path, QStringLiteral("/mnt"));
    if (!automounted)
        return false;
    // A built-in card slot reports a fixed disk: there the card's own file
    // system decides. "fuseblk" is how exFAT and NTFS drivers in user space show.
    static const QByteArray cardTypes[] = {"vfat", "msdos", "exfat", "fuseblk"};
    for (const QByteArray &type : cardTypes) {
        if (mount.fileSystemType == type)
            return true;
    }
    return mount.removable;
}

QStringList cardVolumes(const QVector<Mount> &mounts, MountRules rules)
{
    QStringList cards;
    for (const Mount &mount : mounts) {
        if (isCardVolume(mount, rules) && !cards.contains(mount.path))
            cards.append(mount.path);
    }
    return cards;
}

QString cardDialogFolder(const QString &remembered, const QString &projectDir,
                         const QStringList &cards,
                         const std::function<bool(const QString &)> &folderExists)
{
    if (!remembered.isEmpty() && folderExists(remembered))
        return remembered;
    if (cards.size() == 1)
        return cards.first();
    return projectDir;
}
