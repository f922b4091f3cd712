#ifndef KLIMORA_COLDSPOTCLASS_H
#define KLIMORA_COLDSPOTCLASS_H

#include "simulation/coldspot.h"
#include "ui_ColdSpotDialog.h"

#include <QDialog>

class SimulationClass;

// How humid the room may get before mould grows at its coldest wall, for
// the simulation window's readings (while "wie Simulation" is ticked) or
// readings of its own, and that figure offered as the form's humidity limit.
class ColdSpotClass : public QDialog
{
    Q_OBJECT

public:
    ColdSpotClass(SimulationClass *simulation, QWidget *parent);
    ~ColdSpotClass() override;

    ColdSpotInput currentInput() const;
    // The whole percent "Als max. Feuchte übernehmen" offers.
    int humidityLimit() const { return coldSpotHumidityLimit(currentInput()); }
    bool followsSimulation() const { return ui.checkFollow->isChecked(); }

signals:
    // "Als max. Feuchte übernehmen" with the figure shown.
    void humidityLimitChosen(int percent);

public slots:
    void s_simulationChanged();
    void s_followToggled(bool on);
    void s_inputChanged();
    void s_cursorChanged();

private:
    void refresh();

    Ui_ColdSpotDialog ui;
    SimulationClass *simulation;
};

#endif
