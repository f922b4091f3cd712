/*
 * Runs the cold spot window, with the sliders as its single source of input. While following is
 * ticked, a simulation update sets three of them; a changed slider triggers refresh(), which
 * evaluates the input and fills displays, labels, lamp and chart. The chart answers with
 * cursorChanged(), which updates the cursor label. The chosen limit leaves the window as a signal.
 */
#include "simulation/coldspotclass.h"

#include "app/accessibility.h"
#include "params/currentfile.h"
#include "simulation/simulationclass.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int LampSize = 24;

// The verdict's colour with a sign on it, so it is told apart without colour:
// a tick, an exclamation mark, a cross.
QPixmap lampPixmap(ColdSpotVerdict verdict, qreal ratio)
{
    // Sized in device pixels; with the ratio set before the painter opens, all drawing below stays
    // in 24 by 24 logical units.
    QPixmap pixmap(QSize(LampSize, LampSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners around the disc are not painted over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const Rgb rgb = coldSpotRgb(verdict);
    const QColor fill(rgb.red, rgb.green, rgb.blue);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, LampSize - 2, LampSize - 2));
    // Takes black or white, whichever contrasts more with the fill, so the sign stays readable if
    // the verdict colours change; a tie gives black.
    const QColor sign = contrastRatio(rgb, {0, 0, 0}) >= contrastRatio(rgb, {255, 255, 255})
                            ? Qt::black
                            : Qt::white;
    painter.setPen(QPen(sign, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (verdict) {
    case ColdSpotVerdict::NoRisk: {
        QPainterPath tick;
        tick.moveTo(7, 12.5);
        tick.lineTo(10.5, 16);
        tick.lineTo(17, 8);
        painter.drawPath(tick);
        break;
    }
    case ColdSpotVerdict::MouldRisk:
        painter.drawLine(QPointF(12, 6.5), QPointF(12, 13.5));
        // The round cap turns this single point into a dot as wide as the pen.
        painter.drawPoint(QPointF(12, 17.5));
        break;
    case ColdSpotVerdict::Condensation:
        painter.drawLine(QPointF(8, 8), QPointF(16, 16));
        painter.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
    return pixmap;
}

} // namespace

ColdSpotClass::ColdSpotClass(SimulationClass *simulation, QWidget *parent)
    : QDialog(parent), simulation(simulation)
{
    ui.setupUi(this);
    setWindowTitle(windowTitleFor(QString(), false, tr("Kalte Stellen")));

    const struct
    {
        QSlider *slider;
        QLCDNumber *display;
        QLabel *label;
        QLabel *unit;
        // Slider steps per displayed unit: sliders hold whole numbers, so the factor is kept in
        // hundredths and 70 stands for 0.70.
        int scale;
    } inputs[] = {
        {ui.sliderTempIn, ui.lcdTempIn, ui.labelTempIn, ui.labelUnitTempIn, 1},
        {ui.sliderHumidIn, ui.lcdHumidIn, ui.labelHumidIn, ui.labelUnitHumidIn, 1},
        {ui.sliderTempOut, ui.lcdTempOut, ui.labelTempOut, ui.labelUnitTempOut, 1},
        {ui.sliderFRsi, ui.lcdFRsi, ui.labelFRsi, nullptr, 100},
        {ui.sliderDesignTemp, ui.lcdDesignTemp, ui.labelDesignTemp, ui.labelUnitDesignTemp, 1},
    };
    for (const auto &input : inputs) {
        tieDisplay(input.slider, input.display, input.unit, input.scale);
        nameControl(input.slider, labelName(input.label), input.label);
        connect(input.slider, &QSlider::valueChanged, this, &ColdSpotClass::s_inputChanged);
    }
    // The factor has no unit; its label stays empty.
    ui.labelUnitFRsi->hide();
    nameControl(ui.widgetChart, ui.widgetChart->accessibleName());
    ui.labelLamp->setAccessibleName(tr("Lampe Kalte Stellen"));

    // The sliders are already connected, so each value that differs from the form's runs refresh()
    // at once; simulation must be set by then, as refresh() asks it for the chart's range.
    ui.sliderFRsi->setValue(FRsiDefault);
    ui.sliderDesignTemp->setValue(DesignTempOutDefault);
    // Until the simulation is followed: a room as the advice starts with.
    ui.sliderTempIn->setValue(20);
    ui.sliderHumidIn->setValue(50);

    connect(simulation, &SimulationClass::adviceUpdated, this, &ColdSpotClass::s_simulationChanged);
    connect(ui.checkFollow, &QCheckBox::toggled, this, &ColdSpotClass::s_followToggled);
    connect(ui.widgetChart, &ColdSpotChart::cursorChanged, this, &ColdSpotClass::s_cursorChanged);
    connect(ui.buttonApply, &QPushButton::clicked, this,
            [this] { emit humidityLimitChosen(humidityLimit()); });
    // toggled() reports changes only, so the state the form starts with is applied by hand. If it
    // is ticked, the readings replace the values set above.
    s_followToggled(ui.checkFollow->isChecked());
    // setValue() emits nothing for an unchanged value, and earlier refreshes ran before the cursor
    // label was connected. This call fills everything in any case.
    refresh();
}

ColdSpotClass::~ColdSpotClass() = default;

ColdSpotInput ColdSpotClass::currentInput() const
{
    // The order must match ColdSpotInput's fields: all five are double, so swapped values would
    // still compile.
    return {double(ui.sliderTempIn->value()), double(ui.sliderHumidIn->value()),
            double(ui.sliderTempOut->value()), ui.sliderFRsi->value() / 100.0,
            double(ui.sliderDesignTemp->value())};
}

void ColdSpotClass::s_simulationChanged()
{
    // Without following, the sliders belong to the user and updates must not move them.
    if (!ui.checkFollow->isChecked())
        return;
    const AdviceReadings readings = simulation->currentReadings();
    // Each slider that changes runs its own refresh(), so the first ones mix new and old readings
    // and the last one shows the full set. QSlider limits a value to its range, so a reading
    // beyond it counts as the slider's end.
    ui.sliderTempIn->setValue(readings.tempIn);
    ui.sliderHumidIn->setValue(readings.humidIn);
    ui.sliderTempOut->setValue(readings.tempOut);
}

void ColdSpotClass::s_followToggled(bool on)
{
    // Following, the three are the simulation's to set; unticked, they keep
    // the last readings to start from.
    for (QSlider *slider : {ui.sliderTempIn, ui.sliderHumidIn, ui.sliderTempOut})
        slider->setEnabled(!on);
    if (on)
        s_simulationChanged();
}

void ColdSpotClass::s_inputChanged()
{
    refresh();
}

void ColdSpotClass::s_cursorChanged()
{
    ui.labelCursor->setText(ui.widgetChart->cursorText());
}

void ColdSpotClass::refresh()
{
    const ColdSpotInput input = currentInput();
    ui.lcdTempIn->display(ui.sliderTempIn->value());
    ui.lcdHumidIn->display(ui.sliderHumidIn->value());
    ui.lcdTempOut->display(ui.sliderTempOut->value());
    // Passed as text to keep both decimals: as a number, 0.70 would lose its final zero.
    ui.lcdFRsi->display(coldSpotNumber(input.fRsi, 2));
    ui.lcdDesignTemp->display(ui.sliderDesignTemp->value());

    const ColdSpotResult result = evaluateColdSpot(input);
    ui.labelSurfaceTempValue->setText(coldSpotDegrees(result.surfaceTemp, 1));
    ui.labelSurfaceHumidValue->setText(coldSpotNumber(result.surfaceHumid, 1) +
                                       QStringLiteral(" %"));
    // The dew point is missing at 0 % room humidity; a dash takes its place.
    ui.labelDewPointValue->setText(result.dewPoint ? coldSpotDegrees(*result.dewPoint, 1)
                                                   : QStringLiteral("-"));
    const QString verdict = coldSpotVerdictText(result.verdict);
    ui.labelVerdict->setText(verdict);
    // Drawn anew each time, for the verdict and for the pixel ratio of the screen the window is
    // on.
    ui.labelLamp->setPixmap(lampPixmap(result.verdict, devicePixelRatioF()));
    setAccessibleNameIfChanged(ui.labelLamp, tr("Lampe: %1").arg(verdict));
    ui.labelSafeHumid->setText(safeHumidityText(input));
    // The chart's range comes from the simulation and not from the outdoor slider. The call also
    // updates the cursor label, through cursorChanged().
    ui.widgetChart->setSituation(input, simulation->tempOutMinimum(), simulation->tempOutMaximum());
}
