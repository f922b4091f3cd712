#ifndef KLIMORA_ADVICEMAPCLASS_H
#define KLIMORA_ADVICEMAPCLASS_H

#include "ui_AdviceMapDialog.h"

#include <QDialog>

class QShowEvent;
class SimulationClass;

// The simulation window's verdict over every outside reading, for the room,
// limits and hysteresis state the simulation window holds now.
class AdviceMapClass : public QDialog
{
    Q_OBJECT

public:
    AdviceMapClass(SimulationClass *simulation, QWidget *parent);
    ~AdviceMapClass() override;

public slots:
    void s_adviceUpdated();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    Ui_AdviceMapDialog ui;
    SimulationClass *simulation;
};

#endif
