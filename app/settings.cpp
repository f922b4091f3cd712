#include "app/mainwindow.h"
#include "app/screenfit.h"
#include "app/settingsdefaults.h"
#include "params/recordvalues.h"
#include "simulation/simulationclass.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTime>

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

    recordToForm();
    // A slider that already stood at the stored value passed nothing on, so
    // hand the simulation every limit once.
    const QSlider *const limitSliders[] = {ui.slideMinTemp,  ui.slideMaxTemp,  ui.slideIceTemp,
                                           ui.slideMinHumid, ui.slideMaxHumid, ui.slideHystTemp,
                                           ui.slideHystHumid};
    for (int index = 0; index < 7; ++index)
        simulation->setLimit(index, limitSliders[index]->value());

    // Date and time are always offered as the current moment.
    ui.editDate->setDate(QDate::currentDate());
    ui.editTime->setTime(QTime::currentTime());
    markFormUnchanged();

    windowReady = true;
    watchScreens();
    // Both windows wholly on the screen: the docking rule where it fits.
    placeWindows(true);
    setUpdatesEnabled(true);
}

void MainWindow::writeSettings()
{
    formToRecord();

    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrix GmbH"),
                       QStringLiteral("Klimora"), this);
    settings.setValue(QStringLiteral("Version"), 200);
    settings.setValue(QStringLiteral("AppPos"), saveGeometry());
    settings.setValue(QStringLiteral("AppState"), saveState(0));
    settings.setValue(QStringLiteral("SimPos"), simulation->saveGeometry());
    settings.setValue(QStringLiteral("SimV"), simulation->isVisible());
    settings.setValue(QStringLiteral("SimD"), ui.actionDock->isChecked());
    settings.setValue(QStringLiteral("Settings"), toBytes(params));
    settings.setValue(QStringLiteral("ProjectDir"), projectDir);

    // The form may hold edits that exist nowhere else.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        QMessageBox::warning(this, tr("Fehler"),
                             tr("Die Einstellungen konnten nicht in „%1“ gespeichert werden.")
                                 .arg(QDir::toNativeSeparators(settings.fileName())));
}
