#ifndef KLIMORA_MOUNTLIST_H
#define KLIMORA_MOUNTLIST_H

// The volumes mounted now, as the card-volume rules need them. Plain code:
// no widget headers.

#include "params/cardvolumes.h"

QVector<Mount> mountedVolumes();

// Linux: whether the disk holding `device` ("/dev/sdb1", "/dev/mmcblk0p1")
// is removable, as `sysBlock` (normally "/sys/class/block") says.
bool diskIsRemovable(const QByteArray &device, const QString &sysBlock);

#endif
