#include "app/mainwindow.h"
#include "params/formlimits.h"
#include "params/intervalrules.h"

void MainWindow::s_intervalChanged(int)
{
    // Every setValue below re-enters this slot; the inner call already writes
    // the text for the corrected values, the outer one writes the same again.
    const IntervalParts shown{ui.spinHour->value(), ui.spinMinute->value(), ui.spinSecond->value()};
    const IntervalParts allowed = allowedInterval(shown);
    if (ui.spinMinute->value() != allowed.minutes)
        ui.spinMinute->setValue(allowed.minutes);
    if (ui.spinSecond->value() != allowed.seconds)
        ui.spinSecond->setValue(allowed.seconds);

    const int seconds =
        intervalSeconds({ui.spinHour->value(), ui.spinMinute->value(), ui.spinSecond->value()});
    ui.labelHintA->setText(volumeHintText(estimateVolume(static_cast<quint32>(seconds))));
}
