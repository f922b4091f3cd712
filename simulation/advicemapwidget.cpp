/*
 * Draws a chart of outside temperature against outside humidity, each cell coloured by its
 * verdict, and lets mouse and keyboard ask for the details of a cell. setSituation() computes the
 * map that painting, tips and accessible text all read, so it has to run before any of them; the
 * constructor does this once with sample values. plotArea() derives the layout from the font and
 * the widget size on each call, and the edge functions turn cells into pixels for drawing as well
 * as for finding the cell under the mouse. Legend rows and their tips share one list of boxes in
 * the same way. The keyboard cursor is separate from the marker of the current reading and follows
 * it only until a key moves it.
 */
#include "simulation/advicemapwidget.h"

#include "simulation/colourvision.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// 101 rows, since 0 % and 100 % both have one.
constexpr int Rows = AdviceMapHumidMax - AdviceMapHumidMin + 1;
constexpr int Gap = 6;
constexpr int TickLength = 5;
constexpr int Swatch = 14;

// Also the list by which the painting code visits the verdicts: a state left out here would get no
// colour in paintCells() and no text in paintAreaLabels(). legendEntries() and paintLegend() rely
// on this order matching the first boxes of legendBoxes().
constexpr AdviceState LegendOrder[] = {AdviceVentilate, AdviceOptimal, AdviceWorse,
                                       AdviceTooCold,   AdviceTooWarm, AdviceFrost};

// A legend row: a swatch or a line of text and the gap below it.
int legendStep(const QFontMetrics &metrics)
{
    return std::max(metrics.height(), Swatch) + Gap;
}

QColor qColour(const Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QString degrees(int value)
{
    // The literal is split because a hex escape takes in every hex digit that follows it, and C is
    // one.
    return QString::number(value) + QString::fromUtf8(" \xc2\xb0"
                                                      "C");
}

// The cell of widget coordinate `pixel` between `edge(0)` and `edge(count)`.
template <typename Edge> int indexAt(int pixel, int count, Edge edge)
{
    // Binary search that keeps edge(low) <= pixel < edge(high), so the pixel must lie between the
    // outer edges. With edges 0, 3, 7, 10 and pixel 7, low goes 0, 1, 2 and cell 2 is returned.
    // Where cells are so small that edges coincide, the last of them wins, which is the one that
    // has pixels.
    int low = 0;
    int high = count;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (edge(middle) <= pixel ? low : high) = middle;
    }
    return low;
}

} // namespace

AdviceMapWidget::AdviceMapWidget(QWidget *parent) : QWidget(parent)
{
    // Focus by Tab and by click; without it the arrow keys would not reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Lüftungskarte"));
    // Fills the map at once, so that painting or a tip before the owner's first call finds cells
    // to read. The range -30 to 40 gives 71 columns.
    setSituation({{15, 75, 5, 85}, DefaultAdviceLimits, AdviceVentilate, -30, 40});
}

void AdviceMapWidget::setSituation(const AdviceMapInput &input)
{
    adviceMap = computeAdviceMap(input);
    // Until a key has moved the cursor it goes along with the outside reading; afterwards new
    // readings leave it where the user put it.
    if (!cursorMoved) {
        cursorTemp = input.readings.tempOut;
        cursorHumid = input.readings.humidOut;
    }
    // Needed in both cases: the reading may lie outside the chart, and a new range may no longer
    // contain the old cursor. cellText() below may only be asked for cells of the map.
    cursorTemp = std::clamp(cursorTemp, input.tempOutMin, input.tempOutMax);
    cursorHumid = std::clamp(cursorHumid, AdviceMapHumidMin, AdviceMapHumidMax);
    const QString text = cellText(cursorTemp, cursorHumid);
    // An unchanged text is not set again, so assistive software is not told of a change that did
    // not happen.
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    update();
}

QColor AdviceMapWidget::lineColour()
{
    return qColour(equalHumidityLineColours().core);
}

QColor AdviceMapWidget::frostColour()
{
    return qColour(frostLineColours().core);
}

QColor AdviceMapWidget::verdictColour(AdviceState state)
{
    return qColour(verdictRgb(state));
}

QString AdviceMapWidget::verdictName(AdviceState state)
{
    // There is no default label, so a compiler can warn about a state that is not handled. The
    // optimal state leaves the switch and takes the return below it.
    switch (state) {
    case AdviceVentilate:
        return tr("Lüften verbessert innen");
    case AdviceWorse:
        return tr("Lüften verschlechtert innen");
    case AdviceTooCold:
        return tr("Innen schon zu kalt");
    case AdviceTooWarm:
        return tr("Innen schon zu warm");
    case AdviceFrost:
        return tr("Aussen unter Frostschutz");
    case AdviceOptimal:
        break;
    }
    return tr("Innen optimal");
}

