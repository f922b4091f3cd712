#ifndef KLIMORA_COLDSPOTLINK_H
#define KLIMORA_COLDSPOTLINK_H

#include "simulation/coldspot.h"

#include <QObject>
#include <QString>

#include <functional>

class ColdSpotClass;
class QAction;
class QMenu;
class QSlider;
class QWidget;
class SimulationClass;

// Between the main window and its cold spot window: its entry at the end of
// `menu`, the window built when first asked for, and its figure handed to the form's "max. Feuchte"
// slider, so the form's coupling, title and modified mark react as to any edit.
class ColdSpotLink : public QObject
{
    Q_OBJECT

public:
    ColdSpotLink(SimulationClass *simulation, QSlider *maxHumid,
                 std::function<void(const QString &)> statusNote, QMenu *menu, QWidget *owner);

    void open();
    QAction *action() const { return openAction; }
    // Null until first opened.
    ColdSpotClass *window() const { return coldSpot; }
    // The settings the figure is worked out for: the window's, or before it
    // exists its defaults at the simulation's room.
    ColdSpotInput currentInput() const;
    // The highest safe room humidity as the whole percent a limit takes.
    int humidityLimit() const { return coldSpotHumidityLimit(currentInput()); }
    // Sets the slider to `percent`, held to its range; returns what it took.
    int applyHumidityLimit(int percent);

private:
    SimulationClass *simulation;
    QSlider *maxHumid;
    std::function<void(const QString &)> statusNote;
    QWidget *owner;
    QAction *openAction;
    ColdSpotClass *coldSpot = nullptr;
};

#endif
