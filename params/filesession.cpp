#include "params/filesession.h"

#include "app/messagebox.h"
#include "params/cardpresence.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"

#include <QDateTime>
#include <QDir>
#include <QWidget>

#include <cstring>

namespace {

// „Keller“ (Keller Nord), or only the name when there is no place.
QString deviceText(const ParameterSet &record)
{
    const QString name = readLatin1(record.name, Record::NameWidth);
    const QString place = readLatin1(record.place, Record::PlaceWidth);
    QString text = QStringLiteral("\u201e") + name + QStringLiteral("\u201c");
    if (!place.isEmpty())
        text += QStringLiteral(" (") + place + QLatin1Char(')');
    return text;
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

QString FileSession::windowTitle() const
{
    return windowTitleFor(path);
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

FileSession::CardAnswer FileSession::confirmCardOverwrite(const QString &file,
                                                          const ParameterSet &form) const
{
    ParameterSet onCard = zeroParameterSet();
    if (!cardHoldsOtherDevice(file, form, &onCard))
        return CardAnswer::Overwrite;

    QString details;
    const QString shown = pathInBox(file, &details);
    const int answer =
        showMessage(window, QMessageBox::Warning, tr("SD-Karte"),
                    tr("Auf der Karte %1 steht die Konfiguration für %2.\nMit %3 überschreiben?")
                        .arg(shown, deviceText(onCard), deviceText(form)),
                    {{tr("Überschreiben"), QMessageBox::AcceptRole},
                     {tr("Speichern unter…"), QMessageBox::ActionRole},
                     {tr("Abbrechen"), QMessageBox::RejectRole}},
                    2, 2, details);
    if (answer == 0)
        return CardAnswer::Overwrite;
    if (answer == 1)
        return CardAnswer::SaveAs;
    return CardAnswer::Cancel;
}

FileSession::CardAnswer FileSession::confirmCardInserted() const
{
    if (cardIsInserted(path, cardVolume))
        return CardAnswer::Overwrite;
    QString details;
    const QString shown = pathInBox(path, &details);
    const int answer = showMessage(window, QMessageBox::Warning, tr("SD-Karte"),
                                   tr("SD-Karte nicht gefunden: %1").arg(shown),
                                   {{tr("Speichern unter…"), QMessageBox::ActionRole},
                                    {tr("Abbrechen"), QMessageBox::RejectRole}},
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
                    {standardButton(QMessageBox::Cancel),
                     {tr("Auf jetzt setzen"), QMessageBox::AcceptRole},
                     {tr("Beibehalten"), QMessageBox::AcceptRole}},
                    1, 0);
    if (answer == 1)
        return StartAnswer::SetNow;
    return answer == 2 ? StartAnswer::Keep : StartAnswer::Cancel;
}

QString FileSession::writtenText(const QString &file)
{
    const QString shown = QDir::toNativeSeparators(file);
    return isCardFile(file) ? tr("Auf SD-Karte geschrieben und geprüft: %1").arg(shown)
                            : tr("Gespeichert: %1").arg(shown);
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
