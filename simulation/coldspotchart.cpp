/*
 * Draws surface humidity and the highest safe room humidity over the outdoor temperature.
 * setSituation() stores the input and range, samples both curves and places the cursor; painting
 * then works from that state and derives its geometry anew from the widget's size and font.
 * position() turns each pair of values into a point, so curves, marks and axes share one scale.
 * Key presses move the cursor, and announceCursor() passes each new state on to the accessible
 * description and to listeners of cursorChanged().
 */
#include "simulation/coldspotchart.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Pixel sizes shared by plotArea(), which reserves the margins, and by the axis and legend
// painting that fills them.
constexpr int Gap = 6;
constexpr int TickLength = 5;
constexpr int Swatch = 22;
// In °C; the range -30 to 40 makes 141 points per curve.
constexpr double SampleStep = 0.5;

QColor qColour(const Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// `rgb` mixed with white, so text and lines stay readable on it.
QColor tint(const Rgb &rgb, double share)
{
    // A share of 1 keeps the colour, 0 gives white. A channel of 100 at 0.55 becomes 255 - 0.55 *
    // 155 = 169.75, so 170.
    return QColor(int(std::lround(255 - share * (255 - rgb.red))),
                  int(std::lround(255 - share * (255 - rgb.green))),
                  int(std::lround(255 - share * (255 - rgb.blue))));
}

QColor mouldZone()
{
    return tint(coldSpotRgb(ColdSpotVerdict::MouldRisk), 0.55);
}

QColor condensationZone()
{
    return tint(coldSpotRgb(ColdSpotVerdict::Condensation), 0.45);
}

// Solid against dashed, thick against thin: apart without colour.
QPen surfacePen()
{
    return QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen safePen()
{
    // Flat caps keep the dashes at their length; round ones would grow into the gaps and blur the
    // pattern.
    return QPen(qColour(verdictRgb(AdviceTooCold)), 3, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
}

QPen limitPen(Qt::PenStyle style)
{
    return QPen(QColor(60, 60, 60), 1, style);
}

QPen nowPen()
{
    return QPen(Qt::black, 1, Qt::DotLine);
}

} // namespace

ColdSpotChart::ColdSpotChart(QWidget *parent) : QWidget(parent)
{
    // Without focus by Tab or click the widget gets no key presses, and the cursor would be
    // neither movable nor painted.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Diagramm Kalte Stellen"));
    // Gives the chart a complete state before its owner sets one, so painting and cursorText()
    // have values from the start.
    setSituation({20, 50, 5, FRsiDefault / 100.0, DesignTempOutDefault}, -30, 40);
}

void ColdSpotChart::setSituation(const ColdSpotInput &situation, int from, int to)
{
    input = situation;
    tempFrom = from;
    // Keeps the range ordered: std::clamp() below needs its lower bound not above the upper, and
    // coldSpotCurve() returns nothing for a reversed range.
    tempTo = std::max(from, to);
    points = coldSpotCurve(input, tempFrom, tempTo, SampleStep);
    if (!cursorMoved)
        cursor = int(std::lround(input.tempOut));
    // Needed for a moved cursor too, as the new range may no longer contain it.
    cursor = std::clamp(cursor, tempFrom, tempTo);
    // Comes after input and cursor are both set, because listeners read cursorText() while the
    // signal is being delivered.
    announceCursor();
    update();
}

QString ColdSpotChart::cursorText() const
{
    return coldSpotPointText(input, cursor);
}

void ColdSpotChart::announceCursor()
{
    const QString text = cursorText();
    // Compared first so that an unchanged text is not set again. The signal below goes out in
    // either case.
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    emit cursorChanged();
}

int ColdSpotChart::legendWidth() const
{
    const QFontMetrics metrics = fontMetrics();
    int text = 0;
    // The same six texts as in paintLegend(); a longer one added there alone would be cut off at
    // the widget's edge.
    for (const QString &line :
         {tr("Oberflächenfeuchte"), tr("höchste Raumfeuchte"), tr("Schimmelgefahr ab 80 %"),
          tr("Tauwasser ab 100 %"), tr("Außentemperatur jetzt"), tr("Auslegung außen")})
        text = std::max(text, metrics.horizontalAdvance(line));
    return Swatch + Gap + text;
}

QRect ColdSpotChart::plotArea() const
{
    const QFontMetrics metrics = fontMetrics();
    // From the edge inwards: the rotated title, one line high, then the widest humidity label and
    // its tick.
    const int left =
        Gap + metrics.height() + Gap + metrics.horizontalAdvance(tr("140 %")) + Gap + TickLength;
    // Half a line of room, since the 140 % label is centred on the plot's top edge.
    const int top = metrics.height() / 2 + Gap;
    const int right = 3 * Gap + legendWidth();
    // Holds the ticks, the row of temperatures and the axis title below it.
    const int bottom = TickLength + 3 + 2 * metrics.height() + 2 * Gap;
    // At least one pixel each way, so a very small widget still yields a valid rectangle.
    return QRect(left, top, std::max(1, width() - left - right),
                 std::max(1, height() - top - bottom));
}

QPointF ColdSpotChart::position(double tempOut, double humid) const
{
    return position(plotArea(), tempOut, humid);
}

QPointF ColdSpotChart::position(const QRect &plot, double tempOut, double humid) const
{
    // At least 1, as a range with equal ends would divide by zero.
    const double span = std::max(1, tempTo - tempFrom);
    // Humidity runs upwards while y grows downwards, hence HumidMax - humid: 80 % lies 60/140 of
    // the height below the top. 0 % falls on plot.bottom() + 1, since QRect::bottom() is the last
    // row inside. Values beyond the range land outside the plot; callers clip them.
    return QPointF(plot.left() + (tempOut - tempFrom) * plot.width() / span,
                   plot.top() + (HumidMax - humid) * plot.height() / HumidMax);
}

void ColdSpotChart::keyPressEvent(QKeyEvent *event)
{
    int temp = cursor;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        --temp;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        ++temp;
        break;
    case Qt::Key_PageDown:
        temp -= 10;
        break;
    case Qt::Key_PageUp:
        temp += 10;
        break;
    case Qt::Key_Home:
        temp = tempFrom;
        break;
    case Qt::Key_End:
        temp = tempTo;
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent, such as Escape for a
        // dialog. Returning here also keeps them from marking the cursor as moved.
        QWidget::keyPressEvent(event);
        return;
    }
    cursor = std::clamp(temp, tempFrom, tempTo);
    // Set even when the clamp left the cursor in place; from now on setSituation() stops pulling
    // it to the outdoor temperature.
    cursorMoved = true;
    announceCursor();
    update();
}

void ColdSpotChart::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The cursor line is painted only while the chart has focus, so gaining or losing it changes
    // the picture.
    update();
}

