#include "app/latin1validator.h"
#include "app/mainwindow.h"
#include "params/formlimits.h"
#include "params/recordvalues.h"
#include "simulation/simulationclass.h"

LoggerSettings MainWindow::formSettings() const
{
    LoggerSettings settings;
    settings.name = ui.editName->text();
    settings.place = ui.editPlace->text();
    settings.hours = ui.spinHour->value();
    settings.minutes = ui.spinMinute->value();
    settings.seconds = ui.spinSecond->value();
    settings.minTemp = ui.slideMinTemp->value();
    settings.maxTemp = ui.slideMaxTemp->value();
    settings.minHumid = ui.slideMinHumid->value();
    settings.maxHumid = ui.slideMaxHumid->value();
    settings.iceTemp = ui.slideIceTemp->value();
    settings.hystTemp = ui.slideHystTemp->value();
    settings.hystHumid = ui.slideHystHumid->value();
    return settings;
}

LoggerStart MainWindow::formStart() const
{
    return {ui.editDate->date(), ui.editTime->time(), ui.spinTimeError->value()};
}

ParameterSet MainWindow::formRecord() const
{
    return settingsToRecord(formSettings(), formStart());
}

void MainWindow::formToRecord()
{
    params = formRecord();
}

void MainWindow::recordToForm()
{
    // The order matters: each setter runs its handler at once, and the
    // interval rules and the limit pushes act on what is already set.
    const LoggerStart start = recordStart(params);
    const LoggerSettings values = recordSettings(params);
    if (start.date.isValid())
        ui.editDate->setDate(start.date);
    if (start.time.isValid())
        ui.editTime->setTime(start.time);
    ui.spinTimeError->setValue(start.timeError);
    ui.spinHour->setValue(values.hours);
    ui.spinMinute->setValue(values.minutes);
    ui.spinSecond->setValue(values.seconds);
    ui.slideMinTemp->setValue(values.minTemp);
    ui.slideMaxTemp->setValue(values.maxTemp);
    ui.slideMinHumid->setValue(values.minHumid);
    ui.slideMaxHumid->setValue(values.maxHumid);
    ui.slideIceTemp->setValue(values.iceTemp);
    ui.slideHystTemp->setValue(values.hystTemp);
    ui.slideHystHumid->setValue(values.hystHumid);
    // A stored field keeps its bytes; only typing and pasting are converted.
    Latin1Validator::setStoredText(ui.editName, values.name);
    Latin1Validator::setStoredText(ui.editPlace, values.place);
    // A spin box already at its stored value emits nothing, so a stored 0:00:00
    // or a combination the form never allows would otherwise stay on the form.
    s_intervalChanged(0);
}

MainWindow::LimitWidgets MainWindow::limitWidgets(FormLimit limit) const
{
    switch (limit) {
    case FormLimit::MinTemp:
        return {ui.slideMinTemp, ui.lcdMinTemp, SimulationClass::MinTempLimit};
    case FormLimit::MaxTemp:
        return {ui.slideMaxTemp, ui.lcdMaxTemp, SimulationClass::MaxTempLimit};
    case FormLimit::MinHumid:
        return {ui.slideMinHumid, ui.lcdMinHumid, SimulationClass::MinHumidLimit};
    case FormLimit::MaxHumid:
        return {ui.slideMaxHumid, ui.lcdMaxHumid, SimulationClass::MaxHumidLimit};
    case FormLimit::IceTemp:
        return {ui.slideIceTemp, ui.lcdIceTemp, SimulationClass::IceTempLimit};
    case FormLimit::HystTemp:
        return {ui.slideHystTemp, ui.lcdHystTemp, SimulationClass::HystTempLimit};
    case FormLimit::HystHumid:
        break;
    }
    return {ui.slideHystHumid, ui.lcdHystHumid, SimulationClass::HystHumidLimit};
}

void MainWindow::limitChanged(FormLimit limit, int value)
{
    // Each minimum stays below its maximum; a push runs the partner's handler
    // first, so the simulation window hears the partner's limit before this one.
    FormLimit partner;
    if (coupledLimit(limit, &partner)) {
        QSlider *other = limitWidgets(partner).slider;
        const int pushed =
            isMinimum(limit) ? pushAbove(other->value(), value) : pushBelow(other->value(), value);
        if (pushed != other->value())
            other->setValue(pushed);
    }
    const LimitWidgets widgets = limitWidgets(limit);
    double shown = value;
    for (int i = 0; i < limitRange(limit).decimals; ++i)
        shown /= 10;
    widgets.lcd->display(shown);
    simulation->setLimit(widgets.simulationIndex, value);
}

void MainWindow::s_minTempChanged(int value)
{
    limitChanged(FormLimit::MinTemp, value);
}

void MainWindow::s_maxTempChanged(int value)
{
    limitChanged(FormLimit::MaxTemp, value);
}

void MainWindow::s_minHumidChanged(int value)
{
    limitChanged(FormLimit::MinHumid, value);
}

void MainWindow::s_maxHumidChanged(int value)
{
    limitChanged(FormLimit::MaxHumid, value);
}

void MainWindow::s_iceTempChanged(int value)
{
    limitChanged(FormLimit::IceTemp, value);
}

void MainWindow::s_hystTempChanged(int value)
{
    limitChanged(FormLimit::HystTemp, value);
}

void MainWindow::s_hystHumidChanged(int value)
{
    limitChanged(FormLimit::HystHumid, value);
}
