#ifndef KLIMORA_SIMULATIONCLASS_H
#define KLIMORA_SIMULATIONCLASS_H

#include <QDialog>
#include <QPoint>

class SimulationClass : public QDialog
{
    Q_OBJECT

public:
    explicit SimulationClass(QWidget *parent);

    void setDockPosition(const QPoint &point);
    void setLimit(int index, int value);
    // The limit stored under a setLimit index; 0 for an index outside 0..6.
    int limit(int index) const;

signals:
    void simulationClosed();

public slots:
    void s_dock(bool on);

private:
    bool docked = false;
    QPoint dockPosition;
    int limits[7] = {};
};

#endif
