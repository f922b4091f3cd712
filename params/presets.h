#ifndef KLIMORA_PRESETS_H
#define KLIMORA_PRESETS_H

// Named presets for a kind of room: everything on the form except name,
// place, start and clock correction. Kept in the settings as one string per
// preset, its name, a tab and the 512-byte record in Base64, so an older
// program passes them over. Plain code: no widget headers.

#include "params/parameterset.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

struct Preset
{
    QString name;
    ParameterSet record;
};

// The presets a stored list holds, in its order; an entry that is no name,
// tab and record is passed over, and of two with one name the first counts.
QVector<Preset> presetsFromStored(const QStringList &stored);
QStringList storedPresets(const QVector<Preset> &presets);

// What to store when another instance may have stored its own meanwhile:
// this instance's presets first, then the stored ones of other names, less
// those this instance removed or renamed.
QStringList mergedPresets(const QStringList &own, const QStringList &removedNames,
                          const QStringList &stored);

// `form` with the preset's interval, limits and hystereses.
ParameterSet withPreset(const ParameterSet &form, const ParameterSet &preset);

// A name as a preset keeps it: without tabs and line breaks, trimmed.
QString presetName(const QString &typed);

// Far more than kinds of room; few enough for a menu and the settings file.
constexpr int MaxPresets = 1000;
constexpr int MaxPresetNameLength = 100;
// "Der Name ist länger als 100 Zeichen."; empty for a name that fits.
QString presetNameProblem(const QString &name);
// What the settings keep of a stored list: the first MaxPresets entries
// whose names fit. `notKept` receives the names of the others.
QStringList keptPresets(const QStringList &stored, QStringList *notKept);

class PresetStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The list as stored; what it holds now is the start for removedNames.
    void setStored(const QStringList &stored);
    QStringList stored() const { return storedPresets(presets); }
    QStringList names() const;
    bool contains(const QString &name) const;
    // The record of `name`; false when there is none.
    bool find(const QString &name, ParameterSet *record) const;

    // Replaces a preset of the same name in its place, else adds it last.
    // False, with `error` saying why, for a name too long or one preset
    // more than MaxPresets.
    bool save(const QString &name, const ParameterSet &record, QString *error = nullptr);
    // False when `to` is taken by another preset or too long (then `error`
    // says so).
    bool rename(const QString &from, const QString &to, QString *error = nullptr);
    void remove(const QString &name);
    // Names at setStored that are gone now, by removing or renaming.
    QStringList removedNames() const;

signals:
    void changed();

private:
    int indexOf(const QString &name) const;

    QVector<Preset> presets;
    QStringList namesAtStart;
};

#endif
