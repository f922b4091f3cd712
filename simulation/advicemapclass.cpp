/*
 * Shows the advice chart for the room the simulation window holds now, with a line of text about
 * it. An update signal while visible, or a show event, leads to refresh(), which reads readings,
 * limits, state and outside range afresh from the simulation, so nothing is cached here.
 */
#include "simulation/advicemapclass.h"

#include "simulation/advicemap.h"
#include "simulation/simulationclass.h"

AdviceMapClass::AdviceMapClass(SimulationClass *simulation, QWidget *parent)
    : QDialog(parent), simulation(simulation)
{
    ui.setupUi(this);
    connect(simulation, &SimulationClass::adviceUpdated, this, &AdviceMapClass::s_adviceUpdated);
}

AdviceMapClass::~AdviceMapClass() = default;

void AdviceMapClass::s_adviceUpdated()
{
    // A hidden map catches up when it is shown again.
    if (isVisible())
        refresh();
}

void AdviceMapClass::showEvent(QShowEvent *event)
{
    refresh();
    QDialog::showEvent(event);
}

void AdviceMapClass::refresh()
{
    const AdviceMapInput input = {simulation->currentReadings(), simulation->currentLimits(),
                                  simulation->currentAdviceState(), simulation->tempOutMinimum(),
                                  simulation->tempOutMaximum()};
    // Must come before the text is built: humidityIn below is read from the map computed by this
    // call.
    ui.widgetMap->setSituation(input);
    const AdviceState state = AdviceState(input.previousState);
    QString text = tr("Innen: %1°C, rel. Feuchte: %2%, abs. Feuchte: %3 g/kg. Jetzt: %4.")
                       .arg(input.readings.tempIn)
                       .arg(input.readings.humidIn)
                       .arg(QString::number(ui.widgetMap->map().humidityIn, 'f', 2))
                       .arg(AdviceMapWidget::verdictName(state));
    // Empty when no hysteresis holds the verdict; the text then ends after the verdict.
    const QString hold = adviceHoldText(state, input.readings, input.limits);
    if (!hold.isEmpty())
        text += QLatin1Char(' ') + hold;
    ui.labelRoom->setText(text);
}
