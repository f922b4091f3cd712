#include "app/settingsstore.h"

#include "params/filewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// Far above what the program stores; anything larger is not its file.
constexpr qint64 MaxSettingsSize = 4 * 1024 * 1024;

} // namespace

bool holdsEveryKeyOnce(const QByteArray &ini, const QStringList &keys)
{
    if (!ini.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = ini.split('\n');
    for (const QString &key : keys) {
        const QByteArray start = key.toUtf8() + '=';
        int found = 0;
        for (const QByteArray &line : lines)
            found += line.startsWith(start) ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}

FileStatus storeSettings(const QString &path, const SettingsValues &values)
{
    const QFileInfo info(path);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath()))
        return fileFailed(failureFromErrno(errno, false));

    QByteArray earlier;
    if (info.exists()) {
        FileStatus status;
        earlier = readRegularFile(path, MaxSettingsSize, &status);
        if (!status.ok())
            return status;
    }

    // The settings store itself cannot tell a cut file from a whole one, so
    // it only ever writes this copy.
    QTemporaryFile scratch(path + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!scratch.open())
        return fileFailed(failureFromErrno(errno, false));
    errno = 0;
    if (scratch.write(earlier) != earlier.size() || !scratch.flush())
        return fileFailed(failureFromErrno(errno, false));
    scratch.close();
    {
        QSettings store(scratch.fileName(), QSettings::IniFormat);
        for (const auto &value : values)
            store.setValue(value.first, value.second);
        store.sync();
        if (store.status() != QSettings::NoError)
            return fileFailed(FileFailure::Other);
    }

    FileStatus status;
    const QByteArray bytes = readRegularFile(scratch.fileName(), MaxSettingsSize, &status);
    if (!status.ok())
        return status;
    QStringList keys;
    for (const auto &value : values)
        keys.append(value.first);
    if (!holdsEveryKeyOnce(bytes, keys))
        return fileFailed(FileFailure::Mismatch);
    return writeWholeFile(path, bytes, InPlace::Never);
}