// Short forms for areas too narrow for verdictName(); paintAreaLabels() offers them after the full
// names.
QString AdviceMapWidget::verdictKeyWords(AdviceState state)
{
    switch (state) {
    case AdviceVentilate:
        return tr("verbessert");
    case AdviceWorse:
        return tr("verschlechtert");
    case AdviceTooCold:
        return tr("zu kalt");
    case AdviceTooWarm:
        return tr("zu warm");
    case AdviceFrost:
        return tr("Frostschutz");
    case AdviceOptimal:
        break;
    }
    return tr("optimal");
}

// Builds the legend tip of a verdict: its name, then the rule with line breaks set by hand. The
// humidity sentence closes the two verdicts decided by humidity, the temperature sentence the
// three decided by a temperature limit; the optimal verdict has no hysteresis sentence.
QString AdviceMapWidget::verdictRule(AdviceState state)
{
    const QString humidity =
        tr("Nach einer anderen Empfehlung als Lüften muss der Unterschied die Hysterese Feuchte "
           "erreichen.");
    const QString temperature =
        tr("Nach einer anderen Empfehlung als Lüften gilt die Grenze um die Hysterese "
           "Temperatur strenger.");
    QString rule;
    switch (state) {
    case AdviceVentilate:
        rule = tr("Luftfeuchte innen an oder über dem Maximum und aussen absolut trockener,\n"
                  "oder an oder unter dem Minimum und aussen absolut feuchter;\n"
                  "keine Regel zur Temperatur spricht dagegen.\n") +
               humidity;
        break;
    case AdviceWorse:
        rule = tr("Luftfeuchte innen an oder über dem Maximum, aber aussen absolut nicht "
                  "trockener,\noder an oder unter dem Minimum, aber aussen absolut nicht "
                  "feuchter.\n") +
               humidity;
        break;
    case AdviceTooCold:
        rule = tr("Die Feuchte spräche fürs Lüften, aber innen ist es unter der minimalen "
                  "Raumtemperatur\nund aussen nicht wärmer als innen.\n") +
               temperature;
        break;
    case AdviceTooWarm:
        rule = tr("Die Feuchte spräche fürs Lüften, aber innen ist es über der maximalen "
                  "Raumtemperatur\nund aussen nicht kühler als innen.\n") +
               temperature;
        break;
    // The two names are inserted from verdictName(), so the tip quotes them just as the legend
    // shows them.
    case AdviceFrost:
        rule = tr("Die Feuchte spräche fürs Lüften, aber aussen ist es kälter als die "
                  "Frostschutztemperatur;\ndas geht „%1“ und „%2“ vor.\n")
                   .arg(verdictName(AdviceTooCold), verdictName(AdviceTooWarm)) +
               temperature;
        break;
    case AdviceOptimal:
        rule = tr("Luftfeuchte innen zwischen Minimum und Maximum: es kann gelüftet werden,\n"
                  "wie warm oder kalt es innen und aussen auch ist.");
        break;
    }
    return verdictName(state) + QStringLiteral(":\n") + rule;
}

int AdviceMapWidget::legendWidth() const
{
    const QFontMetrics metrics = fontMetrics();
    int text = 0;
    for (AdviceState state : LegendOrder)
        text = std::max(text, metrics.horizontalAdvance(verdictName(state)));
    // These repeat the texts that paintLegend() draws. A longer wording there needs the same
    // change here, or the column becomes too narrow and the text is cut off.
    for (const QString &line : {tr("gleiche abs. Feuchte"), tr("(darunter trockener)"),
                                tr("Frostschutz"), tr("Aussenwerte jetzt")})
        text = std::max(text, metrics.horizontalAdvance(line));
    return Swatch + Gap + text;
}

// What remains of the widget after the margins. On the left stand the turned axis title, the
// widest humidity label and the ticks, on top the frost label, on the right the legend, and below
// the ticks, the temperature labels and the axis title. paintAxes() and legendBoxes() place their
// parts with the same constants, so a margin changed here has to be changed there too.
QRect AdviceMapWidget::plotArea() const
{
    const QFontMetrics metrics = fontMetrics();
    const int left =
        Gap + metrics.height() + Gap + metrics.horizontalAdvance(tr("100 %")) + Gap + TickLength;
    const int top = metrics.height() + Gap;
    const int right = 3 * Gap + legendWidth();
    const int bottom = TickLength + 3 + 2 * metrics.height() + 2 * Gap;
    // At least one pixel each way, however small the widget: paintAreaLabels() divides by the cell
    // size, which must not be zero.
    return QRect(left, top, std::max(1, width() - left - right),
                 std::max(1, height() - top - bottom));
}

