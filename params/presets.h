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
    void save(const QString &name, const ParameterSet &record);
    // False when `to` is taken by another preset.
    bool rename(const QString &from, const QString &to);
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
