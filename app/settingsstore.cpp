#include "app/settingsstore.h"

#include "params/currentfile.h"
#include "params/filewrite.h"
#include "params/presets.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// These two lists are merged on storing instead of overwritten. windowSettingsFromIni spells the
// same names out, so a renamed key must change there too.
const QString recentKey = QStringLiteral("RecentFiles");
const QString presetsKey = QStringLiteral("Presets");
// Another instance holds the lock only while it writes a few kilobytes.
constexpr int LockWaitMs = 5000;

// A line's text as the settings store unescapes it, or a little more: every
// quote dropped, every escape decoded (hex and octal digits taken greedily,
// as the store takes them), a backslash before a line break joining lines.
QString unescapedLine(const QByteArray &line)
{
    QString text;
    for (int at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"')
            continue;
        if (c != '\\' || at + 1 >= line.size()) {
            text += QChar(uchar(c));
            continue;
        }
        const char next = line[++at];
        const bool hex = next == 'x' || next == 'X';
        const auto digitOf = [hex](char d) {
            if (d >= '0' && d <= (hex ? '9' : '7'))
                return d - '0';
            if (hex && d >= 'a' && d <= 'f')
                return d - 'a' + 10;
            if (hex && d >= 'A' && d <= 'F')
                return d - 'A' + 10;
            return -1;
        };
        if (hex || digitOf(next) >= 0) {
            uint code = 0;
            int from = hex ? at + 1 : at;
            for (; from < line.size(); ++from) {
                const int digit = digitOf(line[from]);
                if (digit < 0)
                    break;
                code = qMin<uint>(code * (hex ? 16 : 8) + uint(digit), 0x10FFFF);
            }
            at = from - 1;
            if (code <= 0xFFFF)
                text += QChar(ushort(code));
        } else if (next != '\r' && next != '\n') {
            text += QChar(uchar(next));
        }
    }
    return text;
}

// The store reads values in its binary forms ("@Variant(…)", "@DateTime(…)")
// by deserialising whatever the bytes say, so a damaged or hand-edited file
// could make it ask for any amount of memory and end the program at its
// start. The program writes neither: lines that could hold one are left out.
QByteArray withoutBinaryValues(const QByteArray &ini)
{
    QByteArray kept;
    kept.reserve(ini.size());
    int start = 0;
    while (start < ini.size()) {
        int end = ini.indexOf('\n', start);
        // A backslash before the line break continues the line.
        while (end > start && ini[end - 1 - (ini[end - 1] == '\r' ? 1 : 0)] == '\\') {
            const int further = ini.indexOf('\n', end + 1);
            if (further < 0) {
                end = -1;
                break;
            }
            end = further;
        }
        const int next = end < 0 ? ini.size() : end + 1;
        const QByteArray line = ini.mid(start, next - start);
        const QString text = unescapedLine(line);
        if (!text.contains(QLatin1String("@Variant(")) &&
            !text.contains(QLatin1String("@DateTime(")))
            kept += line;
        start = next;
    }
    return kept;
}

// The settings store reads only named files, so the text goes through a
// private copy; the file at the settings path is never handed to it.
QVariantMap readThroughCopy(const QByteArray &found)
{
    const QByteArray ini = withoutBinaryValues(found);
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/klimora-settings-XXXXXX.ini"));
    if (!copy.open() || copy.write(ini) != ini.size() || !copy.flush())
        return {};
    copy.close();
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : settings.childKeys()) {
        if (!key.isEmpty())
            values.insert(key, settings.value(key));
    }
    return values;
}

// Callers set errno to 0 before the operation they test; otherwise a value left by an earlier call
// would be reported as the reason.
FileFailure lastErrnoOr(FileFailure fallback)
{
    return errno != 0 ? failureFromErrno(errno, false) : fallback;
}