void ColdSpotChart::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ColdSpotChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QRect plot = plotArea();
    // The zones are opaque and must come before everything drawn over them.
    paintZones(painter, plot);
    painter.save();
    // Both curves can pass 140 %: with 20 °C inside, 40 °C outside and factor 0.70 the safe
    // humidity is about 182 %. The clip keeps them out of labels and legend.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCurves(painter, plot);
    paintMarks(painter, plot);
    // Lifts the clip, since axis labels and legend lie outside the plot.
    painter.restore();
    paintAxes(painter, plot);
    paintLegend(painter, plot);
}

void ColdSpotChart::paintZones(QPainter &painter, const QRect &plot) const
{
    // Only y is used, so any temperature would do. In a plot 280 pixels high the mould limit lies
    // 120 below the top and the condensation limit 80.
    const double mould = position(plot, tempFrom, MouldSurfaceHumidity).y();
    const double water = position(plot, tempFrom, CondensationSurfaceHumidity).y();
    painter.fillRect(QRectF(plot.left(), mould, plot.width(), plot.bottom() + 1 - mould),
                     palette().color(QPalette::Base));
    painter.fillRect(QRectF(plot.left(), water, plot.width(), mould - water), mouldZone());
    painter.fillRect(QRectF(plot.left(), plot.top(), plot.width(), water - plot.top()),
                     condensationZone());
    painter.setPen(limitPen(Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), mould), QPointF(plot.right() + 1, mould));
    painter.setPen(limitPen(Qt::DashDotLine));
    painter.drawLine(QPointF(plot.left(), water), QPointF(plot.right() + 1, water));
}

void ColdSpotChart::paintCurves(QPainter &painter, const QRect &plot) const
{
    if (points.empty())
        return;
    QPainterPath surface;
    QPainterPath safe;
    // The loop visits the first point again, which merely adds a segment of zero length.
    surface.moveTo(position(plot, points.front().tempOut, points.front().surfaceHumid));
    safe.moveTo(position(plot, points.front().tempOut, points.front().safeHumid));
    for (const ColdSpotPoint &point : points) {
        surface.lineTo(position(plot, point.tempOut, point.surfaceHumid));
        safe.lineTo(position(plot, point.tempOut, point.safeHumid));
    }
    // Drawn first, so the solid surface curve stays on top where the two cross.
    painter.strokePath(safe, safePen());
    painter.strokePath(surface, surfacePen());
}

