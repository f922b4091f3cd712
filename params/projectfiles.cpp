#include "app/fileerrorbox.h"
#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

void MainWindow::s_openProject()
{
    if (!confirmDiscardChanges(tr("Verwerfen und eine Datei öffnen?")))
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Datei Öffnen"), projectDir,
                                                      tr("Klimora Parameter Datei (*.dat)"));
    if (path.isEmpty())
        return;
    openProjectFile(path);
}

void MainWindow::openProjectFile(const QString &path)
{
    // A refused file never becomes the target of "Speichern".
    ParameterSet record = params;
    const FileStatus status = readParameterFile(path, &record);
    // Only a file of the right size moves the project folder, even when refused.
    if (status.ok() || status.failure == FileFailure::WrongSignature)
        projectDir = directoryPart(path, projectDir);
    if (!status.ok()) {
        showFileError(this, tr("Datei ist keine Klimora Parameter Datei !"), path, status);
        return;
    }
    fileName = path;
    params = record;
    recordToForm();
    markFormUnchanged();
    rememberRecentFile(path);
}

void MainWindow::s_newProject()
{
    if (!confirmDiscardChanges(tr("Verwerfen und neu beginnen?")))
        return;
    params = defaultParameterSet();
    recordToForm();
    // As at a first start: the start is offered as the current moment.
    ui.editDate->setDate(QDate::currentDate());
    ui.editTime->setTime(QTime::currentTime());
    fileName.clear();
    markFormUnchanged();
}

void MainWindow::s_openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        // A card that is not inserted comes back; a project file that is gone does not.
        if (isCardFile(path)) {
            showStatusNote(tr("SD-Karte nicht gefunden: %1").arg(QDir::toNativeSeparators(path)));
        } else {
            recentFiles = RecentFiles::removed(recentFiles, path);
            fillRecentMenu();
            showStatusNote(tr("Datei nicht gefunden, aus der Liste entfernt: %1")
                               .arg(QDir::toNativeSeparators(path)));
        }
        return;
    }
    if (!confirmDiscardChanges(tr("Verwerfen und eine Datei öffnen?")))
        return;
    openProjectFile(path);
}

void MainWindow::rememberRecentFile(const QString &path)
{
    recentFiles = RecentFiles::added(recentFiles, path);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu()
{
    menuRecent->clear();
    for (int index = 0; index < recentFiles.size(); ++index) {
        const QString path = recentFiles.at(index);
        QAction *action = menuRecent->addAction(RecentFiles::entryText(index + 1, path));
        action->setToolTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { s_openRecent(path); });
    }
    menuRecent->setEnabled(!recentFiles.isEmpty());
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
        switch (confirmCardOverwrite(target)) {
        case CardAnswer::SaveAs:
            s_saveProjectAs();
            return;
        case CardAnswer::Cancel:
            return;
        case CardAnswer::Overwrite:
            break;
        }
        if (!confirmStartTime())
            return;
        formToRecord();
    }
    const FileStatus status = writeParameterFile(target, params);
    if (status.ok()) {
        markFormUnchanged();
        rememberRecentFile(target);
        const QString shown = QDir::toNativeSeparators(target);
        showStatusNote(isCardFile(target)
                           ? tr("Auf SD-Karte geschrieben und geprüft: %1").arg(shown)
                           : tr("Gespeichert: %1").arg(shown));
    } else {
        showFileError(this, tr("Fehler beim Schreiben der Datei !"), target, status);
    }
    s_updateTitle();
}

void MainWindow::s_saveProjectAs()
{
    const QString offered =
        QDir(projectDir).filePath(offeredProjectName(fileName, ui.editPlace->text()));
    const QString path =
        askSaveFileName(this, tr("Datei speichern"), offered, tr("Klimora Parameter Datei (*.dat)"),
                        QStringLiteral("dat"));
    if (path.isEmpty())
        return;
    // A card file chosen here starts the logger as an export would.
    if (isCardFile(path) && !confirmStartTime())
        return;
    projectDir = directoryPart(path, projectDir);
    fileName = path;
    s_saveProject(&fileName);
}

void MainWindow::s_exportProject()
{
    if (!confirmStartTime())
        return;
    const QString directory = QFileDialog::getExistingDirectory(
        this, tr("Laufwerk wählen"), projectDir,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (directory.isEmpty())
        return;
    fileName = exportTarget(directory);
    s_saveProject(&fileName);
}
