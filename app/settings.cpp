#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/screenfit.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "app/windowdocking.h"
#include "params/currentfile.h"
#include "params/filesession.h"
#include "params/presets.h"
#include "params/recordvalues.h"
#include "simulation/simulationclass.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>

#include <iterator>

namespace {

// The width the toolkit compares a stored geometry's recorded screen width
// with: that of the first screen, the stored screen number being 0.
int firstScreenWidth()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 1920 : screens.first()->geometry().width();
}

} // namespace

void MainWindow::readSettings()
{
    // The window is already shown; painting it before its stored size and the
    // simulation window are in place would only draw a layout that is thrown
    // away at once.
    setUpdatesEnabled(false);

    const int screenWidth = firstScreenWidth();
    WindowSettings defaults;
    defaults.appPos = SettingsDefaults::appGeometry(screenWidth);
    defaults.appState = SettingsDefaults::appState();
    defaults.simPos = SettingsDefaults::simulationGeometry(screenWidth);
    defaults.record = toBytes(defaultParameterSet());
    defaults.projectDir = homeDir;
    // Read without blocking: a pipe or device at the settings path must not
    // hold up the start. Closing then says why nothing could be stored.
    const WindowSettings settings = readWindowSettings(settingsFilePath(), defaults);

    restoreGeometry(settings.appPos);
    restoreState(settings.appState, 0);
    // A stored geometry from another screen, a hand edit or a broken file must
    // not leave a window larger than the screen (a huge window alone can
    // exhaust memory when painted) or where nobody can reach it. Its minimum
    // follows the screen at the end, once the form holds its values.
    fitToScreen(this);
    simulation->restoreGeometry(settings.simPos);
    fitToScreen(simulation);
    ui.actionSimulation->setChecked(settings.simVisible);
    ui.actionDock->setChecked(settings.simDocked);
    params = storedParameterSet(settings.record);
    projectDir = settings.projectDir;
    session->setRecentFiles(settings.recentFiles);

    recordToForm();
    // A slider that already stood at the stored value passed nothing on, so
    // hand the simulation every limit once.
    const QSlider *const limitSliders[] = {ui.slideMinTemp,  ui.slideMaxTemp,  ui.slideIceTemp,
                                           ui.slideMinHumid, ui.slideMaxHumid, ui.slideHystTemp,
                                           ui.slideHystHumid};
    static_assert(std::size(limitSliders) == SimulationClass::LimitCount, "one slider per limit");
    for (int index = 0; index < SimulationClass::LimitCount; ++index)
        simulation->setLimit(index, limitSliders[index]->value());

    // Date and time are always offered as the current moment.
    ui.editDate->setDate(QDate::currentDate());
    ui.editTime->setTime(QTime::currentTime());
    markFormUnchanged();
    session->setCardFolder(settings.cardDir);
    presets->setStored(settings.presets);
    const QString note = session->restoreCurrent(settings.currentFile, formRecord());
    if (!note.isEmpty())
        showStatusNote(note);
    s_updateTitle();

    windowReady = true;
    // Both windows wholly on the screen: the docking rule where it fits.
    docking->start();
    setUpdatesEnabled(true);
}

void MainWindow::writeSettings()
{
    formToRecord();

    WindowSettings settings;
    settings.appPos = saveGeometry();
    settings.appState = saveState(0);
    settings.simPos = simulation->saveGeometry();
    settings.simVisible = simulation->isVisible();
    settings.simDocked = ui.actionDock->isChecked();
    settings.record = toBytes(params);
    settings.projectDir = projectDir;
    settings.recentFiles = session->recentFiles();
    settings.cardDir = session->cardFolder();
    settings.currentFile = fileName;
    settings.presets = presets->stored();
    // What this instance took off the list stays off, whatever another
    // instance stored meanwhile.
    const QStringList dropped = session->recentFilesDropped();

    // The form may hold edits that exist nowhere else.
    const QString file = settingsFilePath();
    QStringList notKept;
    const FileStatus status =
        storeSettings(file, storedValues(settings), dropped, presets->removedNames(), &notKept);
    if (status.ok() && !notKept.isEmpty()) {
        // Everything else is stored; the names may be many, the box names a few.
        constexpr int Named = 10;
        QStringList named = notKept.mid(0, Named);
        if (notKept.size() > Named)
            named.append(tr("und %1 weitere").arg(notKept.size() - Named));
        showMessage(this, QMessageBox::Warning, tr("Vorlagen"),
                    tr("Die Einstellungen sind gespeichert, %1 Vorlagen aber nicht (höchstens %2 "
                       "Vorlagen, Namen bis %3 Zeichen): %4")
                        .arg(notKept.size())
                        .arg(MaxPresets)
                        .arg(MaxPresetNameLength)
                        .arg(named.join(QStringLiteral(", "))),
                    {standardButton(QMessageBox::Ok)}, 0, 0, notKept.join(QLatin1Char('\n')));
    }
    if (!status.ok()) {
        QString details = failureReason(status);
        showMessage(this, QMessageBox::Warning, tr("Fehler"),
                    tr("Die Einstellungen konnten nicht in „%1“ gespeichert werden.")
                        .arg(pathInBox(file, &details)),
                    {standardButton(QMessageBox::Ok)}, 0, 0, details);
    }
}