void ColdSpotChart::paintMarks(QPainter &painter, const QRect &plot) const
{
    // The outdoor temperature now: a dotted line down and a ring on the surface curve.
    const ColdSpotResult now = evaluateColdSpot(input);
    const QPointF at = position(plot, input.tempOut, now.surfaceHumid);
    painter.setPen(nowPen());
    painter.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom() + 1));
    painter.setBrush(Qt::NoBrush);
    // Each mark is drawn twice, wide in white and then narrow in black, so a light rim sets it off
    // from curves and zones.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(at, 7, 7);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(at, 7, 7);

    // The design temperature's limit, the figure the button takes: a square.
    const QPointF design = position(plot, input.designTempOut, now.safeHumid);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawRect(QRectF(design - QPointF(6, 6), QSizeF(12, 12)));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRectF(design - QPointF(6, 6), QSizeF(12, 12)));

    if (!hasFocus())
        return;
    const double x = position(plot, cursor, 0).x();
    painter.setPen(QPen(Qt::white, 4));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
    painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
    // Calculated at the cursor with the functions coldSpotPointText() uses, so the two dots match
    // the values in the text.
    const double surface = surfaceHumidity(input.tempIn, input.humidIn,
                                           surfaceTemperature(input.tempIn, cursor, input.fRsi));
    const double safe = safeRoomHumidity(input.tempIn, cursor, input.fRsi);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (double humid : {surface, safe})
        painter.drawEllipse(position(plot, cursor, humid), 4, 4);
}

void ColdSpotChart::paintAxes(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(palette().color(QPalette::Text));
    painter.setBrush(Qt::NoBrush);
    // drawRect() outlines one pixel beyond the right and bottom of its rectangle. Moving just the
    // top left corner out therefore puts the frame around the plot on all four sides.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));

    const int labelTop = plot.bottom() + 2 + TickLength;
    // Starts at the first multiple of ten inside the range: -25 gives ceil(-2.5) * 10 = -20.
    for (int temp = int(std::ceil(tempFrom / 10.0)) * 10; temp <= tempTo; temp += 10) {
        const int x = int(position(plot, temp, 0).x());
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + TickLength);
        painter.drawText(QRect(x - 50, labelTop, 100, metrics.height()), Qt::AlignCenter,
                         coldSpotDegrees(temp, 0));
    }
    painter.drawText(
        QRect(plot.left(), labelTop + metrics.height() + Gap, plot.width(), metrics.height()),
        Qt::AlignCenter, tr("Außentemperatur"));

    const int labelRight = plot.left() - 2 - TickLength - 2;
    for (int humid = 0; humid <= int(HumidMax); humid += 20) {
        const int y = int(position(plot, tempFrom, humid).y());
        painter.drawLine(plot.left() - 1 - TickLength, y, plot.left() - 2, y);
        painter.drawText(QRect(0, y - metrics.height() / 2, labelRight, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tr("%1 %").arg(humid));
    }
    painter.save();
    // After the turn, x runs up the widget and y to the right, so the text is centred along the
    // plot's height and fills the strip plotArea() reserves beside the left edge.
    painter.translate(Gap, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), metrics.height()), Qt::AlignCenter,
                     tr("rel. Feuchte"));
    painter.restore();
}

void ColdSpotChart::paintLegend(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    // Rows are at least 14 pixels high without the gap, which leaves room for the 10 pixel ring
    // and square when the font is small.
    const int step = std::max(metrics.height(), 14) + Gap;
    const int left = plot.right() + 3 * Gap;
    const int textLeft = left + Swatch + Gap;
    int y = plot.top();
    // Finishes a row: it captures y by reference and moves it on, so a row's sample must be drawn
    // before the call. It also changes the pen.
    auto label = [&](const QString &text) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(textLeft, y, width() - textLeft, step - Gap),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        y += step;
    };
    const int middle = (step - Gap) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(surfacePen());
    painter.drawLine(left + 2, y + middle, left + Swatch - 2, y + middle);
    label(tr("Oberflächenfeuchte"));
    painter.setPen(safePen());
    painter.drawLine(left, y + middle, left + Swatch, y + middle);
    label(tr("höchste Raumfeuchte"));
    for (const auto &zone : {std::make_pair(mouldZone(), Qt::DashLine),
                             std::make_pair(condensationZone(), Qt::DashDotLine)}) {
        painter.fillRect(QRect(left, y, Swatch, step - Gap), zone.first);
        painter.setPen(limitPen(zone.second));
        painter.drawLine(left, y + step - Gap, left + Swatch, y + step - Gap);
        // The text is picked by the zone's colour, which relies on the two zone colours being
        // different.
        label(zone.first == mouldZone() ? tr("Schimmelgefahr ab 80 %") : tr("Tauwasser ab 100 %"));
    }
    const QPointF ring(left + Swatch / 2.0, y + middle);
    painter.setPen(nowPen());
    painter.drawLine(QPointF(ring.x(), y), QPointF(ring.x(), y + step - Gap));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring, 5, 5);
    label(tr("Außentemperatur jetzt"));
    painter.drawRect(QRectF(left + Swatch / 2.0 - 5, y + middle - 5, 10, 10));
    label(tr("Auslegung außen"));
    painter.restore();
}
