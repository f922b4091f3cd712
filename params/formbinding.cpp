#include "app/latin1validator.h"
#include "app/mainwindow.h"
#include "params/recordvalues.h"
#include "simulation/simulationclass.h"

FormValues MainWindow::formValues() const
{
    FormValues values;
    values.date = ui.editDate->date();
    values.time = ui.editTime->time();
    values.timeError = ui.spinTimeError->value();
    values.hours = ui.spinHour->value();
    values.minutes = ui.spinMinute->value();
    values.seconds = ui.spinSecond->value();
    values.minTemp = ui.slideMinTemp->value();
    values.maxTemp = ui.slideMaxTemp->value();
    values.minHumid = ui.slideMinHumid->value();
    values.maxHumid = ui.slideMaxHumid->value();
    values.iceTemp = ui.slideIceTemp->value();
    values.hystTemp = ui.slideHystTemp->value();
    values.hystHumid = ui.slideHystHumid->value();
    values.name = ui.editName->text();
    values.place = ui.editPlace->text();
    return values;
}

void MainWindow::formToRecord()
{
    params = valuesToRecord(formValues());
}

void MainWindow::recordToForm()
{
    // The order matters: each setter runs its handler at once, and the
    // interval rules and the limit pushes act on what is already set.
    const FormValues values = recordToValues(params);
    if (values.date.isValid())
        ui.editDate->setDate(values.date);
    if (values.time.isValid())
        ui.editTime->setTime(values.time);
    ui.spinTimeError->setValue(values.timeError);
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
