#include "app/cardfolderdialog.h"
#include "app/fileerrorbox.h"
#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "params/cardpresence.h"
#include "params/cardvolumes.h"
#include "params/currentfile.h"
#include "params/filequestions.h"
#include "params/filesession.h"
#include "params/mountlist.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void MainWindow::markFormUnchanged()
{
    session->markUnchanged(formRecord());
    s_updateTitle();
}

bool MainWindow::confirmStartTime()
{
    const QDateTime start(ui.editDate->date(), ui.editTime->time());
    const QDateTime now = QDateTime::currentDateTime();
    // "kein Datum" lies long past; the question names it as the form shows it.
    const QString shown = ui.editDate->date() == noStartDate()
                              ? ui.editDate->specialValueText()
                              : start.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    switch (::confirmStartTime(this, start, now, shown)) {
    case StartAnswer::SetNow:
        ui.editDate->setDate(now.date());
        ui.editTime->setTime(now.time());
        return true;
    case StartAnswer::Keep:
        return true;
    case StartAnswer::Cancel:
        break;
    }
    return false;
}

bool MainWindow::cardGoneSince(const QString &target, const QByteArray &seen)
{
    if (cardStillThere(target, seen))
        return false;
    showStatusNote(FileSession::cardMissingText(target));
    return true;
}

void MainWindow::s_openProject()
{
    if (!confirmDiscardChanges(this, *session, formRecord(),
                               tr("Verwerfen und eine Datei öffnen?")))
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Datei Öffnen"), projectDir,
                                                      tr("Klimora Parameter Datei (*.dat)"));
    if (path.isEmpty())
        return;
    openProjectFile(path);
}

void MainWindow::openProjectFile(const QString &path)
{
    const FileStatus status = session->open(path, &params);
    // Only a file of the right size moves the project folder, even when refused.
    if (status.ok() || status.failure == FileFailure::WrongSignature)
        projectDir = directoryPart(path, projectDir);
    if (!status.ok()) {
        showFileError(this, tr("Datei ist keine Klimora Parameter Datei !"), path, status);
        return;
    }
    recordToForm();
    markFormUnchanged();
    showStatusNote(FileSession::openedText(path, params));
}

void MainWindow::s_newProject()
{
    if (!confirmDiscardChanges(this, *session, formRecord(), tr("Verwerfen und neu beginnen?")))
        return;
    params = defaultParameterSet();
    recordToForm();
    // As at a first start: the start is offered as the current moment.
    ui.editDate->setDate(QDate::currentDate());
    ui.editTime->setTime(QTime::currentTime());
    session->clearCurrent();
    markFormUnchanged();
    // A new form is filled in from its name on, the default name selected
    // so typing replaces it.
    ui.editName->setFocus(Qt::ShortcutFocusReason);
    ui.editName->selectAll();
}

void MainWindow::s_openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        // A card that is not inserted comes back; a project file that is gone does not.
        if (isCardFile(path)) {
            showStatusNote(FileSession::cardMissingText(path));
        } else {
            session->forgetRecent(path);
            showStatusNote(FileSession::recentGoneText(path));
        }
        return;
    }
    if (!confirmDiscardChanges(this, *session, formRecord(),
                               tr("Verwerfen und eine Datei öffnen?")))
        return;
    openProjectFile(path);
}

void MainWindow::s_saveProject(QString *fName)
{
    const QString target = fName ? *fName : fileName;
    if (target.isEmpty()) {
        s_saveProjectAs();
        return;
    }
    formToRecord();
    if (!fName && isCardFile(target)) {
        // The card taken out, then another device's card: either may turn
        // the save elsewhere.
        const auto goesOn = [this](CardAnswer answer) {
            if (answer == CardAnswer::SaveAs)
                s_saveProjectAs();
            return answer == CardAnswer::Overwrite;
        };
        if (!goesOn(confirmCardInserted(this, *session)) ||
            !goesOn(confirmCardOverwrite(this, target, params)))
            return;
        if (!confirmStartTime())
            return;
        // Once more: the card may have gone while a question was open, and
        // the write would land in its empty mount folder.
        if (!goesOn(confirmCardInserted(this, *session)))
            return;
        formToRecord();
    }
    const FileStatus status = session->write(target, params, formRecord());
    if (status.ok()) {
        showStatusNote(session->writtenText());
    } else {
        showFileError(this, tr("Fehler beim Schreiben der Datei !"), target, status);
    }
    s_updateTitle();
}

void MainWindow::s_saveProjectAs()
{
    const QString offered = session->offeredProjectPath(projectDir, ui.editPlace->text());
    const QString path =
        askSaveFileName(this, tr("Datei speichern"), offered, tr("Klimora Parameter Datei (*.dat)"),
                        QStringLiteral("dat"));
    if (path.isEmpty())
        return;
    // A card file chosen here starts the logger as an export would.
    const QByteArray seen = cardFileSystem(path);
    if (isCardFile(path) && (!confirmStartTime() || cardGoneSince(path, seen)))
        return;
    projectDir = directoryPart(path, projectDir);
    // Becomes the current file only once it is written.
    QString target = path;
    s_saveProject(&target);
}

void MainWindow::s_exportProject()
{
    formToRecord();
    const QStringList cards = cardVolumes(mountedVolumes());
    QString start = cardDialogFolder(session->cardFolder(), projectDir, cards,
                                     [](const QString &folder) { return QDir(folder).exists(); });
    for (;;) {
        const QString directory = chooseCardFolder(this, start, cards);
        if (directory.isEmpty())
            return;
        QString target = exportTarget(directory);
        const QByteArray seen = cardFileSystem(target);
        // Another room's card is not replaced unasked.
        switch (confirmCardOverwrite(this, target, params, CardWay::Export)) {
        case CardAnswer::OtherFolder:
            start = directory;
            continue;
        case CardAnswer::Cancel:
        case CardAnswer::SaveAs:
            return;
        case CardAnswer::Overwrite:
            break;
        }
        if (!confirmStartTime() || cardGoneSince(target, seen))
            return;
        s_saveProject(&target);
        return;
    }
}
