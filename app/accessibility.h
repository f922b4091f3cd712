#ifndef KLIMORA_ACCESSIBILITY_H
#define KLIMORA_ACCESSIBILITY_H

// What a screen reader learns about the forms' controls beyond what the
// toolkit finds itself: names taken from the labels beside them, and the value
// a slider sets as its display shows it, with the unit.

#include <QString>

class QAbstractSlider;
class QLabel;
class QLCDNumber;
class QWidget;

// A label's text as a name: without its closing colon.
QString labelName(const QLabel *label);

// `label`, when given, becomes the control's buddy, which ties the two together.
void nameControl(QWidget *control, const QString &name, QLabel *label = nullptr);

// The slider reports the value as `display` shows it (so a hysteresis of 7
// tenths reports 0.7) with the text of `unit`, and the display reports it
// under the slider's name. The tool tips stay the explanation.
void tieDisplay(QAbstractSlider *slider, QLCDNumber *display, const QLabel *unit, int scale = 1);

// "0.7 g/kg": the number as the display shows it, then the unit.
QString shownValue(const QLCDNumber *display, const QLabel *unit);

// Sets the name only when it differs, so no screen reader hears a change
// that is none.
void setAccessibleNameIfChanged(QWidget *widget, const QString &name);

#endif