// The INI text of `values` after `kept`, written by the settings store into
// a scratch file beside `path`, so that a folder that refuses a new file
// fails here, before anything is replaced.
QByteArray writtenIni(const QString &path, const QVariantMap &kept, const SettingsValues &values,
                      qint64 reserve, FileStatus *status)
{
    QTemporaryFile scratch(path + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!scratch.open()) {
        *status = fileFailed(lastErrnoOr(FileFailure::Other));
        return QByteArray();
    }
    // The settings store takes a short write for a whole one, so room for
    // as much as the earlier file is tried first, where the system says why
    // it is refused.
    errno = 0;
    // The filler is at most MaxSettingsSize bytes long and is cut off again, so the settings store
    // starts from an empty file. With no earlier file the reserve is 0.
    if (scratch.write(QByteArray(int(qMin(reserve, MaxSettingsSize)), ' ')) !=
            qMin(reserve, MaxSettingsSize) ||
        !scratch.flush() || !scratch.resize(0)) {
        *status = fileFailed(lastErrnoOr(FileFailure::Other));
        return QByteArray();
    }
    scratch.close();
    {
        // The inner block destroys the store before the scratch file is read back.
        QSettings store(scratch.fileName(), QSettings::IniFormat);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            store.setValue(it.key(), it.value());
        for (const auto &value : values)
            store.setValue(value.first, value.second);
        errno = 0;
        // sync writes the pending values now, so that status() can tell whether it worked.
        store.sync();
        if (store.status() != QSettings::NoError) {
            *status = fileFailed(lastErrnoOr(FileFailure::Other));
            return QByteArray();
        }
    }
    // The text is read back from disk by name, so what is checked later is what really arrived
    // there. A failure of this read reaches the caller through `status`.
    return readRegularFile(scratch.fileName(), MaxSettingsSize, status);
}

} // namespace

// Guards against a text that was cut short or lost a key. The keys must be plain letters, digits,
// '_', '-' or '.', because QSettings escapes other characters in the file and they would not be
// found here.
bool holdsEveryKeyOnce(const QByteArray &ini, const QStringList &keys)
{
    if (!ini.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = ini.split('\n');
    for (const QString &key : keys) {
        // The '=' keeps "Settings" from matching a longer key that begins the same way.
        const QByteArray start = key.toUtf8() + '=';
        int found = 0;
        bool topLevel = true;
        for (const QByteArray &line : lines) {
            // QSettings writes ungrouped keys under [General]. "SimV=true" counts there or before
            // the first section, but not under another heading.
            if (line.startsWith('['))
                topLevel = line.trimmed() == "[General]";
            else if (topLevel && line.startsWith(start))
                ++found;
        }
        if (found != 1)
            return false;
    }
    return true;
}

QVariantMap topLevelSettings(const QByteArray &ini)
{
    return ini.isEmpty() ? QVariantMap() : readThroughCopy(ini);
}

QStringList mergedRecentFiles(const QStringList &own, const QStringList &dropped,
                              const QStringList &stored)
{
    // This instance's entries come first. With own A, B, dropped C and stored B, C, D the list
    // passed on is A, B, B, D.
    QStringList merged = own;
    for (const QString &path : stored) {
        if (!dropped.contains(path))
            merged.append(path);
    }
    return RecentFiles::fromStored(merged);
}

FileStatus storeSettings(const QString &path, const SettingsValues &values,
                         const QStringList &droppedRecent, const QStringList &droppedPresets,
                         QStringList *presetsNotKept)
{
    QStringList ignored;
    QStringList &notKept = presetsNotKept ? *presetsNotKept : ignored;
    notKept.clear();
    const QFileInfo info(path);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath())) {
        // A file where a folder should be.
        return fileFailed(errno == EEXIST ? FileFailure::FolderMissing
                                          : failureFromErrno(errno, false));
    }

    // Another instance closing at the same moment waits for this one, so
    // neither stores over a recent list it has not seen.
    QLockFile lock(path + QStringLiteral(".lock"));
    errno = 0;
    if (!lock.tryLock(LockWaitMs)) {
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            return fileFailed(FileFailure::InUse);
        case QLockFile::PermissionError:
            return fileFailed(FileFailure::NoPermission);
        default:
            return fileFailed(lastErrnoOr(FileFailure::Other));
        }
    }

    QVariantMap found;
    qint64 earlierSize = 0;
    if (info.exists() || info.isSymLink()) {
        FileStatus status;
        const QByteArray earlier = readRegularFile(path, MaxFoundSettingsSize, &status);
        // A file too large to be the program's own is replaced by a clean one.
        if (!status.ok() && status.failure != FileFailure::TooLarge)
            return status;
        found = topLevelSettings(earlier);
        earlierSize = earlier.size();
    }

    SettingsValues own = values;
    QStringList keys;
    for (auto &value : own) {
        if (value.first == recentKey)
            value.second = mergedRecentFiles(value.second.toStringList(), droppedRecent,
                                             found.value(recentKey).toStringList());
        else if (value.first == presetsKey)
            value.second = keptPresets(mergedPresets(value.second.toStringList(), droppedPresets,
                                                     found.value(presetsKey).toStringList()),
                                       &notKept);
        keys.append(value.first);
        found.remove(value.first);
    }

    FileStatus status;
    QByteArray bytes = writtenIni(path, found, own, earlierSize, &status);
    // Keys of newer versions are kept only as long as the file stays small.
    if (status.failure == FileFailure::TooLarge && !found.isEmpty())
        bytes = writtenIni(path, QVariantMap(), own, earlierSize, &status);
    // Then presets from the end, so every other value is still stored: as
    // many as the excess takes, the escaping allowed for, once more if short.
    for (auto &value : own) {
        if (value.first != presetsKey)
            continue;
        QStringList presets = value.second.toStringList();
        while (status.failure == FileFailure::TooLarge && !presets.isEmpty()) {
            qint64 excess = qMax<qint64>(1, status.size - MaxSettingsSize);
            while (excess > 0 && !presets.isEmpty()) {
                excess -= presets.last().size() + 1;
                notKept.prepend(presetsFromStored({presets.takeLast()}).value(0).name);
            }
            value.second = presets;
            bytes = writtenIni(path, QVariantMap(), own, earlierSize, &status);
        }
    }
    if (!status.ok())
        return status;
    if (!holdsEveryKeyOnce(bytes, keys))
        return fileFailed(FileFailure::Mismatch);
    return writeWholeFile(path, bytes, InPlace::Never);
}

