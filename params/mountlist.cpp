/*
 * Gathers the mounted volumes that are ready for use and marks each as removable or not. Windows
 * answers that from the drive type; elsewhere the device name is followed to its disk's entry
 * below the block-device folder, where the flag is read. A device that cannot be followed to such
 * an entry counts as not removable.
 */
#include "params/mountlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// "/dev/sdb1" gives "sdb1"; its entry resolves to a folder ".../sdb/sdb1" that holds "partition",
// so the flag read is ".../sdb/removable".
bool diskIsRemovable(const QByteArray &device, const QString &sysBlock)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFile::decodeName(device.mid(5));
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    // A partition's entry lies inside its disk's; only the disk says.
    QString entry = QFileInfo(sysBlock + QLatin1Char('/') + name).canonicalFilePath();
    if (entry.isEmpty())
        return false;
    if (QFileInfo::exists(entry + QStringLiteral("/partition")))
        entry = QFileInfo(entry).absolutePath();
    QFile flag(entry + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    // The flag ends in a newline, which would spoil the comparison if it were not trimmed.
    return flag.read(8).trimmed() == "1";
}

QVector<Mount> mountedVolumes()
{
    QVector<Mount> mounts;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        Mount mount;
        mount.path = volume.rootPath();
        mount.fileSystemType = volume.fileSystemType();
        mount.device = volume.device();
#ifdef Q_OS_WIN
        const std::wstring root = QDir::toNativeSeparators(mount.path).toStdWString();
        mount.removable = GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
#else
        mount.removable = diskIsRemovable(mount.device, QStringLiteral("/sys/class/block"));
#endif
        mounts.append(mount);
    }
    return mounts;
}