int AdviceMapWidget::columnEdge(const QRect &plot, int column) const
{
    // Each edge is rounded by itself instead of adding up a rounded cell width, so neighbours
    // share an edge without gap or overlap and the last edge meets the end of the plot. At 500
    // pixels for 71 columns, edges 11, 12 and 13 lie at 77, 85 and 92: one column is 8 pixels
    // wide, the next 7.
    return plot.left() + int(std::lround(double(column) * plot.width() / adviceMap.columns()));
}

// Row 0 is the top row, 100 %.
int AdviceMapWidget::rowEdge(const QRect &plot, int row) const
{
    return plot.top() + int(std::lround(double(row) * plot.height() / Rows));
}

QRect AdviceMapWidget::cellRect(const QRect &plot, int tempOut, int humidOut) const
{
    const int column = tempOut - adviceMap.input.tempOutMin;
    const int row = AdviceMapHumidMax - humidOut;
    // The corners of a QRect belong to it, hence one pixel less than the next cell's edge. A cell
    // whose two edges coincide gives an empty rectangle.
    return QRect(QPoint(columnEdge(plot, column), rowEdge(plot, row)),
                 QPoint(columnEdge(plot, column + 1) - 1, rowEdge(plot, row + 1) - 1));
}

QPointF AdviceMapWidget::position(double tempOut, double humidOut) const
{
    return position(plotArea(), tempOut, humidOut);
}

QPointF AdviceMapWidget::position(const QRect &plot, double tempOut, double humidOut) const
{
    // The added half puts a whole-number reading in the middle of its cell, while fractions fall
    // in between. From -30 with 71 columns on 710 pixels, 5 °C lies at 35.5 * 10 = 355, the middle
    // of the column from 350 to 360. Values outside the range are not clamped and land outside the
    // plot.
    return QPointF(plot.left() + (tempOut - adviceMap.input.tempOutMin + 0.5) * plot.width() /
                                     adviceMap.columns(),
                   plot.top() + (AdviceMapHumidMax - humidOut + 0.5) * plot.height() / Rows);
}

bool AdviceMapWidget::cellAt(const QRect &plot, const QPoint &point, int *tempOut,
                             int *humidOut) const
{
    // This check gives indexAt() the pixel range it needs. On false both outputs stay untouched,
    // so callers must not use them.
    if (!plot.contains(point))
        return false;
    const int column =
        indexAt(point.x(), adviceMap.columns(), [&](int c) { return columnEdge(plot, c); });
    const int row = indexAt(point.y(), Rows, [&](int r) { return rowEdge(plot, r); });
    *tempOut = adviceMap.input.tempOutMin + column;
    *humidOut = AdviceMapHumidMax - row;
    return true;
}

// The chart is asked first, then the legend. An empty string means there is nothing to explain at
// this point, and event() then hides the tip.
QString AdviceMapWidget::toolTipAt(const QPoint &point) const
{
    int tempOut = 0;
    int humidOut = 0;
    if (cellAt(plotArea(), point, &tempOut, &humidOut))
        return cellText(tempOut, humidOut);
    for (const LegendEntry &entry : legendEntries())
        if (entry.box.contains(point))
            return entry.toolTip;
    return QString();
}

std::vector<AdviceMapWidget::LegendEntry> AdviceMapWidget::legendEntries() const
{
    const std::vector<QRect> boxes = legendBoxes(plotArea(), legendStep(fontMetrics()));
    const QString lines[] = {tr("Aussenwerte mit derselben absoluten Feuchte wie innen;\n"
                                "unter der Linie ist die Luft aussen trockener, darüber feuchter."),
                             tr("Die Frostschutztemperatur aus dem Hauptfenster;\n"
                                "links der Linie ist es aussen kälter."),
                             tr("Die Aussenwerte, die das Simulationsfenster gerade zeigt.")};
    const std::size_t verdicts = std::size(LegendOrder);
    std::vector<LegendEntry> entries;
    // Boxes and texts are matched by position: 0 to 5 are the verdicts, 6 the line of equal
    // humidity, 7 the frost line and 8 the marker. A box added in legendBoxes() needs its text in
    // `lines` as well, or the index runs past the array.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        entries.push_back(
            {boxes[i], i < verdicts ? verdictRule(LegendOrder[i]) : lines[i - verdicts]});
    return entries;
}

