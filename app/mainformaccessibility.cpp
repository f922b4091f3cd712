/*
 * Gives the main form's controls their accessible names from the label texts and ties the seven
 * limit sliders to their displays and units. The names are composed from the labels as they read
 * at the time of the call, so the form's texts must be in place before it.
 */
#include "app/mainformaccessibility.h"

#include "app/accessibility.h"
#include "ui_MainDialog.h"

#include <QCoreApplication>

void describeMainForm(Ui_MainDialog &ui)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("MainWindow", text); };
    // One label stands for both date and time.
    nameControl(ui.editDate, tr("Datum (Einlegezeitpunkt SD-Karte)"), ui.labelDateTime);
    // No label is passed: a label has a single buddy, and passing it again would take it away from
    // the date editor.
    nameControl(ui.editTime, tr("Uhrzeit (Einlegezeitpunkt SD-Karte)"));
    nameControl(ui.spinTimeError,
                labelName(ui.labelTimeError) + QStringLiteral(" (") + ui.labelEnum->text() +
                    QLatin1Char(')'),
                ui.labelTimeError);
    nameControl(ui.editName, labelName(ui.labelName), ui.labelName);
    nameControl(ui.editPlace, labelName(ui.labelStandort), ui.labelStandort);
    // The three spin boxes share this prefix, since a unit alone would not say what is being set.
    const QString interval = labelName(ui.labelInterval) + QLatin1Char(' ');
    nameControl(ui.spinHour, interval + ui.labelHours->text(), ui.labelHours);
    nameControl(ui.spinMinute, interval + ui.labelMinutes->text(), ui.labelMinutes);
    nameControl(ui.spinSecond, interval + ui.labelSeconds->text(), ui.labelSeconds);

    const struct
    {
        QSlider *slider;
        QLabel *label;
        QLCDNumber *display;
        QLabel *unit;
        // The slider's value is divided by this: 7 at scale 10 is reported as 0.7.
        int scale;
    } limits[] = {
        {ui.slideMinTemp, ui.labelminTemp, ui.lcdMinTemp, ui.labelEnum07, 1},
        {ui.slideMinHumid, ui.labelminHumid, ui.lcdMinHumid, ui.labelEnum03, 1},
        {ui.slideMaxTemp, ui.labelmaxTemp, ui.lcdMaxTemp, ui.labelEnum06, 1},
        {ui.slideMaxHumid, ui.labelmaxHumid, ui.lcdMaxHumid, ui.labelEnum04, 1},
        {ui.slideIceTemp, ui.labelIceTemp, ui.lcdIceTemp, ui.labelEnum05, 1},
        // The hystereses are kept in tenths.
        {ui.slideHystTemp, ui.labelHystTemp, ui.lcdHystTemp, ui.labelEnum02, 10},
        {ui.slideHystHumid, ui.labelHystHumid, ui.lcdHystHumid, ui.labelEnum01, 10},
    };
    for (const auto &limit : limits) {
        // Each call adds another connection to the slider, so a form is described once.
        tieDisplay(limit.slider, limit.display, limit.unit, limit.scale);
        nameControl(limit.slider, labelName(limit.label), limit.label);
    }
}
