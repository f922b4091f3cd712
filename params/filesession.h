#ifndef KLIMORA_FILESESSION_H
#define KLIMORA_FILESESSION_H

// The file a window works on: its path and kind, the form as it was when
// last opened, saved or exported, the recently used files, the names offered
// for saving, whether the current card is still there, and the status texts
// after a write. Holds no form and asks nothing: a window hands in the
// record it has collected and asks the questions in filequestions.h, so any
// window can write a card with the same checks.

#include "params/filefailure.h"
#include "params/parameterset.h"

#include <QObject>
#include <QString>
#include <QStringList>

class FileSession : public QObject
{
    Q_OBJECT

public:
    explicit FileSession(QObject *parent = nullptr);

    // The current file, the target of "Speichern"; empty when there is none.
    const QString &currentPath() const { return path; }
    // No file is current any more, as after "Neu".
    void clearCurrent();
    bool isCard() const;
    // Whether the current card file's card is still inserted: a card taken
    // out leaves its empty mount folder, where a write would land on the
    // disk below.
    bool currentCardInserted() const;
    // The window's title for the current file, with the "[*]" placeholder;
    // without a file, "Unbenannt" once `form` differs from where it started.
    QString windowTitle(const ParameterSet &form) const;

    // `form` as collected becomes the state that needs no saving.
    void markUnchanged(const ParameterSet &form);
    // Whether replacing the form would lose edits, and so needs asking.
    bool isModified(const ParameterSet &form) const;

    // Newest first, at most RecentFiles::Limit absolute paths.
    const QStringList &recentFiles() const { return recent; }
    // The list as stored; what it holds now is the start for
    // recentFilesDropped.
    void setRecentFiles(const QStringList &stored);
    // Files on the list at setRecentFiles that are on it no more.
    QStringList recentFilesDropped() const;
    void rememberRecent(const QString &path);
    void forgetRecent(const QString &path);

    // The name "Speichern unter" offers in `folder`, and the PDF's.
    QString offeredProjectPath(const QString &folder, const QString &place) const;
    QString offeredPdfPath(const QString &folder, const QString &place) const;

    // At start: `stored` was the current file at the last close and `form`
    // is the form as restored. A file that is there becomes current again,
    // unchanged when `form` equals its bytes (start not counted: every start
    // sets it to now); a card file stays current though the card is out. The
    // status note when a project file is gone, else empty.
    QString restoreCurrent(const QString &stored, const ParameterSet &form);

    // The folder of the card file last written, for the next export's
    // folder dialog; kept in the settings.
    const QString &cardFolder() const { return lastCardFolder; }
    void setCardFolder(const QString &folder) { lastCardFolder = folder; }

    // Reads `path` into `record`; only a good file becomes current and
    // changes `record`. Whether the project folder follows the file is the
    // caller's: the status says.
    FileStatus open(const QString &path, ParameterSet *record);
    // Writes `record` to `target`, verified; on success `target` becomes the
    // current file and the newest recent one, and `form` the unchanged
    // state. A failure changes none of them.
    FileStatus write(const QString &target, const ParameterSet &record, const ParameterSet &form);
    // The status line after the last good write: the device, where it went
    // and, after an export of edits a project file does not hold, that name.
    const QString &writtenText() const { return lastWritten; }

    // Status texts.
    static QString writtenText(const QString &path, const ParameterSet &record);
    static QString openedText(const QString &path, const ParameterSet &record);
    static QString pdfWrittenText(const QString &path, const ParameterSet &record);
    static QString cardMissingText(const QString &path);
    static QString recentGoneText(const QString &path);

signals:
    void recentFilesChanged();

private:
    void makeCurrent(const QString &file);

    QString path;
    // The file system a current card file lay on when it became current.
    QByteArray cardVolume;
    ParameterSet baseline;
    QString lastWritten;
    QString lastCardFolder;
    QStringList recent;
    QStringList recentAtStart;
};

#endif
