#ifndef KLIMORA_COLDSPOTCHART_H
#define KLIMORA_COLDSPOTCHART_H

#include "simulation/coldspot.h"

#include <QWidget>

#include <vector>

class QPainter;

// Paints the cold spot over the outdoor temperature: the surface humidity at
// the room's air and the highest safe room humidity, against the mould and
// condensation limits, with the current outdoor temperature and the design
// temperature marked. Lines differ by pattern as well as colour, so the chart
// reads in grey too. The arrow keys move a cursor along the curves; its
// values go to the window's label and to a screen reader.
class ColdSpotChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr double HumidMax = 140;

    explicit ColdSpotChart(QWidget *parent = nullptr);

    void setSituation(const ColdSpotInput &input, int tempFrom, int tempTo);
    const ColdSpotInput &situation() const { return input; }
    const std::vector<ColdSpotPoint> &curve() const { return points; }

    QRect plotArea() const;
    QPointF position(double tempOut, double humid) const;
    int cursorTemp() const { return cursor; }
    QString cursorText() const;

    QSize sizeHint() const override { return QSize(640, 300); }
    QSize minimumSizeHint() const override { return QSize(420, 220); }

signals:
    void cursorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int legendWidth() const;
    QPointF position(const QRect &plot, double tempOut, double humid) const;
    void announceCursor();
    void paintZones(QPainter &painter, const QRect &plot) const;
    void paintCurves(QPainter &painter, const QRect &plot) const;
    void paintMarks(QPainter &painter, const QRect &plot) const;
    void paintAxes(QPainter &painter, const QRect &plot) const;
    void paintLegend(QPainter &painter, const QRect &plot) const;

    ColdSpotInput input;
    int tempFrom = -30;
    int tempTo = 40;
    std::vector<ColdSpotPoint> points;
    int cursor = 0;
    // Until the user moves it, the cursor follows the outdoor temperature.
    bool cursorMoved = false;
};

#endif
