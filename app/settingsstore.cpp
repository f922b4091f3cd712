#include "app/settingsstore.h"

#include "params/filewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// The settings store reads only named files, so the text goes through a
// private copy; the file at the settings path is never handed to it.
QVariantMap readThroughCopy(const QByteArray &ini)
{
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
    if (scratch.write(QByteArray(int(qMin(reserve, MaxSettingsSize)), ' ')) !=
            qMin(reserve, MaxSettingsSize) ||
        !scratch.flush() || !scratch.resize(0)) {
        *status = fileFailed(lastErrnoOr(FileFailure::Other));
        return QByteArray();
    }
    scratch.close();
    {
        QSettings store(scratch.fileName(), QSettings::IniFormat);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            store.setValue(it.key(), it.value());
        for (const auto &value : values)
            store.setValue(value.first, value.second);
        errno = 0;
        store.sync();
        if (store.status() != QSettings::NoError) {
            *status = fileFailed(lastErrnoOr(FileFailure::Other));
            return QByteArray();
        }
    }
    return readRegularFile(scratch.fileName(), MaxSettingsSize, status);
}

} // namespace

bool holdsEveryKeyOnce(const QByteArray &ini, const QStringList &keys)
{
    if (!ini.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = ini.split('\n');
    for (const QString &key : keys) {
        const QByteArray start = key.toUtf8() + '=';
        int found = 0;
        bool topLevel = true;
        for (const QByteArray &line : lines) {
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

FileStatus storeSettings(const QString &path, const SettingsValues &values)
{
    const QFileInfo info(path);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath())) {
        // A file where a folder should be.
        return fileFailed(errno == EEXIST ? FileFailure::FolderMissing
                                          : failureFromErrno(errno, false));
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
        keys.append(value.first);
        found.remove(value.first);
    }

    FileStatus status;
    QByteArray bytes = writtenIni(path, found, own, earlierSize, &status);
    // Keys of newer versions are kept only as long as the file stays small.
    if (status.failure == FileFailure::TooLarge && !found.isEmpty())
        bytes = writtenIni(path, QVariantMap(), own, earlierSize, &status);
    if (!status.ok())
        return status;
    if (!holdsEveryKeyOnce(bytes, keys))
        return fileFailed(FileFailure::Mismatch);
    return writeWholeFile(path, bytes, InPlace::Never);
}
