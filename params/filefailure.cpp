/*
 * Translates system error numbers into FileFailure values, and a finished FileStatus into German
 * sentences for the user. The reason for a failure and the state the file was left in are separate
 * texts, so a caller can show either or both. Failures such as a wrong size or signature have a
 * text here but never come from an error number; they have to be set by the code that inspects the
 * file.
 */
#include "params/filefailure.h"

#include "params/parameterset.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

// Meant for use after a call has failed: 0 is not a case of its own and comes out as Other, not
// None. The number is passed in because errno itself may be overwritten by later calls.
FileFailure failureFromErrno(int error, bool reading)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    // Guarded like the other optional codes, because not every platform defines it.
    case EDQUOT:
#endif
    case EMLINK:
        return FileFailure::NoSpace;
#ifdef EROFS
    case EROFS:
        return FileFailure::ReadOnly;
#endif
    case EACCES:
    case EPERM:
        // The same code means a different thing to the user depending on the direction, so
        // `reading` picks the text.
        return reading ? FileFailure::NoReadPermission : FileFailure::NoPermission;
    case ENOENT:
    case ELOOP:
        // Writing can create a missing file, so ENOENT then points to the folder; when reading,
        // the file itself is what is missing.
        return reading ? FileFailure::Missing : FileFailure::FolderMissing;
    case ENOTDIR:
        return FileFailure::FolderMissing;
    case ENAMETOOLONG:
        return FileFailure::NameTooLong;
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EBUSY:
    case EXDEV: // the target is a mount point of its own
        return FileFailure::InUse;
    // Out of descriptors or memory: the system is busy, not the medium.
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        // Reading says only that the file could not be read; writing reports it as in use.
        return reading ? FileFailure::Unreadable : FileFailure::InUse;
    case EIO:
        return FileFailure::InputOutput;
    case EFBIG:
    case EOVERFLOW:
        return FileFailure::TooLarge;
    // A folder, a device, a pipe or a socket where a file was meant.
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ENXIO:
    case ENODEV:
    case ESPIPE:
    case EPIPE:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the value differs from EAGAIN, since two equal case labels in one switch
    // are an error. ENOTSUP below is guarded for the same reason.
    case EWOULDBLOCK:
#endif
    case EOPNOTSUPP:
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case EDESTADDRREQ:
        return FileFailure::NotRegularFile;
    default:
        // EBADF, EFAULT and EINVAL tell of a fault in the program itself.
        return FileFailure::Other;
    }
}

QString failureReason(const FileStatus &status)
{
    // A free function has no tr() of its own; this one fixes the translation context to
    // "FileFailure".
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("FileFailure", text);
    };
    switch (status.failure) {
    case FileFailure::None:
        return QString();
    case FileFailure::NoSpace:
        return tr("Kein Platz mehr auf dem Datenträger.");
    case FileFailure::ReadOnly:
        return tr("Der Datenträger ist schreibgeschützt.");
    case FileFailure::NoPermission:
        return tr("Keine Berechtigung zum Schreiben.");
    case FileFailure::NoReadPermission:
        return tr("Keine Berechtigung zum Lesen.");
    case FileFailure::FolderMissing:
        return tr("Der Ordner existiert nicht.");
    case FileFailure::Missing:
        return tr("Die Datei existiert nicht.");
    case FileFailure::NameTooLong:
        return tr("Der Dateiname ist zu lang für den Datenträger.");
    case FileFailure::InUse:
        return tr("Die Datei wird von einem anderen Programm benutzt.");
    case FileFailure::InputOutput:
        return tr("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case FileFailure::TooLarge:
        return tr("Die Datei ist zu groß für den Datenträger.");
    case FileFailure::NotRegularFile:
        return tr("Das ist keine gewöhnliche Datei.");
    case FileFailure::WrongSize:
        // A negative size means it isn't known, so the text leaves it out. This has to be tested
        // before the branches that print or compare the size.
        if (status.size < 0)
            return tr("Die Datei hat nicht die Größe einer Parameterdatei (%1 Bytes).")
                .arg(Record::Size);
        // Only a minimum is known here, so the text names the limit and not a size. The single
        // arg() fills both places marked %1.
        if (status.sizeIsLowerBound)
            return tr("Die Datei ist größer als %1 Bytes; eine Parameterdatei hat genau %1 Bytes.")
                .arg(Record::Size);
        if (status.size == 1)
            return tr("Die Datei ist 1 Byte groß; eine Parameterdatei hat genau %1 Bytes.")
                .arg(Record::Size);
        // The first arg() fills %1 and the second %2: a size of 100 gives "Die Datei ist 100 Bytes
        // groß", followed by the required size.
        return tr("Die Datei ist %1 Bytes groß; eine Parameterdatei hat genau %2 Bytes.")
            .arg(status.size)
            .arg(Record::Size);
    case FileFailure::WrongSignature:
        return tr("Die Datei beginnt nicht mit der Kennung %1.")
            .arg(QString::fromLatin1(Record::SignatureText));
    case FileFailure::Empty:
        return tr("Die Datei ist leer.");
    case FileFailure::Unreadable:
        return tr("Die Datei konnte nicht gelesen werden.");
    case FileFailure::Mismatch:
        return tr("Die Datei enthält nach dem Schreiben nicht die erwarteten Daten.");
    case FileFailure::LinkLoop:
        return tr("Die Verknüpfung verweist im Kreis auf sich selbst.");
    case FileFailure::ScratchNoSpace:
        // Names the temporary folder, because space is short there and not necessarily where the
        // file is being saved.
        return tr("Kein Platz im Ordner für Zwischendateien: %1")
            .arg(QDir::toNativeSeparators(QDir::tempPath()));
    // Leaves the switch for the general text below, which also catches a value without a case.
    case FileFailure::Other:
        break;
    }
    return tr("Das Betriebssystem meldet einen unbekannten Fehler.");
}

QString contentAfterFailure(const FileStatus &status)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("FileFailure", text);
    };
    // NotChecked ends in an empty string, so a caller can tell that there is nothing to add to the
    // reason.
    switch (status.content) {
    case FileContent::NotChecked:
        break;
    case FileContent::New:
        return tr("Die Datei enthält jetzt die neuen Werte.");
    case FileContent::Old:
        return tr("Die Datei enthält jetzt die alten Werte.");
    case FileContent::Neither:
        return tr("Die Datei enthält weder die alten noch die neuen Werte.");
    case FileContent::Unknown:
        return tr("Was die Datei jetzt enthält, ist unbekannt.");
    }
    return QString();
}
