#include "simulation/coldspotlink.h"

#include "simulation/coldspotclass.h"
#include "simulation/simulationclass.h"

#include <QAction>
#include <QMenu>
#include <QSlider>

ColdSpotLink::ColdSpotLink(SimulationClass *simulation, QSlider *maxHumid,
                           std::function<void(const QString &)> statusNote, QMenu *menu,
                           QWidget *owner)
    : QObject(owner), simulation(simulation), maxHumid(maxHumid), statusNote(std::move(statusNote)),
      owner(owner), openAction(new QAction(tr("Kalte &Stellen…"), owner))
{
    openAction->setObjectName(QStringLiteral("actionColdSpot"));
    menu->addAction(openAction);
    connect(openAction, &QAction::triggered, this, &ColdSpotLink::open);
}

void ColdSpotLink::open()
{
    // Built on first use, like the advice map: most runs never open it.
    if (!coldSpot) {
        coldSpot = new ColdSpotClass(simulation, owner);
        connect(coldSpot, &ColdSpotClass::humidityLimitChosen, this,
                &ColdSpotLink::applyHumidityLimit);
    }
    coldSpot->show();
    coldSpot->raise();
    coldSpot->activateWindow();
}

ColdSpotInput ColdSpotLink::currentInput() const
{
    if (coldSpot)
        return coldSpot->currentInput();
    const AdviceReadings readings = simulation->currentReadings();
    return {double(readings.tempIn), double(readings.humidIn), double(readings.tempOut),
            FRsiDefault / 100.0, double(DesignTempOutDefault)};
}

int ColdSpotLink::applyHumidityLimit(int percent)
{
    // The slider's own path: its handler pushes "min. Feuchte" below it and
    // tells the simulation, its signal updates the title.
    maxHumid->setValue(percent);
    const int set = maxHumid->value();
    statusNote(humidityLimitNote(set, currentInput()));
    return set;
}