// The verdicts, the line of equal humidity (two rows), the frost line and the
// marker. Each box reaches down to the next, so the mouse meets no gap
// between their tips.
std::vector<QRect> AdviceMapWidget::legendBoxes(const QRect &plot, int step) const
{
    const int left = plot.right() + 3 * Gap;
    std::vector<QRect> boxes;
    int y = plot.top();
    // Appends a box of the given number of rows and moves y to its lower end, where the next one
    // starts.
    auto add = [&](int rows) {
        boxes.emplace_back(left, y, std::max(1, width() - left), rows * step);
        y += rows * step;
    };
    for (std::size_t i = 0; i < std::size(LegendOrder); ++i)
        add(1);
    y += Gap;
    // Two rows, because paintLegend() writes two lines of text beside this one swatch.
    add(2);
    add(1);
    add(1);
    return boxes;
}

QString AdviceMapWidget::cellText(int tempOut, int humidOut) const
{
    // The cells hold only the verdict, so the decision is made again here to get the reason and
    // the outside absolute humidity. The pair must lie inside the map's ranges.
    const Advice advice = adviceMap.advice(tempOut, humidOut);
    return tr("Aussen: %1°C, rel. Feuchte: %2%, abs. Feuchte: %3 g/kg")
               .arg(tempOut)
               .arg(humidOut)
               .arg(QString::number(advice.humidityOut, 'f', 2)) +
           QLatin1Char('\n') + adviceHeadline(advice.state).trimmed() + QLatin1Char('\n') +
           adviceReason(advice.state, advice.reason);
}

bool AdviceMapWidget::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // The cast is valid because events of type ToolTip are QHelpEvents.
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        // An ignored event may still be offered to the parent widget, although it was dealt with
        // here as far as this widget goes.
        event->ignore();
        return true;
    }
    // Limited to the cell or entry, so the next one brings its own text.
    const QRect plot = plotArea();
    // The same lookup as in toolTipAt(), this time for the rectangle. Chart and legend lie side by
    // side, so only one of the two searches can set it.
    int tempOut = 0;
    int humidOut = 0;
    QRect area;
    if (cellAt(plot, help->pos(), &tempOut, &humidOut))
        area = cellRect(plot, tempOut, humidOut);
    for (const LegendEntry &entry : legendEntries())
        if (entry.box.contains(help->pos()))
            area = entry.box;
    QToolTip::showText(help->globalPos(), text, this, area);
    return true;
}

void AdviceMapWidget::keyPressEvent(QKeyEvent *event)
{
    // Steps are taken on copies and limited afterwards, so no case needs its own check at the
    // border: Page Up from 95 % gives 105 and ends at 100 %.
    int temp = cursorTemp;
    int humid = cursorHumid;
    switch (event->key()) {
    case Qt::Key_Left:
        --temp;
        break;
    case Qt::Key_Right:
        ++temp;
        break;
    case Qt::Key_Up:
        ++humid;
        break;
    case Qt::Key_Down:
        --humid;
        break;
    case Qt::Key_PageUp:
        humid += 10;
        break;
    case Qt::Key_PageDown:
        humid -= 10;
        break;
    default:
        // Other keys go on to the base class, so that the dialog still gets its own, such as
        // Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    cursorTemp = std::clamp(temp, adviceMap.input.tempOutMin, adviceMap.input.tempOutMax);
    cursorHumid = std::clamp(humid, AdviceMapHumidMin, AdviceMapHumidMax);
    // From now on setSituation() no longer moves the cursor to the outside reading.
    cursorMoved = true;
    announceCursor();
    showCursorTip();
    update();
}

// Brings the tip back once a navigation key is let go. Releases from auto-repeat go to the base
// class, as the key is still held and the next press shows the tip anyway. The keys listed must be
// those that keyPressEvent() handles.
void AdviceMapWidget::keyReleaseEvent(QKeyEvent *event)
{
    // Any key release hides a tool tip before it reaches this widget.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
         event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
         event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown))
        showCursorTip();
    else
        QWidget::keyReleaseEvent(event);
}

void AdviceMapWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCursor();
    update();
    // Only when the keyboard brought the focus: opening the window focuses
    // the map too, and the tip would cover it.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        return;
    showCursorTip();
    // Again after the window's own activation, which hides any tool tip.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the timer fires, and a tip would then belong to a
        // cursor no longer drawn. With the widget as context object, the call is dropped if the
        // widget is gone by then.
        if (hasFocus())
            showCursorTip();
    });
}

void AdviceMapWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    QToolTip::hideText();
    // paint() draws the cursor only with focus, so a repaint is what removes it.
    update();
}

void AdviceMapWidget::announceCursor()
{
    const QString text = cellText(cursorTemp, cursorHumid);
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void AdviceMapWidget::showCursorTip()
{
    const QString text = cellText(cursorTemp, cursorHumid);
    const QRect plot = plotArea();
    const QRect cell = cellRect(plot, cursorTemp, cursorHumid);
    // Beside the cell, so the tip does not hide the cursor; it stays while
    // the mouse is over the map.
    QToolTip::showText(mapToGlobal(cell.bottomRight() + QPoint(Gap, Gap)), text, this, rect());
}

void AdviceMapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter);
}

// Paints from back to front. Cells and their labels come first, without antialiasing, so that
// neighbouring cells meet without seams.
void AdviceMapWidget::paint(QPainter &painter) const
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect plot = plotArea();
    paintCells(painter, plot);
    paintAreaLabels(painter, plot);
    painter.save();
    // Keeps lines and marker inside the plot: a marker near the border would otherwise run into
    // the axis labels, and a frost limit outside the temperature range would be drawn beside the
    // chart.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrostLine(painter, plot);
    paintEqualHumidity(painter, plot);
    paintMarker(painter, plot);
    painter.restore();
    // After restore(), so the clip no longer applies and the frame stays whole around a cell at
    // the border.
    if (hasFocus())
        paintCursor(painter, plot);
    paintAxes(painter, plot);
    paintLegend(painter, plot);
}

void AdviceMapWidget::paintCells(QPainter &painter, const QRect &plot) const
{
    const int columns = adviceMap.columns();
    // Indexed by the state itself, which requires AdviceOptimal to be the highest value of the
    // enum.
    QColor colours[AdviceOptimal + 1];
    for (AdviceState state : LegendOrder)
        colours[state] = verdictColour(state);
    // One rectangle per run of equal verdicts in a row.
    for (int row = 0; row < Rows; ++row) {
        const int humid = AdviceMapHumidMax - row;
        // The map stores the lowest humidity first while the top row shows 100 %, so the pointer
        // starts at the last stored row and moves back. With 71 columns, row 0 begins at cell
        // 7100.
        const AdviceState *cells =
            &adviceMap.cells[std::size_t((humid - AdviceMapHumidMin) * columns)];
        const int top = rowEdge(plot, row);
        const int height = rowEdge(plot, row + 1) - top;
        int start = 0;
        // Runs one past the last column so that the final run is painted too; the test for column
        // < columns comes first and keeps that extra step from reading a cell. For verdicts A A B,
        // column 2 paints the two A cells and column 3 the B cell.
        for (int column = 1; column <= columns; ++column) {
            if (column < columns && cells[column] == cells[start])
                continue;
            const int left = columnEdge(plot, start);
            painter.fillRect(left, top, columnEdge(plot, column) - left, height,
                             colours[cells[start]]);
            start = column;
        }
    }
}

