#ifndef KLIMORA_CURRENTFILE_H
#define KLIMORA_CURRENTFILE_H

// What the main window knows about the file it works on: whether it is a
// logger's card, the title naming it, the names offered for saving it, and
// the files last used. Plain code: no widget headers.

#include "params/parameterset.h"

#include <QString>
#include <QStringList>

// A file named "ZEPHASET.DAT" in any case, however it became current.
bool isCardFile(const QString &path);

// A window's title for `path`, with the toolkit's "[*]" placeholder
// where the modified mark goes; a "[*]" in the file name itself is doubled
// so that it shows as written. Without a file, "Unbenannt[*]" stands in
// once `changed`, and nothing while the form is as it started. A window
// other than the main one puts its `windowName` before the program's
// title ("Haus.csv[*] — Serie — …"); only the main window opens cards, so
// only its title marks one.
QString windowTitleFor(const QString &path, bool changed = false,
                       const QString &windowName = QString());

// A device as the program names it: „Keller“ (Keller Nord), or only the
// name when there is no place.
QString deviceLabel(const QString &name, const QString &place);
QString deviceLabel(const ParameterSet &record);

// Name and place compared as the record's Latin-1 fields.
bool sameDevice(const ParameterSet &a, const ParameterSet &b);

// The record on the card file `path` when it is a valid one for another
// device than `form`; false for the same device, a missing file or one that
// is no record.
bool cardHoldsOtherDevice(const QString &path, const ParameterSet &form, ParameterSet *onCard);

// `text` as a file name that FAT and Windows accept: each character they
// cannot hold becomes '_'; "Parameter" when nothing is left; a name Windows
// keeps for a device ("CON", "com1.txt") gets '_' after its base name.
QString safeFileName(const QString &text);

// The name "Speichern unter" starts with: the current project file's name,
// else the place as a safe name plus ".dat"; never a device name of Windows. A card file is never
// offered as a project file name.
QString offeredProjectName(const QString &current, const QString &place);

// The PDF offered in `folder`: the offered project name's base plus ".pdf".
QString offeredPdfPath(const QString &current, const QString &place, const QString &folder);

// A path as a box's text shows it: longer than 80 characters, its middle
// gives way to "…"; the whole path then belongs in the box's details.
QString shortenedPath(const QString &path);

namespace RecentFiles {
constexpr int Limit = 8;

// `path` moved to the front, the list cut to the limit.
QStringList added(const QStringList &list, const QString &path);
QStringList removed(const QStringList &list, const QString &path);
// The menu entry, numbered from 1: "1 Keller.dat" or, for a card file,
// "1 ZEPHASET.DAT (SD-Karte, /media/karte)". Where another project file in
// `list` has the same name, its folder's last part follows:
// "1 Keller.dat – Brenner". An '&' in a name is doubled.
QString entryText(int number, const QString &path, const QStringList &list = QStringList());
// What a stored value holds: absolute paths, no duplicates, at most the limit.
QStringList fromStored(const QStringList &stored);
} // namespace RecentFiles

#endif
