/*
 * Turns named records into the text lines kept in the settings and back, and holds the list a
 * running program edits. Text comes in through presetsFromStored, which drops what it cannot use,
 * and goes out through storedPresets; merging and trimming lists are built on that pair.
 * PresetStore keeps the vector in memory and emits its signal after each change is in place, so a
 * listener reads the new state. setStored must come first, because removedNames compares against
 * the names it noted.
 */
#include "params/presets.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstring>

namespace {

const QChar Tab = QLatin1Char('\t');

} // namespace

QVector<Preset> presetsFromStored(const QStringList &stored)
{
    QVector<Preset> presets;
    QStringList seen;
    for (const QString &entry : stored) {
        const int tab = entry.indexOf(Tab);
        // Zero means an empty name and -1 no tab at all; both are passed over.
        if (tab <= 0)
            continue;
        const QString name = entry.left(tab);
        // A stray character makes the decoder return an empty array instead of skipping it, so
        // damaged text fails the size test below.
        const QByteArray bytes = QByteArray::fromBase64(entry.mid(tab + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        ParameterSet record = zeroParameterSet();
        // A name that presetName would alter is refused, so stored names are always in their
        // cleaned form. The record's signature is not looked at here.
        if (name != presetName(name) || seen.contains(name) || bytes.size() != Record::Size ||
            !fromBytes(bytes, &record))
            continue;
        seen.append(name);
        presets.append({name, record});
    }
    return presets;
}

QStringList storedPresets(const QVector<Preset> &presets)
{
    QStringList stored;
    for (const Preset &preset : presets)
        stored.append(preset.name + Tab + QString::fromLatin1(toBytes(preset.record).toBase64()));
    return stored;
}

QStringList mergedPresets(const QStringList &own, const QStringList &removedNames,
                          const QStringList &stored)
{
    // With own A and B, stored B, C and D, and C removed, the result is A, B, D, and B keeps this
    // instance's record.
    QVector<Preset> merged = presetsFromStored(own);
    QStringList names;
    for (const Preset &preset : merged)
        names.append(preset.name);
    for (const Preset &preset : presetsFromStored(stored)) {
        if (!names.contains(preset.name) && !removedNames.contains(preset.name)) {
            names.append(preset.name);
            merged.append(preset);
        }
    }
    return storedPresets(merged);
}

ParameterSet withPreset(const ParameterSet &form, const ParameterSet &preset)
{
    // From the first limit to the interval: the record's fields between
    // them are reserved and carry nothing.
    ParameterSet result = form;
    const std::size_t from = offsetof(ParameterSet, minTemp);
    const std::size_t to = offsetof(ParameterSet, timeError);
    // Copies bytes 32 to 57, 26 in all. The start before them and the clock correction at 58 stay
    // the form's.
    std::memcpy(reinterpret_cast<char *>(&result) + from,
                reinterpret_cast<const char *>(&preset) + from, to - from);
    return result;
}

// Apply this before save or rename: they take a name as given, and an entry whose name this would
// change is lost at the next read.
QString presetName(const QString &typed)
{
    QString name = typed;
    for (QChar &c : name) {
        if (c == Tab || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return name.trimmed();
}

QString presetNameProblem(const QString &name)
{
    if (name.size() <= MaxPresetNameLength)
        return QString();
    return QCoreApplication::translate("Presets", "Der Name ist länger als %1 Zeichen.")
        .arg(MaxPresetNameLength);
}

QStringList keptPresets(const QStringList &stored, QStringList *notKept)
{
    QVector<Preset> kept;
    for (const Preset &preset : presetsFromStored(stored)) {
        // A name that is too long takes no place in the count, so a later preset can still fill
        // it.
        if (kept.size() < MaxPresets && presetNameProblem(preset.name).isEmpty())
            kept.append(preset);
        else
            notKept->append(preset.name);
    }
    return storedPresets(kept);
}

void PresetStore::setStored(const QStringList &stored)
{
    presets = presetsFromStored(stored);
    namesAtStart = names();
    emit changed();
}

QStringList PresetStore::names() const
{
    QStringList list;
    for (const Preset &preset : presets)
        list.append(preset.name);
    return list;
}

int PresetStore::indexOf(const QString &name) const
{
    for (int index = 0; index < presets.size(); ++index) {
        if (presets.at(index).name == name)
            return index;
    }
    return -1;
}

bool PresetStore::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

bool PresetStore::find(const QString &name, ParameterSet *record) const
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    *record = presets.at(index).record;
    return true;
}

bool PresetStore::save(const QString &name, const ParameterSet &record, QString *error)
{
    const int index = indexOf(name);
    QString problem = presetNameProblem(name);
    // Replacing an existing preset is still allowed when the list is full.
    if (problem.isEmpty() && index < 0 && presets.size() >= MaxPresets)
        problem = QCoreApplication::translate("Presets",
                                              "Es können höchstens %1 Vorlagen gespeichert werden.")
                      .arg(MaxPresets);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    if (index >= 0)
        presets[index].record = record;
    else
        presets.append({name, record});
    emit changed();
    return true;
}

bool PresetStore::rename(const QString &from, const QString &to, QString *error)
{
    const int index = indexOf(from);
    // Renaming to the same name passes. A missing source or a taken target returns without
    // touching the error text.
    if (index < 0 || (to != from && contains(to)))
        return false;
    const QString problem = presetNameProblem(to);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    presets[index].name = to;
    emit changed();
    return true;
}

void PresetStore::remove(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0)
        return;
    presets.remove(index);
    emit changed();
}

QStringList PresetStore::removedNames() const
{
    QStringList removed;
    // Checked against the present list, so a name removed and saved again does not count, while
    // renaming A to B reports A.
    for (const QString &name : namesAtStart) {
        if (!contains(name))
            removed.append(name);
    }
    return removed;
}
