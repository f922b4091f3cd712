#include "params/filesession.h"

#include "app/messagebox.h"
#include "params/cardpresence.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstddef>
#include <cstring>

namespace {

// `record` with the start of `other`: what a comparison that leaves the
// start out compares.
ParameterSet withStartOf(ParameterSet record, const ParameterSet &other)
{
    std::memcpy(&record.startYear, &other.startYear,
                offsetof(ParameterSet, reserved25) - offsetof(ParameterSet, startYear));
    return record;
}

} // namespace

FileSession::FileSession(QWidget *window)
    : QObject(window), window(window), baseline(zeroParameterSet())
{
}

bool FileSession::isCard() const
{
    return isCardFile(path);
}

QString FileSession::windowTitle(const ParameterSet &form) const
{
    return windowTitleFor(path, path.isEmpty() && isModified(form));
}

QString FileSession::restoreCurrent(const QString &stored, const ParameterSet &form)
{
    if (stored.isEmpty() || !QDir::isAbsolutePath(stored))
        return QString();
    ParameterSet onDisk = zeroParameterSet();
    const FileStatus status = readParameterFile(stored, &onDisk);
    if (status.ok()) {
        // As the form would collect the file, with the start it was given now.
        baseline = withStartOf(settingsToRecord(recordSettings(onDisk), recordStart(onDisk)), form);
    }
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
    recentAtStart = recent;
    emit recentFilesChanged();
}

QStringList FileSession::recentFilesDropped() const
{
    QStringList dropped;
    for (const QString &file : recentAtStart) {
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
    path = file;
    cardVolume = isCardFile(file) ? cardFileSystem(file) : QByteArray();
    rememberRecent(file);
}

FileStatus FileSession::write(const QString &target, const ParameterSet &record,
                              const ParameterSet &form)
{
    const FileStatus status = writeParameterFile(target, record);
    if (status.ok()) {
        lastWritten = writtenText(target, record);
        // An export of edits the project file does not hold: said, so the
        // archive does not drift unnoticed.
        if (isCardFile(target) && !path.isEmpty() && !isCardFile(path) &&
            isModified(withStartOf(form, baseline)))
            lastWritten += tr(" – nicht in %1 gespeichert").arg(QFileInfo(path).fileName());
        if (isCardFile(target))
            lastCardFolder = QFileInfo(target).absolutePath();
        markUnchanged(form);
        makeCurrent(target);
    }
    return status;
}

bool FileSession::confirmDiscardChanges(const ParameterSet &form, const QString &question) const
{
    if (!isModified(form))
        return true;
    return showMessage(window, QMessageBox::Question, tr("Ungespeicherte Änderungen"),
                       tr("Die Änderungen im Formular sind nicht gespeichert.") +
                           QLatin1Char('\n') + question,
                       {standardButton(QMessageBox::Yes), standardButton(QMessageBox::No)}, 1,
                       1) == 0;
}

FileSession::CardAnswer
FileSession::confirmCardOverwrite(const QString &file, const ParameterSet &form, CardWay way) const
{
    ParameterSet onCard = zeroParameterSet();
    if (!cardHoldsOtherDevice(file, form, &onCard))
        return CardAnswer::Overwrite;
    return askCardOverwrite(file, onCard, form, way);
}

FileSession::CardAnswer FileSession::askCardOverwrite(const QString &file,
                                                      const ParameterSet &onCard,
                                                      const ParameterSet &form, CardWay way) const
{
    QString details;
    const QString shown = pathInBox(file, &details);
    QVector<MessageButton> buttons{{tr("Ü&berschreiben"), QMessageBox::AcceptRole}};
    if (way == CardWay::Save)
        buttons.append({tr("&Speichern unter…"), QMessageBox::ActionRole});
    else if (way == CardWay::Export)
        buttons.append({tr("Anderen &Ordner wählen…"), QMessageBox::ActionRole});
    buttons.append({tr("&Abbrechen"), QMessageBox::RejectRole});
    const int cancel = buttons.size() - 1;
    const int answer =
        showMessage(window, QMessageBox::Warning, tr("SD-Karte"),
                    tr("Auf der Karte %1 steht die Konfiguration für %2.\nMit %3 überschreiben?")
                        .arg(shown, deviceLabel(onCard), deviceLabel(form)),
                    buttons, cancel, cancel, details);
    if (answer == 0)
        return CardAnswer::Overwrite;
    if (answer == cancel)
        return CardAnswer::Cancel;
    return way == CardWay::Save ? CardAnswer::SaveAs : CardAnswer::OtherFolder;
}

FileSession::CardAnswer FileSession::confirmCardInserted() const
{
    if (cardIsInserted(path, cardVolume))
        return CardAnswer::Overwrite;
    QString details;
    const QString shown = pathInBox(path, &details);
    const int answer = showMessage(window, QMessageBox::Warning, tr("SD-Karte"),
                                   tr("SD-Karte nicht gefunden: %1").arg(shown),
                                   {{tr("&Speichern unter…"), QMessageBox::ActionRole},
                                    {tr("&Abbrechen"), QMessageBox::RejectRole}},
                                   1, 1, details);
    return answer == 0 ? CardAnswer::SaveAs : CardAnswer::Cancel;
}

FileSession::StartAnswer FileSession::confirmStartTime(const QDateTime &start, const QDateTime &now,
                                                       const QString &shown) const
{
    if (!startIsStale(start, now))
        return StartAnswer::Keep;
    const int answer =
        showMessage(window, QMessageBox::Question, tr("Einlegezeitpunkt"),
                    tr("Der Einlegezeitpunkt %1 liegt mehr als 10 Minuten zurück.\n"
                       "Das Gerät stellt beim Einlegen der SD-Karte seine Uhr danach.")
                        .arg(shown),
                    {{tr("&Abbrechen"), QMessageBox::RejectRole},
                     {tr("Auf &jetzt setzen"), QMessageBox::AcceptRole},
                     {tr("&Beibehalten"), QMessageBox::AcceptRole}},
                    1, 0);
    if (answer == 1)
        return StartAnswer::SetNow;
    return answer == 2 ? StartAnswer::Keep : StartAnswer::Cancel;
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
