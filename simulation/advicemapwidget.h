#ifndef KLIMORA_ADVICEMAPWIDGET_H
#define KLIMORA_ADVICEMAPWIDGET_H

#include "simulation/advicemap.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QPainter;

// Paints an AdviceMap: the verdict cells, the line of equal absolute
// humidity, the frost-protection limit, the marker at the current outside
// readings, the axes and a legend. Hovering a cell shows its verdict; so does
// the keyboard cursor, moved with the arrow keys, which also gives it to a
// screen reader.
class AdviceMapWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AdviceMapWidget(QWidget *parent = nullptr);

    void setSituation(const AdviceMapInput &input);
    const AdviceMap &map() const { return adviceMap; }

    // Where the cells are painted, for the current size and font.
    QRect plotArea() const;
    // The widget point of an outside pair; the centre of its cell for whole numbers.
    QPointF position(double tempOut, double humidOut) const;
    // The text shown when hovering `point`: a cell's verdict, a legend
    // entry's explanation; empty elsewhere.
    QString toolTipAt(const QPoint &point) const;
    struct LegendEntry
    {
        QRect box;
        QString toolTip;
    };
    // From the top: the verdicts in the order painted, then the line of equal
    // humidity, the frost line and the marker.
    std::vector<LegendEntry> legendEntries() const;
    // The text of one cell, whole numbers inside the ranges.
    QString cellText(int tempOut, int humidOut) const;
    QPoint cursorCell() const { return QPoint(cursorTemp, cursorHumid); }

    void paint(QPainter &painter) const;

    static QColor verdictColour(AdviceState state);
    static QString verdictName(AdviceState state);
    // The words of the name that tell the verdicts apart, for narrow areas.
    static QString verdictKeyWords(AdviceState state);
    // Which rule gives the verdict, with its name as the first line.
    static QString verdictRule(AdviceState state);
    static QColor markerColour() { return QColor(0, 0, 0); }
    static QColor lineColour();
    static QColor frostColour();

    QSize sizeHint() const override { return QSize(800, 600); }
    QSize minimumSizeHint() const override { return QSize(560, 400); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int legendWidth() const;
    std::vector<QRect> legendBoxes(const QRect &plot, int step) const;
    QPointF position(const QRect &plot, double tempOut, double humidOut) const;
    int columnEdge(const QRect &plot, int column) const;
    int rowEdge(const QRect &plot, int row) const;
    QRect cellRect(const QRect &plot, int tempOut, int humidOut) const;
    // The outside pair of the cell under `point`; false outside the cells.
    bool cellAt(const QRect &plot, const QPoint &point, int *tempOut, int *humidOut) const;
    void paintCells(QPainter &painter, const QRect &plot) const;
    void paintAreaLabels(QPainter &painter, const QRect &plot) const;
    std::vector<QPointF> linePixels(const QRect &plot) const;
    QString lineLabel() const;
    // Null when the label fits nowhere on the line.
    QRect lineLabelBox(const QRect &plot, const std::vector<QPointF> &pixels) const;
    // Per cell of the map: covered by the line of equal humidity or its label.
    std::vector<bool> cellsUnderLines(const QRect &plot) const;
    void paintCursor(QPainter &painter, const QRect &plot) const;
    // Shows the cursor cell's text and hands it to a screen reader.
    void announceCursor();
    void showCursorTip();
    void paintFrostLine(QPainter &painter, const QRect &plot) const;
    void paintEqualHumidity(QPainter &painter, const QRect &plot) const;
    void paintMarker(QPainter &painter, const QRect &plot) const;
    void paintAxes(QPainter &painter, const QRect &plot) const;
    void paintLegend(QPainter &painter, const QRect &plot) const;

    AdviceMap adviceMap;
    int cursorTemp = 0;
    int cursorHumid = 0;
    // Until the user moves it, the cursor follows the outside readings.
    bool cursorMoved = false;
};

#endif
