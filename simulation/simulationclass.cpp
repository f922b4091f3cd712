#include "simulation/simulationclass.h"

// Interim window: docking only, no form yet.
SimulationClass::SimulationClass(QWidget *parent) : QDialog(parent) {}

void SimulationClass::setDockPosition(const QPoint &point)
{
    if (point == dockPosition)
        return;
    dockPosition = point;
    if (docked)
        move(dockPosition);
}

void SimulationClass::setLimit(int, int) {}

void SimulationClass::s_dock(bool on)
{
    docked = on;
    if (docked)
        move(dockPosition);
}
