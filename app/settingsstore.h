#ifndef KLIMORA_SETTINGSSTORE_H
#define KLIMORA_SETTINGSSTORE_H

// The settings file written all or nothing. Plain code: no widget headers.

#include "params/filefailure.h"

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

using SettingsValues = QVector<QPair<QString, QVariant>>;

// Whether an INI file holds a line for each key exactly once and ends with
// its last line whole, as a complete write leaves it.
bool holdsEveryKeyOnce(const QByteArray &ini, const QStringList &keys);

// Sets `values` in the INI file at `path`, keeping its other keys. The
// settings store fills a scratch copy beside it, which is checked and then
// put in place by the whole-file writer, so a failure anywhere leaves the
// earlier file byte for byte. The folder is created when missing.
FileStatus storeSettings(const QString &path, const SettingsValues &values);

#endif
