#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "params/parameterfile.h"

#include <QFileDialog>
#include <QMessageBox>

void MainWindow::s_openProject()
{
    if (!confirmDiscardChanges())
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
        QMessageBox::critical(this, tr("Fehler"), tr("Datei ist keine Klimora Parameter Datei !"));
        return;
    }
    fileName = path;
    params = record;
    recordToForm();
    markFormUnchanged();
}

void MainWindow::s_saveProject(QString *fName)
{
    const QString target = fName ? *fName : fileName;
    if (target.isEmpty()) {
        s_saveProjectAs();
        return;
    }
    formToRecord();
    if (writeParameterFile(target, params).ok())
        markFormUnchanged();
    else
        QMessageBox::critical(this, tr("Fehler"), tr("Fehler beim Schreiben der Datei !"));
}

void MainWindow::s_saveProjectAs()
{
    const QString path =
        askSaveFileName(this, tr("Datei speichern"), projectDir,
                        tr("Klimora Parameter Datei (*.dat)"), QStringLiteral("dat"));
    if (path.isEmpty())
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
