#include "app/latin1validator.h"
#include "app/mainwindow.h"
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

namespace {

// Each minimum stays below its maximum; a push runs the partner's handler
// first, so the simulation window hears the partner's limit before this one.
void pushAbove(QSlider *maximum, int value)
{
    if (maximum->value() <= value)
        maximum->setValue(value + 1);
}

void pushBelow(QSlider *minimum, int value)
{
    if (minimum->value() >= value)
        minimum->setValue(value - 1);
}

} // namespace

void MainWindow::showLimit(int index, QLCDNumber *lcd, double shown, int value)
{
    lcd->display(shown);
    simulation->setLimit(index, value);
}

void MainWindow::s_minTempChanged(int value)
{
    pushAbove(ui.slideMaxTemp, value);
    showLimit(SimulationClass::MinTempLimit, ui.lcdMinTemp, value, value);
}

void MainWindow::s_maxTempChanged(int value)
{
    pushBelow(ui.slideMinTemp, value);
    showLimit(SimulationClass::MaxTempLimit, ui.lcdMaxTemp, value, value);
}

void MainWindow::s_minHumidChanged(int value)
{
    pushAbove(ui.slideMaxHumid, value);
    showLimit(SimulationClass::MinHumidLimit, ui.lcdMinHumid, value, value);
}

void MainWindow::s_maxHumidChanged(int value)
{
    pushBelow(ui.slideMinHumid, value);
    showLimit(SimulationClass::MaxHumidLimit, ui.lcdMaxHumid, value, value);
}

void MainWindow::s_iceTempChanged(int value)
{
    showLimit(SimulationClass::IceTempLimit, ui.lcdIceTemp, value, value);
}

// The hystereses are kept in tenths.
void MainWindow::s_hystTempChanged(int value)
{
    showLimit(SimulationClass::HystTempLimit, ui.lcdHystTemp, value / 10.0, value);
}

void MainWindow::s_hystHumidChanged(int value)
{
    showLimit(SimulationClass::HystHumidLimit, ui.lcdHystHumid, value / 10.0, value);
}
