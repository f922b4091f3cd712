/*
 * Runs a dialog in which four sliders stand for inside and outside readings and a traffic light
 * and a text show the resulting advice. A slider change updates its display and calls
 * updateAdvice, as does setLimit for a changed limit. updateAdvice feeds readings, limits and the
 * previous adviceState to decideAdvice, stores the new state and emits adviceUpdated. The lamps
 * are not touched there: a timer repaints them from adviceState. Docking is separate, with
 * dockPosition, docked and dockOver deciding where the window sits and whether it may leave.
 */
#include "simulation/simulationclass.h"

#include "app/accessibility.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPixmap>
#include <QTimer>

#include <iterator>

SimulationClass::SimulationClass(QWidget *parent) : QDialog(parent), dockPosition(0, 0)
{
    ui.setupUi(this);
    blinkOn = false;
    docked = false;

    // Each timeout flips blinkOn, so a lamp is lit for one second and grey for the next. As
    // blinkOn starts false, the first timeout paints the lamps grey and the second lights one.
    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(1000);
    blinkTimer->setSingleShot(false);
    connect(blinkTimer, &QTimer::timeout, this, &SimulationClass::s_timerEvent);

    connect(ui.sliderTempIn, &QSlider::valueChanged, this, &SimulationClass::s_tempInChanged);
    connect(ui.sliderHumidIn, &QSlider::valueChanged, this, &SimulationClass::s_humidInChanged);
    connect(ui.sliderTempOut, &QSlider::valueChanged, this, &SimulationClass::s_tempOutChanged);
    connect(ui.sliderHumidOut, &QSlider::valueChanged, this, &SimulationClass::s_humidOutChanged);

    greyPixmap = std::make_unique<QPixmap>(QStringLiteral(":/res/resources/grey_small.png"));
    redPixmap = std::make_unique<QPixmap>(QStringLiteral(":/res/resources/red_small.png"));
    yellowPixmap = std::make_unique<QPixmap>(QStringLiteral(":/res/resources/yellow_small.png"));
    greenPixmap = std::make_unique<QPixmap>(QStringLiteral(":/res/resources/green_small.png"));

    // Placed by hand over the sockets of the logger picture, which starts at
    // widgetMiddle's origin.
    auto makeLamp = [this](const char *name, int y) {
        // Made after setupUi, so it stacks above the widgets the form placed in widgetMiddle. The
        // 12 pixel lamps sit 13 apart, which leaves a gap of one pixel.
        auto *lamp = new QLabel(ui.widgetMiddle);
        lamp->setObjectName(QString::fromLatin1(name));
        lamp->setGeometry(91, y, 12, 12);
        // Lying over the picture, they would hide its explanation.
        lamp->setToolTip(ui.labelPic->toolTip());
        return lamp;
    };
    redLamp = makeLamp("redLamp", 57);
    yellowLamp = makeLamp("yellowLamp", 70);
    greenLamp = makeLamp("greenLamp", 83);

    // Inside and outside sliders share the words for temperature and humidity; the label's name in
    // front tells them apart.
    const QString inside = labelName(ui.labelInside) + QLatin1Char(' ');
    const QString outside = labelName(ui.labelOutside) + QLatin1Char(' ');
    const struct
    {
        QSlider *slider;
        QString name;
        QLCDNumber *display;
        QLabel *unit;
    } readings[] = {
        {ui.sliderTempIn, inside + tr("Temperatur"), ui.lcdTempIn, ui.labelEnum01},
        {ui.sliderHumidIn, inside + tr("Luftfeuchte"), ui.lcdHumidIn, ui.labelEnum02},
        {ui.sliderTempOut, outside + tr("Temperatur"), ui.lcdTempOut, ui.labelEnum03},
        {ui.sliderHumidOut, outside + tr("Luftfeuchte"), ui.lcdHumidOut, ui.labelEnum04},
    };
    for (const auto &reading : readings) {
        tieDisplay(reading.slider, reading.display, reading.unit);
        nameControl(reading.slider, reading.name);
    }
    nameControl(ui.editHint, tr("Empfehlung"));
    nameControl(redLamp, tr("rote Lampe"));
    nameControl(yellowLamp, tr("gelbe Lampe"));
    nameControl(greenLamp, tr("grüne Lampe"));

    // Set after the connections, so that a changed value reaches its display and the advice
    // through the slots. A slider already at its value emits nothing. The evaluations in between
    // see the sliders not yet set at their form values.
    ui.sliderTempIn->setValue(15);
    ui.sliderHumidIn->setValue(75);
    ui.sliderTempOut->setValue(5);
    ui.sliderHumidOut->setValue(85);

    blinkTimer->start();
}

// Defaulted here, where QPixmap is a complete type, as the unique_ptr members need it to delete
// their pixmaps.
SimulationClass::~SimulationClass() = default;

void SimulationClass::setDockPosition(const QPoint &point)
{
    // An unchanged point still has to go through when dockOver is set, or the window would stay
    // free to move.
    if (point == dockPosition && !dockOver)
        return;
    dockPosition = point;
    dockOver = false;
    if (docked)
        move(dockPosition);
}