void AdviceMapWidget::paintAreaLabels(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const double cellWidth = double(plot.width()) / adviceMap.columns();
    const double cellHeight = double(plot.height()) / Rows;
    // The name on one line, else on two, broken at the blank nearest the
    // middle; for narrow areas the same with its key words.
    std::vector<QString> texts[AdviceOptimal + 1];
    std::vector<LabelSize> sizes[AdviceOptimal + 1];
    // Adds a text and its size in cells at the same position of both lists, because areaLabels()
    // reports only the position of the size that fitted. A text of 90 by 17 pixels on cells of 10
    // by 4 needs 9 + 1 columns and 5 + 1 rows.
    auto offer = [&](AdviceState state, const QString &text) {
        const QSize size = metrics.size(0, text);
        texts[state].push_back(text);
        // Half a cell of room on each side, so the text never touches the area's edge.
        sizes[state].push_back({int(std::ceil(size.width() / cellWidth)) + 1,
                                int(std::ceil(size.height() / cellHeight)) + 1});
    };
    auto offerWrapped = [&](AdviceState state, const QString &text) {
        offer(state, text);
        // Looks for the blank with the smallest distance from the middle, doubled to stay in whole
        // numbers; on a tie the earlier one stays. "Innen schon zu kalt" has 19 characters and
        // blanks at 5, 11 and 14, giving 9, 3 and 9, so it breaks after "schon". A text without a
        // blank keeps its single line only.
        int split = -1;
        for (int i = text.indexOf(QLatin1Char(' ')); i >= 0;
             i = text.indexOf(QLatin1Char(' '), i + 1))
            if (split < 0 || std::abs(2 * i - text.size()) < std::abs(2 * split - text.size()))
                split = i;
        if (split >= 0)
            offer(state, text.left(split) + QLatin1Char('\n') + text.mid(split + 1));
    };
    for (AdviceState state : LegendOrder) {
        // The order decides, since the first size that fits is taken: the full name on one line,
        // then on two, and only then the key words.
        offerWrapped(state, verdictName(state));
        offerWrapped(state, verdictKeyWords(state));
    }
    const std::vector<bool> blocked = cellsUnderLines(plot);
    for (const AreaLabel &label : areaLabels(adviceMap, sizes, &blocked)) {
        const Rgb area = verdictRgb(label.state);
        // Black or white, whichever contrasts more with the area's colour; black if both are
        // equal.
        painter.setPen(contrastRatio(area, {0, 0, 0}) >= contrastRatio(area, {255, 255, 255})
                           ? Qt::black
                           : Qt::white);
        // The first cell is the upper left corner, with the lowest temperature and highest
        // humidity, the second the lower right; together they span the block.
        const QRect box = cellRect(plot, label.tempFrom, label.humidTo)
                              .united(cellRect(plot, label.tempTo, label.humidFrom));
        painter.drawText(box, Qt::AlignCenter, texts[label.state][std::size_t(label.size)]);
    }
}

void AdviceMapWidget::paintCursor(QPainter &painter, const QRect &plot) const
{
    // Larger than the cell, which can be only a few pixels high.
    const QRect cell = cellRect(plot, cursorTemp, cursorHumid).adjusted(-3, -3, 3, 3);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A wide white frame under a narrower black one leaves a white rim on both sides, so the
    // cursor shows on light and dark colours alike.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawRect(cell);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(cell);
    painter.restore();
}

void AdviceMapWidget::paintFrostLine(QPainter &painter, const QRect &plot) const
{
    // Between the last cell below the limit and the limit itself.
    const double x = position(plot, adviceMap.input.limits.iceTemp - 0.5, 0).x();
    const LineColours colours = frostLineColours();
    painter.setPen(QPen(qColour(colours.outline), 4, Qt::SolidLine, Qt::FlatCap));
    // bottom() is still part of the plot, so one more reaches its lower edge.
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
    painter.setPen(QPen(qColour(colours.core), 2, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 1));
}

// Used for drawing and for blocking cells, so both follow the same points. It is empty when the
// map has no line, and the callers then draw and block nothing.
std::vector<QPointF> AdviceMapWidget::linePixels(const QRect &plot) const
{
    std::vector<QPointF> pixels;
    pixels.reserve(adviceMap.equalHumidityLine.size());
    for (const QPointF &point : adviceMap.equalHumidityLine)
        pixels.push_back(position(plot, point.x(), point.y()));
    return pixels;
}

QString AdviceMapWidget::lineLabel() const
{
    return tr("%1 g/kg wie innen").arg(QString::number(adviceMap.humidityIn, 'f', 2));
}

QRect AdviceMapWidget::lineLabelBox(const QRect &plot, const std::vector<QPointF> &pixels) const
{
    // Centred on a point of the line, as near its middle as the chart allows.
    const QSize size = fontMetrics().size(0, lineLabel()) + QSize(2 * Gap, Gap);
    const QRect inner = plot.adjusted(2, 2, -2, -2);
    // Tries the middle point first, then alternately one further right and left: with five points
    // the order is 2, 3, 1, 4, 0. Positions beyond either end are skipped, which happens when the
    // number of points is even.
    for (std::size_t offset = 0; offset < pixels.size(); ++offset) {
        for (int side : {1, -1}) {
            const long index = long(pixels.size()) / 2 + side * long(offset);
            if (index < 0 || index >= long(pixels.size()))
                continue;
            QRect candidate(QPoint(), size);
            candidate.moveCenter(pixels[std::size_t(index)].toPoint());
            if (inner.contains(candidate))
                return candidate;
        }
    }
    // A null rectangle means the label fits nowhere; it is then neither painted nor blocked.
    return QRect();
}

