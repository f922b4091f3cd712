#ifndef KLIMORA_WINDOWDOCKING_H
#define KLIMORA_WINDOWDOCKING_H

// Keeps the main window and the simulation window on the screen and the
// simulation window at its dock point: applies the rules of
// windowplacement.h whenever either window, the form or a screen changes.

#include "app/windowplacement.h"

#include <QObject>

class QEvent;
class QMainWindow;
class QScrollArea;
class QTimer;
class SimulationClass;

// The main window deletes it before its own teardown: the windows it
// watches send events while they go.
class WindowDocking : public QObject
{
    Q_OBJECT

public:
    // `formArea` is the main window's central scroll area around the form.
    WindowDocking(QMainWindow *main, QScrollArea *formArea, SimulationClass *simulation);

    // Once the stored window state is restored: from now on screen changes,
    // the form's size and the first exposure of both windows place the
    // windows again; places them now.
    void start();
    // Places the simulation window by the docking rules; `mayMoveMain` also
    // fits the main window into its screen first and lets it move so that
    // both fit (start-up, docking switched on, simulation shown, screen
    // changed), otherwise only the simulation window follows.
    void place(bool mayMoveMain);
    // The main window moved or resized: a placement that waits for the
    // window system to settle waits longer.
    void mainWindowMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitMainWindow();
    // The form's minimum with the menu bar and any status bar, limited to the
    // screen: the scroll area around the form would otherwise drop it.
    void updateMinimumSize();
    void watchScreens();
    void watchExposure(QObject *windowHandle);
    void formLayoutChanged();
    void windowExposed(QObject *windowHandle);

    QMainWindow *main;
    QScrollArea *formArea;
    SimulationClass *simulation;
    DockSide dockSide = DockSide::Right;
    // Runs a placement once the window system has been quiet for a moment.
    QTimer *settleTimer = nullptr;
    bool mainExposed = false;
    bool simulationExposed = false;
};

#endif
