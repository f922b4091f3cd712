#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/screenfit.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "app/windowdocking.h"
#include "params/currentfile.h"
#include "params/filesession.h"
#include "params/recordvalues.h"
#include "simulation/simulationclass.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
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
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrix GmbH"),
                       QStringLiteral("Klimora"), this);

    // The window is already shown; painting it before its stored size and the
    // simulation window are in place would only draw a layout that is thrown
    // away at once.
    setUpdatesEnabled(false);

    settings.value(QStringLiteral("Version"), 200); // read, but nothing depends on it
    const int screenWidth = firstScreenWidth();
    restoreGeometry(
        settings.value(QStringLiteral("AppPos"), SettingsDefaults::appGeometry(screenWidth))
            .toByteArray());
    restoreState(
        settings.value(QStringLiteral("AppState"), SettingsDefaults::appState()).toByteArray(), 0);
    // A stored geometry from another screen, a hand edit or a broken file must
    // not leave a window larger than the screen (a huge window alone can
    // exhaust memory when painted) or where nobody can reach it. Its minimum
    // follows the screen at the end, once the form holds its values.
    fitToScreen(this);
    simulation->restoreGeometry(
        settings.value(QStringLiteral("SimPos"), SettingsDefaults::simulationGeometry(screenWidth))
            .toByteArray());
    fitToScreen(simulation);
    ui.actionSimulation->setChecked(settings.value(QStringLiteral("SimV"), true).toBool());
    ui.actionDock->setChecked(settings.value(QStringLiteral("SimD"), true).toBool());
    params = storedParameterSet(
        settings.value(QStringLiteral("Settings"), toBytes(defaultParameterSet())).toByteArray());
    projectDir = settings.value(QStringLiteral("ProjectDir"), homeDir).toString();
    session->setRecentFiles(settings.value(QStringLiteral("RecentFiles")).toStringList());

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

    windowReady = true;
    // Both windows wholly on the screen: the docking rule where it fits.
    docking->start();
    setUpdatesEnabled(true);
}

void MainWindow::writeSettings()
{
    formToRecord();

    // Only the file's name is taken from the settings store; the writing
    // is all or nothing, so a failed closing keeps the earlier file.
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("Veltrix GmbH"), QStringLiteral("Klimora"))
                             .fileName();
    const SettingsValues values = {
        {QStringLiteral("Version"), 200},
        {QStringLiteral("AppPos"), saveGeometry()},
        {QStringLiteral("AppState"), saveState(0)},
        {QStringLiteral("SimPos"), simulation->saveGeometry()},
        {QStringLiteral("SimV"), simulation->isVisible()},
        {QStringLiteral("SimD"), ui.actionDock->isChecked()},
        {QStringLiteral("Settings"), toBytes(params)},
        {QStringLiteral("ProjectDir"), projectDir},
        {QStringLiteral("RecentFiles"), session->recentFiles()},
    };

    // The form may hold edits that exist nowhere else.
    const FileStatus status = storeSettings(file, values);
    if (!status.ok())
        showMessage(this, QMessageBox::Warning, tr("Fehler"),
                    tr("Die Einstellungen konnten nicht in „%1“ gespeichert werden.")
                        .arg(QDir::toNativeSeparators(file)),
                    {standardButton(QMessageBox::Ok)}, 0, 0, failureReason(status));
}