std::vector<bool> AdviceMapWidget::cellsUnderLines(const QRect &plot) const
{
    std::vector<bool> blocked(adviceMap.cells.size(), false);
    // Marks the cell under a pixel, in the order of the map's cells as areaLabels() expects.
    // Pixels outside the plot are ignored by cellAt(), so the loops below need no limits of their
    // own.
    auto block = [&](const QPoint &point) {
        int tempOut = 0;
        int humidOut = 0;
        if (cellAt(plot, point, &tempOut, &humidOut))
            blocked[std::size_t((humidOut - AdviceMapHumidMin) * adviceMap.columns() + tempOut -
                                adviceMap.input.tempOutMin)] = true;
    };
    const std::vector<QPointF> pixels = linePixels(plot);
    // The line with its outline, sampled finer than a cell.
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const QPointF step = pixels[i] - pixels[i - 1];
        // Splits each segment into parts of at most 2 pixels: a step of 3 by 4 pixels is 5 long
        // and gets 3 parts. At least one part is needed, as coinciding points would otherwise
        // divide by zero.
        const int count = std::max(1, int(std::ceil(std::hypot(step.x(), step.y()) / 2)));
        for (int k = 0; k <= count; ++k) {
            const QPoint at = (pixels[i - 1] + step * k / count).toPoint();
            // The outline is 7 pixels wide, 3.5 on each side of the line, so 4 pixels out covers
            // it.
            for (const QPoint &side : {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
                block(at + side);
        }
    }
    const QRect box = lineLabelBox(plot, pixels);
    // Every second pixel is enough to test, but the last row and column of the box must not be
    // missed. The loops therefore run past the end and min() pulls them back: from 10 to 15 the
    // tested values are 10, 12, 14 and 15.
    if (!box.isNull())
        for (int y = box.top(); y <= box.bottom() + 2; y += 2)
            for (int x = box.left(); x <= box.right() + 2; x += 2)
                block(QPoint(std::min(x, box.right()), std::min(y, box.bottom())));
    return blocked;
}

void AdviceMapWidget::paintEqualHumidity(QPainter &painter, const QRect &plot) const
{
    const std::vector<QPointF> pixels = linePixels(plot);
    if (pixels.empty())
        return;
    QPainterPath path;
    path.moveTo(pixels.front());
    for (std::size_t i = 1; i < pixels.size(); ++i)
        path.lineTo(pixels[i]);
    const LineColours colours = equalHumidityLineColours();
    painter.strokePath(
        path, QPen(qColour(colours.outline), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The core covers the middle 3 of the 7 pixels and leaves 2 of the outline visible on each
    // side.
    painter.strokePath(path,
                       QPen(qColour(colours.core), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    const QRect box = lineLabelBox(plot, pixels);
    if (box.isNull())
        return;
    painter.setPen(QPen(qColour(colours.core), 2));
    painter.setBrush(qColour(colours.outline));
    // Drawn one pixel inside, so the 2 pixel border stays within the box that cellsUnderLines()
    // keeps free of area labels.
    painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 3, 3);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, lineLabel());
}

void AdviceMapWidget::paintMarker(QPainter &painter, const QRect &plot) const
{
    // The reading is used as it is, without the clamping the cursor gets, so a reading far outside
    // the range disappears behind the clip instead of being shown at a wrong place.
    const QPointF at =
        position(plot, adviceMap.input.readings.tempOut, adviceMap.input.readings.humidOut);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(at, 8, 8);
    painter.setPen(QPen(markerColour(), 2));
    painter.drawEllipse(at, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerColour());
    painter.drawEllipse(at, 3, 3);
}

void AdviceMapWidget::paintAxes(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    painter.setBrush(Qt::NoBrush);
    // With a thin pen drawRect() covers one pixel more to the right and below than the rectangle's
    // size, so this frame runs just outside the plot on all four sides and hides no cell.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));

    const int tempMin = adviceMap.input.tempOutMin;
    const int tempMax = adviceMap.input.tempOutMax;
    const int labelTop = plot.bottom() + 2 + TickLength;
    // Starts at the first multiple of ten inside the range. Dividing by 10.0 keeps the fraction
    // for ceil(): -25 gives -2.5, then -2, so the first label is -20.
    for (int temp = int(std::ceil(tempMin / 10.0)) * 10; temp <= tempMax; temp += 10) {
        const int x = int(position(plot, temp, 0).x());
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + TickLength);
        painter.drawText(QRect(x - 50, labelTop, 100, metrics.height()), Qt::AlignCenter,
                         degrees(temp));
    }
    painter.drawText(
        QRect(plot.left(), labelTop + metrics.height() + Gap, plot.width(), metrics.height()),
        Qt::AlignCenter, tr("Aussentemperatur"));

    const int labelRight = plot.left() - 2 - TickLength - 2;
    for (int humid = AdviceMapHumidMin; humid <= AdviceMapHumidMax; humid += 10) {
        // Only y is used; the temperature just has to be some value for position().
        const int y = int(position(plot, tempMin, humid).y());
        painter.drawLine(plot.left() - 1 - TickLength, y, plot.left() - 2, y);
        painter.drawText(QRect(0, y - metrics.height() / 2, labelRight, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tr("%1 %").arg(humid));
    }
    painter.save();
    // After the turn the x axis points up the screen, so a rectangle as long as the plot is high,
    // starting half that length before the origin, is centred along the plot.
    painter.translate(Gap, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), metrics.height()), Qt::AlignCenter,
                     tr("rel. Feuchte aussen"));
    painter.restore();

    const int ice = adviceMap.input.limits.iceTemp;
    // A limit outside the range has no line in the chart to label.
    if (ice >= tempMin && ice <= tempMax) {
        const int x = int(position(plot, ice - 0.5, 0).x());
        const QString label = tr("Frostschutz %1").arg(degrees(ice));
        const int half = metrics.horizontalAdvance(label) / 2;
        // Centred over the line but kept within the plot. For a plot from 60 to 559, a label 90
        // wide and a line at 70, the wanted start of 25 becomes 60. If the label is wider than the
        // plot, the left border wins.
        const int left = std::max(plot.left(), std::min(x - half, plot.right() - 2 * half));
        // The two extra pixels make up for the odd one lost when the width was halved.
        painter.drawText(QRect(left, 0, 2 * half + 2, plot.top() - 2),
                         Qt::AlignHCenter | Qt::AlignBottom, label);
    }
}

void AdviceMapWidget::paintLegend(QPainter &painter, const QRect &plot) const
{
    const int step = legendStep(painter.fontMetrics());
    const int left = plot.right() + 3 * Gap;
    const int textLeft = left + Swatch + Gap;
    const QColor text = palette().color(QPalette::WindowText);
    // Painted where the tool tips are found.
    const std::vector<QRect> boxes = legendBoxes(plot, step);
    std::size_t box = 0;
    int y = boxes[box].top();
    // Writes one line of text and moves y to the next row, so a row's swatch has to be drawn
    // before its label.
    auto label = [&](const QString &line) {
        painter.setPen(text);
        painter.drawText(QRect(textLeft, y, width() - textLeft, step - Gap),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    };
    const int swatchTop = (step - Gap - Swatch) / 2;
    for (AdviceState state : LegendOrder) {
        y = boxes[box++].top();
        painter.setPen(text);
        painter.setBrush(verdictColour(state));
        // The outline adds one pixel to the size given, so 13 comes out as the full swatch of 14.
        painter.drawRect(left, y + swatchTop, Swatch - 1, Swatch - 1);
        label(verdictName(state));
    }
    // The box of the equal humidity line. From here on label() alone moves y: two lines, then one,
    // then one, which are the same steps by which legendBoxes() stacks the last three boxes.
    y = boxes[box].top();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int middle = (step - Gap) / 2;
    const LineColours line = equalHumidityLineColours();
    painter.setPen(QPen(qColour(line.outline), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(left + 1, y + middle, left + Swatch - 1, y + middle);
    painter.setPen(QPen(qColour(line.core), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(left + 1, y + middle, left + Swatch - 1, y + middle);
    label(tr("gleiche abs. Feuchte"));
    label(tr("(darunter trockener)"));
    const LineColours frost = frostLineColours();
    painter.setPen(QPen(qColour(frost.outline), 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(left + Swatch / 2, y, left + Swatch / 2, y + step - Gap);
    painter.setPen(QPen(qColour(frost.core), 2, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(left + Swatch / 2, y, left + Swatch / 2, y + step - Gap);
    label(tr("Frostschutz"));
    // A smaller copy of the marker in the chart, sized to fit the swatch.
    const QPointF centre(left + Swatch / 2.0, y + middle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(markerColour(), 2));
    painter.drawEllipse(centre, 5.5, 5.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerColour());
    painter.drawEllipse(centre, 2, 2);
    painter.restore();
    label(tr("Aussenwerte jetzt"));
}