void SimulationClass::setDockOverMain(const QPoint &point)
{
    dockPosition = point;
    // Must be set before move(), because moveEvent reads it to decide whether to pull the window
    // back.
    dockOver = true;
    if (docked)
        move(dockPosition);
}

// One table serves both setLimit and limit, so reading and writing cannot disagree on an index;
// index 5, for example, is hystTemp in both. The assertion catches a missing entry but not a wrong
// order.
int SimulationClass::*SimulationClass::limitField(int index)
{
    // setLimit's indices, in the order the main window numbers its limit sliders.
    static int SimulationClass::*const fields[] = {
        &SimulationClass::minTemp,  &SimulationClass::maxTemp,  &SimulationClass::iceTemp,
        &SimulationClass::minHumid, &SimulationClass::maxHumid, &SimulationClass::hystTemp,
        &SimulationClass::hystHumid};
    static_assert(std::size(fields) == LimitCount, "one field per limit");
    return index >= 0 && index < int(std::size(fields)) ? fields[index] : nullptr;
}

void SimulationClass::setLimit(int index, int value)
{
    if (int SimulationClass::*field = limitField(index))
        this->*field = value;
    // Runs for an unknown index too, so adviceUpdated is emitted even when nothing was stored.
    updateAdvice();
}

int SimulationClass::limit(int index) const
{
    const int SimulationClass::*field = limitField(index);
    return field ? this->*field : 0;
}

void SimulationClass::updateAdvice()
{
    const AdviceReadings readings = currentReadings();
    // The previous state goes in as well, so the result can depend on earlier evaluations and not
    // only on the current readings and limits.
    const Advice advice = decideAdvice(readings, currentLimits(), adviceState);
    // Stored before lampText() is called, which reads it, and before the signal, so listeners find
    // the new state.
    adviceState = advice.state;
    // The lamp only blinks; its meaning as text for a screen reader.
    setAccessibleNameIfChanged(ui.labelPic, lampText());
    // Putting the same text in again would only lay the box out anew (the
    // costliest part of start-up, where every limit arrives separately) and
    // drop the user's selection in it.
    const QString text = adviceText(readings, advice);
    if (ui.editHint->toPlainText() != text)
        ui.editHint->setPlainText(text);
    emit adviceUpdated();
}

AdviceReadings SimulationClass::currentReadings() const
{
    return {ui.sliderTempIn->value(), ui.sliderHumidIn->value(), ui.sliderTempOut->value(),
            ui.sliderHumidOut->value()};
}

AdviceLimits SimulationClass::currentLimits() const
{
    // Matched by position: the order here must follow the members of AdviceLimits, as the values
    // are all int and a swap would compile.
    return {minTemp, maxTemp, iceTemp, minHumid, maxHumid, hystTemp, hystHumid};
}

void SimulationClass::s_dock(bool on)
{
    docked = on;
    // Undocking leaves the window where it is; only docking moves it.
    if (docked)
        move(dockPosition);
}

void SimulationClass::s_tempInChanged(int value)
{
    ui.lcdTempIn->display(value);
    updateAdvice();
}

void SimulationClass::s_humidInChanged(int value)
{
    ui.lcdHumidIn->display(value);
    updateAdvice();
}

void SimulationClass::s_tempOutChanged(int value)
{
    ui.lcdTempOut->display(value);
    updateAdvice();
}

void SimulationClass::s_humidOutChanged(int value)
{
    ui.lcdHumidOut->display(value);
    updateAdvice();
}

QString SimulationClass::lampText() const
{
    switch (adviceState) {
    case AdviceVentilate:
        return tr("Ampel: grün blinkt");
    case AdviceOptimal:
        return tr("Ampel: gelb blinkt");
    // The remaining states share red. s_timerEvent makes the same choice for the lamps, so the two
    // switches must be changed together.
    default:
        return tr("Ampel: rot blinkt");
    }
}

void SimulationClass::s_timerEvent()
{
    // Greying the three lamps first clears the one lit before, even if the verdict has changed
    // since. A new verdict shows at the next lit timeout, up to two seconds later.
    redLamp->setPixmap(*greyPixmap);
    yellowLamp->setPixmap(*greyPixmap);
    greenLamp->setPixmap(*greyPixmap);
    if (blinkOn) {
        switch (adviceState) {
        case AdviceVentilate:
            greenLamp->setPixmap(*greenPixmap);
            break;
        case AdviceOptimal:
            yellowLamp->setPixmap(*yellowPixmap);
            break;
        default:
            redLamp->setPixmap(*redPixmap);
            break;
        }
    }
    blinkOn = !blinkOn;
}

void SimulationClass::reject()
{
    QDialog::reject();
    emit simulationClosed();
}

void SimulationClass::moveEvent(QMoveEvent *)
{
    // Pulls a docked window back when it is dragged away. The move() causes another move event,
    // and the comparison with pos() ends the chain once the window is in place.
    if (docked && !dockOver && pos() != dockPosition)
        move(dockPosition);
}

void SimulationClass::closeEvent(QCloseEvent *event)
{
    // QDialog's own closeEvent is not called: it would go through reject() and emit the signal a
    // second time.
    emit simulationClosed();
    event->accept();
}
