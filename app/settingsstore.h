#ifndef KLIMORA_SETTINGSSTORE_H
#define KLIMORA_SETTINGSSTORE_H

// The settings file: read without blocking, merged and written all or
// nothing. Plain code: no widget headers.

#include "params/filefailure.h"

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

using SettingsValues = QVector<QPair<QString, QVariant>>;

// Far above what the program writes; a larger file is not written.
constexpr qint64 MaxSettingsSize = 4 * 1024 * 1024;
// What is read of a file found at the settings path: hand edits or another
// program may have grown it beyond what the program would write.
constexpr qint64 MaxFoundSettingsSize = 64 * 1024 * 1024;

// Whether an INI file holds a line for each key exactly once at its top
// level and ends with its last line whole, as a complete write leaves it.
// Lines in other sections do not count.
bool holdsEveryKeyOnce(const QByteArray &ini, const QStringList &keys);

// The top-level keys of an INI text with their values, as the settings
// store reads them; lines it cannot read are passed over.
QVariantMap topLevelSettings(const QByteArray &ini);

// The recent list to store when another instance may have stored its own
// meanwhile: this instance's entries first, then the stored ones it did not
// drop itself, at most the limit, absolute and unique.
QStringList mergedRecentFiles(const QStringList &own, const QStringList &dropped,
                              const QStringList &stored);

// Writes a clean INI file at `path`: `values` once each at the top level and
// every other top-level key found there unchanged, as long as the file stays
// within MaxSettingsSize; other sections, comments and unreadable lines are
// dropped. A "RecentFiles" value is merged with the list stored now, less
// `droppedRecent`, and a "Presets" value with the presets stored now, less
// `droppedPresets` (names). Done under a lock on "<path>.lock", through a scratch
// copy that is checked, then put in place by the whole-file writer, so a
// failure anywhere leaves the earlier file byte for byte. The folder is
// created when missing; a found file that is not a regular file is never
// opened and fails the store. Of the merged presets only what
// keptPresets keeps is stored, and where the file would still exceed
// MaxSettingsSize, presets from the end are left out rather than anything
// else; `presetsNotKept` receives their names.
FileStatus storeSettings(const QString &path, const SettingsValues &values,
                         const QStringList &droppedRecent = QStringList(),
                         const QStringList &droppedPresets = QStringList(),
                         QStringList *presetsNotKept = nullptr);

// Where the settings file lives, found without the settings store, whose
// constructor already opens the file.
QString settingsFilePath();

// What the window applies.
struct WindowSettings
{
    QByteArray appPos;
    QByteArray appState;
    QByteArray simPos;
    bool simVisible = true;
    bool simDocked = true;
    QByteArray record;
    QString projectDir;
    QStringList recentFiles; // absolute, unique, at most the limit
    QString cardDir;         // the folder of the card file last written
    QString currentFile;     // the file "Speichern" wrote to at the last close
    QStringList presets;     // name, tab, record in Base64

    bool operator==(const WindowSettings &other) const;
};

// The values an INI text gives, each key that is missing taken from
// `defaults`.
WindowSettings windowSettingsFromIni(const QByteArray &ini, const WindowSettings &defaults);

// The same from the file at `path`; only a regular file is read, without
// blocking. Anything else, or a file that cannot be read, gives `defaults`
// and `status` says why (a missing file is no failure).
WindowSettings readWindowSettings(const QString &path, const WindowSettings &defaults,
                                  FileStatus *status = nullptr);

// The values of `settings` as stored, in the program's order.
SettingsValues storedValues(const WindowSettings &settings);

#endif
