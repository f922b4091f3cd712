#ifndef KLIMORA_CARDVOLUMES_H
#define KLIMORA_CARDVOLUMES_H

// Which mounted volumes are memory cards, and where the card folder dialog
// opens. Decided over a list of mounts, so every rule can be tried without
// a card. Plain code: no widget headers.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct Mount
{
    QString path;              // where it is mounted: "/media/anna/KARTE", "E:/"
    QByteArray fileSystemType; // "vfat", "ext4", "NTFS"
    QByteArray device;         // "/dev/sdb1"
    bool removable = false;    // the disk says it can be taken out
};

enum class MountRules
{
    Linux,  // below the automounters' folders: a card's file system or a removable disk
    Windows // a drive of the removable type
};

#ifdef Q_OS_WIN
constexpr MountRules PlatformMountRules = MountRules::Windows;
#else
constexpr MountRules PlatformMountRules = MountRules::Linux;
#endif

bool isCardVolume(const Mount &mount, MountRules rules = PlatformMountRules);

// The card volumes among `mounts`, in their order.
QStringList cardVolumes(const QVector<Mount> &mounts, MountRules rules = PlatformMountRules);

// Where "Exportiere auf SD-Karte" opens its folder dialog: the card folder
// last written to while it exists; else the one card volume when exactly
// one is mounted; else the project folder.
QString cardDialogFolder(const QString &remembered, const QString &projectDir,
                         const QStringList &cards,
                         const std::function<bool(const QString &)> &folderExists);

#endif
