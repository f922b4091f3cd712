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

// Each minimum stays below its maximum; a push runs the partner's handler
// first, so the simulation window hears the partner's limit before this one.

void MainWindow::s_minTempChanged(int value)
{
    if (ui.slideMaxTemp->value() <= value)
        ui.slideMaxTemp->setValue(value + 1);
    ui.lcdMinTemp->display(value);
    simulation->setLimit(0, value);
}

void MainWindow::s_maxTempChanged(int value)
{
    if (ui.slideMinTemp->value() >= value)
        ui.slideMinTemp->setValue(value - 1);
    ui.lcdMaxTemp->display(value);
    simulation->setLimit(1, value);
}

void MainWindow::s_minHumidChanged(int value)
{
    if (ui.slideMaxHumid->value() <= value)
        ui.slideMaxHumid->setValue(value + 1);
    ui.lcdMinHumid->display(value);
    simulation->setLimit(3, value);
}

void MainWindow::s_maxHumidChanged(int value)
{
    if (ui.slideMinHumid->value() >= value)
        ui.slideMinHumid->setValue(value - 1);
    ui.lcdMaxHumid->display(value);
    simulation->setLimit(4, value);
}

void MainWindow::s_iceTempChanged(int value)
{
    ui.lcdIceTemp->display(value);
    simulation->setLimit(2, value);
}

void MainWindow::s_hystTempChanged(int value)
{
    ui.lcdHystTemp->display(value / 10.0);
    simulation->setLimit(5, value);
}

void MainWindow::s_hystHumidChanged(int value)
{
    ui.lcdHystHumid->display(value / 10.0);
    simulation->setLimit(6, value);
}
