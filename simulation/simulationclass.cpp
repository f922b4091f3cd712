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

void SimulationClass::setLimit(int index, int value)
{
    if (index >= 0 && index < 7)
        limits[index] = value;
}

int SimulationClass::limit(int index) const
{
    return index >= 0 && index < 7 ? limits[index] : 0;
}

void SimulationClass::s_dock(bool on)
{
    docked = on;
    if (docked)
        move(dockPosition);
}