// Only names the path. The folder may not exist yet; storeSettings creates it.
QString settingsFilePath()
{
#ifdef Q_OS_WIN
    // The roaming application data, where the settings store keeps INI files.
    QString folder = qEnvironmentVariable("APPDATA");
    if (folder.isEmpty())
        folder = QDir::homePath();
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return QDir(folder).filePath(QStringLiteral("Veltrix GmbH/Klimora.ini"));
}

// A new field has to be added here, in windowSettingsFromIni and in storedValues, or it is not
// compared, loaded or stored.
bool WindowSettings::operator==(const WindowSettings &other) const
{
    return appPos == other.appPos && appState == other.appState && simPos == other.simPos &&
           simVisible == other.simVisible && simDocked == other.simDocked &&
           record == other.record && projectDir == other.projectDir &&
           recentFiles == other.recentFiles && cardDir == other.cardDir &&
           currentFile == other.currentFile && presets == other.presets;
}

WindowSettings windowSettingsFromIni(const QByteArray &ini, const WindowSettings &defaults)
{
    const QVariantMap stored = topLevelSettings(ini);
    // The fallback applies only where the key is missing; a stored value is used even when it is
    // empty.
    const auto value = [&stored](const char *key, const QVariant &fallback) {
        return stored.value(QString::fromLatin1(key), fallback);
    };
    WindowSettings settings;
    settings.appPos = value("AppPos", defaults.appPos).toByteArray();
    settings.appState = value("AppState", defaults.appState).toByteArray();
    settings.simPos = value("SimPos", defaults.simPos).toByteArray();
    settings.simVisible = value("SimV", defaults.simVisible).toBool();
    settings.simDocked = value("SimD", defaults.simDocked).toBool();
    settings.record = value("Settings", defaults.record).toByteArray();
    settings.projectDir = value("ProjectDir", defaults.projectDir).toString();
    settings.recentFiles =
        RecentFiles::fromStored(value("RecentFiles", defaults.recentFiles).toStringList());
    settings.cardDir = value("CardDir", defaults.cardDir).toString();
    settings.currentFile = value("CurrentFile", defaults.currentFile).toString();
    settings.presets =
        storedPresets(presetsFromStored(value("Presets", defaults.presets).toStringList()));
    return settings;
}

// A missing file is an ordinary first start: the status stays ok and the defaults are returned. A
// failed read also gives the defaults, but with the reason in `status`, which may be null when the
// caller does not need it.
WindowSettings readWindowSettings(const QString &path, const WindowSettings &defaults,
                                  FileStatus *status)
{
    FileStatus ignored;
    FileStatus &result = status ? *status : ignored;
    result = FileStatus();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return windowSettingsFromIni(QByteArray(), defaults);
    const QByteArray ini = readRegularFile(path, MaxFoundSettingsSize, &result);
    return windowSettingsFromIni(result.ok() ? ini : QByteArray(), defaults);
}

SettingsValues storedValues(const WindowSettings &settings)
{
    // Each key may appear only once, as storeSettings checks the written text for exactly that.
    return {
        {QStringLiteral("Version"), 200},
        {QStringLiteral("AppPos"), settings.appPos},
        {QStringLiteral("AppState"), settings.appState},
        {QStringLiteral("SimPos"), settings.simPos},
        {QStringLiteral("SimV"), settings.simVisible},
        {QStringLiteral("SimD"), settings.simDocked},
        {QStringLiteral("Settings"), settings.record},
        {QStringLiteral("ProjectDir"), settings.projectDir},
        {recentKey, settings.recentFiles},
        {QStringLiteral("CardDir"), settings.cardDir},
        {QStringLiteral("CurrentFile"), settings.currentFile},
        {presetsKey, settings.presets},
    };
}
