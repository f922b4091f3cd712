/*
 * Keeps a window's current path, the card's file system and the record that counts as unchanged,
 * and updates them when files are opened, written or restored. A successful open or write ends in
 * makeCurrent, which also renews the recent list and signals the change. The form is never held
 * here: it comes in as a record and is compared with the baseline. After open, the caller has to
 * fill its form and call markUnchanged, because open leaves the baseline alone.
 */
#include "params/filesession.h"

#include "params/cardpresence.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstring>

namespace {

// `record` with the start of `other`: what a comparison that leaves the
// start out compares.
ParameterSet withStartOf(ParameterSet record, const ParameterSet &other)
{
    // Copies every byte from startYear up to, but not including, reserved25, so the fields of the
    // start must stay together between these two. `record` is a by-value copy, and the caller's
    // record is not altered.
    std::memcpy(&record.startYear, &other.startYear,
                offsetof(ParameterSet, reserved25) - offsetof(ParameterSet, startYear));
    return record;
}

} // namespace

FileSession::FileSession(QObject *parent) : QObject(parent), baseline(zeroParameterSet()) {}

void FileSession::clearCurrent()
{
    // Path and volume describe the same file and are cleared together. The baseline stays, so a
    // caller starting afresh sets it with markUnchanged.
    path.clear();
    cardVolume.clear();
}

bool FileSession::isCard() const
{
    return isCardFile(path);
}

bool FileSession::currentCardInserted() const
{
    return cardIsInserted(path, cardVolume);
}

QString FileSession::windowTitle(const ParameterSet &form) const
{
    // "Changed" matters only without a file, where it decides between "Unbenannt" and no name, so
    // the comparison is skipped once a path is set.
    return windowTitleFor(path, path.isEmpty() && isModified(form));
}

QString FileSession::restoreCurrent(const QString &stored, const ParameterSet &form)
{
    if (stored.isEmpty() || !QDir::isAbsolutePath(stored))
        return QString();
    ParameterSet onDisk = zeroParameterSet();
    const FileStatus status = readParameterFile(stored, &onDisk);
    // Converting to settings and back gives the file's record the form a window would collect, so
    // differences in bytes that no setting shows do not count as edits. If the read fails, the
    // baseline stays as it was.
    if (status.ok()) {
        // As the form would collect the file, with the start it was given now.
        baseline = withStartOf(settingsToRecord(recordSettings(onDisk), recordStart(onDisk)), form);
    }
    // The path is kept even if the read failed, but then with an empty volume, as there was no
    // card to learn it from. Unlike makeCurrent, this leaves the recent list alone and sends no
    // signal.
    if (isCardFile(stored)) {
        path = stored;
        cardVolume = status.ok() ? cardFileSystem(stored) : QByteArray();
        return QString();
    }
    if (status.ok()) {
        path = stored;
        return QString();
    }
    return status.failure == FileFailure::Missing
               ? tr("Zuletzt bearbeitete Datei nicht gefunden: %1")
                     .arg(QDir::toNativeSeparators(stored))
               : QString();
}

void FileSession::markUnchanged(const ParameterSet &form)
{
    baseline = form;
}

bool FileSession::isModified(const ParameterSet &form) const
{
    // Compared as collected, so what the record cannot tell apart is no change.
    return std::memcmp(&form, &baseline, sizeof form) != 0;
}

void FileSession::setRecentFiles(const QStringList &stored)
{
    recent = RecentFiles::fromStored(stored);
    // The snapshot is taken after fromStored has tidied the list, so entries it rejected do not
    // count as dropped later.
    recentAtStart = recent;
    emit recentFilesChanged();
}

QStringList FileSession::recentFilesDropped() const
{
    QStringList dropped;
    for (const QString &file : recentAtStart) {
        // Compares only the two ends: a file removed and added again is not dropped, while one
        // pushed off by the limit is. With eight files at the start, remembering a ninth drops the
        // oldest.
        if (!recent.contains(file))
            dropped.append(file);
    }
    return dropped;
}

void FileSession::rememberRecent(const QString &file)
{
    recent = RecentFiles::added(recent, file);
    emit recentFilesChanged();
}

void FileSession::forgetRecent(const QString &file)
{
    recent = RecentFiles::removed(recent, file);
    emit recentFilesChanged();
}

QString FileSession::offeredProjectPath(const QString &folder, const QString &place) const
{
    return QDir(folder).filePath(offeredProjectName(path, place));
}

QString FileSession::offeredPdfPath(const QString &folder, const QString &place) const
{
    // The leading :: is needed, as this method hides the free function of the same name and would
    // otherwise be the one looked up.
    return ::offeredPdfPath(path, place, folder);
}

FileStatus FileSession::open(const QString &file, ParameterSet *record)
{
    // A refused file never becomes the target of "Speichern".
    const FileStatus status = readParameterFile(file, record);
    if (!status.ok())
        return status;
    makeCurrent(file);
    return status;
}

void FileSession::makeCurrent(const QString &file)
{
    // The volume is learnt while the file has just been read or written, so currentCardInserted
    // can later compare against it. A project file clears it, so no earlier card's volume lingers.
    path = file;
    cardVolume = isCardFile(file) ? cardFileSystem(file) : QByteArray();
    rememberRecent(file);
}

FileStatus FileSession::write(const QString &target, const ParameterSet &record,
                              const ParameterSet &form)
{
    const FileStatus status = writeParameterFile(target, record);
    if (status.ok()) {
        // The text must be built before markUnchanged and makeCurrent, which overwrite the
        // baseline and path it depends on. Taking over the baseline's start keeps a new start time
        // from counting as an edit. With Keller.dat current and a setting changed, a card export
        // adds " – nicht in Keller.dat gespeichert".
        lastWritten = writtenText(target, record);
        // An export of edits the project file does not hold: said, so the
        // archive does not drift unnoticed.
        if (isCardFile(target) && !path.isEmpty() && !isCardFile(path) &&
            isModified(withStartOf(form, baseline)))
            lastWritten += tr(" – nicht in %1 gespeichert").arg(QFileInfo(path).fileName());
        if (isCardFile(target))
            lastCardFolder = QFileInfo(target).absolutePath();
        // `form` becomes the baseline, not `record`, since later comparisons are made with what
        // the window collects.
        markUnchanged(form);
        makeCurrent(target);
    }
    return status;
}

QString FileSession::writtenText(const QString &file, const ParameterSet &record)
{
    const QString shown = QDir::toNativeSeparators(file);
    return isCardFile(file)
               ? tr("%1 auf SD-Karte geschrieben und geprüft: %2").arg(deviceLabel(record), shown)
               : tr("%1 gespeichert: %2").arg(deviceLabel(record), shown);
}

QString FileSession::pdfWrittenText(const QString &file, const ParameterSet &record)
{
    // Both texts go into one arg call, so a "%2" in the device name is not mistaken for the path's
    // place.
    return tr("PDF für „%1“ gespeichert: %2")
        .arg(readLatin1(record.name, Record::NameWidth), QDir::toNativeSeparators(file));
}

QString FileSession::openedText(const QString &file, const ParameterSet &record)
{
    return tr("Geöffnet: %1 – %2").arg(QDir::toNativeSeparators(file), deviceLabel(record));
}

QString FileSession::cardMissingText(const QString &file)
{
    return tr("SD-Karte nicht gefunden: %1").arg(QDir::toNativeSeparators(file));
}

QString FileSession::recentGoneText(const QString &file)
{
    return tr("Datei nicht gefunden, aus der Liste entfernt: %1")
        .arg(QDir::toNativeSeparators(file));
}
