#include "app/dockposition.h"
#include "app/mainwindow.h"
#include "simulation/simulationclass.h"

// Interim: restores nothing yet, but opens the dock gate like the real one.
void MainWindow::readSettings()
{
    windowReady = true;
    simulation->setDockPosition(dockPoint(pos(), width()));
}

void MainWindow::writeSettings() {}
