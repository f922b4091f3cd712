#include "app/mainwindow.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "app/windowfit.h"
#include "params/currentfile.h"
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

// A stored geometry from another screen, a hand edit or a broken file must
// not leave a window larger than the screen (a huge window alone can exhaust
// memory when painted) or where nobody can reach it.
void keepOnScreen(QWidget *window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QVector<QRect> areas;
    for (const QScreen *screen : screens)
        areas.append(screen->availableGeometry());
    // Maximized or full screen, the toolkit has already given the window its
    // stored normal size, which no window manager may ever shrink; so fit
    // that one and maximize again.
    const Qt::WindowStates states = window->windowState();
    const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (states & enlarged) {
        const QRect fitted = fitFrameToScreens(window->normalGeometry(), areas,
                                               screens.indexOf(QGuiApplication::primaryScreen()));
        window->setWindowState(states & ~enlarged);
        window->setGeometry(fitted);
        window->setWindowState(states);
        return;
    }
    // The layout has not yet grown the window to its minimum; placed by its
    // stored size alone, it would grow out of the screen afterwards.
    const QSize decoration = window->frameGeometry().size() - window->size();
    const QSize size =
        window->size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    const QRect frame(window->frameGeometry().topLeft(), size + decoration);
    const QRect fitted =
        fitFrameToScreens(frame, areas, screens.indexOf(QGuiApplication::primaryScreen()));
    if (fitted == frame)
        return;
    window->move(fitted.topLeft());
    window->resize(fitted.size() - decoration);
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
    restoreGeometry(
        settings.value(QStringLiteral("AppPos"), SettingsDefaults::appGeometry()).toByteArray());
    restoreState(
        settings.value(QStringLiteral("AppState"), SettingsDefaults::appState()).toByteArray(), 0);
    keepOnScreen(this);
    simulation->restoreGeometry(
        settings.value(QStringLiteral("SimPos"), SettingsDefaults::simulationGeometry())
            .toByteArray());
    keepOnScreen(simulation);
    ui.actionSimulation->setChecked(settings.value(QStringLiteral("SimV"), true).toBool());
    ui.actionDock->setChecked(settings.value(QStringLiteral("SimD"), true).toBool());
    params = storedParameterSet(
        settings.value(QStringLiteral("Settings"), toBytes(defaultParameterSet())).toByteArray());
    projectDir = settings.value(QStringLiteral("ProjectDir"), homeDir).toString();
    recentFiles =
        RecentFiles::fromStored(settings.value(QStringLiteral("RecentFiles")).toStringList());
    fillRecentMenu();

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
    updateDockPosition();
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
        {QStringLiteral("RecentFiles"), recentFiles},
    };

    // The form may hold edits that exist nowhere else.
    if (!storeSettings(file, values).ok())
        QMessageBox::warning(this, tr("Fehler"),
                             tr("Die Einstellungen konnten nicht in „%1“ gespeichert werden.")
                                 .arg(QDir::toNativeSeparators(file)));
}
