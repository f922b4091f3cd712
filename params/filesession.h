#ifndef KLIMORA_FILESESSION_H
#define KLIMORA_FILESESSION_H

// The file a window works on: its path and kind, the form as it was when
// last opened, saved or exported, the recently used files, the names offered
// for saving, the questions before a file is replaced or a logger started,
// and the status texts after a write. Holds no form: a window hands in the
// record it has collected, so any window can write a card with the same
// checks and questions.

#include "params/filefailure.h"
#include "params/parameterset.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QDateTime;
class QWidget;

class FileSession : public QObject
{
    Q_OBJECT

public:
    // `window` is the parent of every question.
    explicit FileSession(QWidget *window);

    // The current file, the target of "Speichern"; empty when there is none.
    // Writable, so that a caller can aim a write at it by address.
    QString &currentPath() { return path; }
    const QString &currentPath() const { return path; }
    bool isCard() const;
    // The window's title for the current file, with the "[*]" placeholder;
    // without a file, "Unbenannt" once `form` differs from where it started.
    QString windowTitle(const ParameterSet &form) const;

    // `form` as collected becomes the state that needs no saving.
    void markUnchanged(const ParameterSet &form);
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

    // Each returns whether the command goes on; only asks when there is
    // something to lose.
    bool confirmDiscardChanges(const ParameterSet &form, const QString &question) const;
    enum class CardAnswer
    {
        Overwrite,
        SaveAs,      // "Speichern unter…"
        OtherFolder, // "Anderen Ordner wählen…", on the way of an export
        Cancel
    };
    enum class CardWay
    {
        Save,
        Export,
        Series // a card of a series' pass: overwrite or wait for the next
    };
    // Asks only when the card file at `path` holds another device's record.
    CardAnswer confirmCardOverwrite(const QString &path, const ParameterSet &form,
                                    CardWay way = CardWay::Save) const;
    // The same question about `onCard`, already read from `path`.
    CardAnswer askCardOverwrite(const QString &path, const ParameterSet &onCard,
                                const ParameterSet &form, CardWay way) const;
    // Before "Speichern" writes the current card file: Overwrite when the
    // card is still inserted; otherwise says so and asks what to do, since
    // writing would create the file on whatever lies below its folder now.
    CardAnswer confirmCardInserted() const;
    enum class StartAnswer
    {
        SetNow,
        Keep,
        Cancel
    };
    // Asks only when `start` lies more than 10 minutes before `now`; `shown`
    // is the start as the window shows it.
    StartAnswer confirmStartTime(const QDateTime &start, const QDateTime &now,
                                 const QString &shown) const;

    // Status texts.
    static QString writtenText(const QString &path, const ParameterSet &record);
    static QString openedText(const QString &path, const ParameterSet &record);
    static QString pdfWrittenText(const QString &path, const ParameterSet &record);
    static QString cardMissingText(const QString &path);
    static QString recentGoneText(const QString &path);

signals:
    void recentFilesChanged();

private:
    QWidget *window;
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
