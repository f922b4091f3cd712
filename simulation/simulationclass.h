#ifndef KLIMORA_SIMULATIONCLASS_H
#define KLIMORA_SIMULATIONCLASS_H

#include "simulation/advice.h"
#include "ui_SimulationDialog.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class QCloseEvent;
class QLabel;
class QMoveEvent;
class QPixmap;
class QTimer;

// Lets the user try the logger's ventilation advice against the main form's
// limits; can be docked beside the main window.
class SimulationClass : public QDialog
{
    Q_OBJECT

public:
    explicit SimulationClass(QWidget *parent);
    ~SimulationClass() override;

    void setDockPosition(const QPoint &point);
    // Where docking finds no room beside the main window: while docked, the
    // window moves to `point` over the main window and is then left free to
    // be moved off the form, until the next setDockPosition.
    void setDockOverMain(const QPoint &point);
    // setLimit's indices, in the order the main window numbers its sliders.
    enum LimitIndex : int
    {
        MinTempLimit = 0,
        MaxTempLimit = 1,
        IceTempLimit = 2,
        MinHumidLimit = 3,
        MaxHumidLimit = 4,
        HystTempLimit = 5,
        HystHumidLimit = 6,
        LimitCount = 7
    };
    // Index 0..6 as above; any other index stores nothing. Re-evaluates the
    // advice.
    void setLimit(int index, int value);
    void updateAdvice();

    // Read-only views for the tests and the advice map.
    // The limit stored under a setLimit index; 0 for an index outside 0..6.
    int limit(int index) const;
    int currentAdviceState() const { return adviceState; }
    AdviceReadings currentReadings() const;
    AdviceLimits currentLimits() const;
    int tempOutMinimum() const { return ui.sliderTempOut->minimum(); }
    int tempOutMaximum() const { return ui.sliderTempOut->maximum(); }
    bool isDocked() const { return docked; }
    // The lamp's state as words.
    QString lampText() const;
    QPoint currentDockPosition() const { return dockPosition; }
    bool isDockedOverMain() const { return dockOver; }

    // Escape hides a dialog without a close event; it must still report the
    // closing, or the main window's menu entry stays checked.
    void reject() override;

signals:
    void simulationClosed();
    // After every evaluation, whether or not the verdict changed.
    void adviceUpdated();

public slots:
    void s_dock(bool on);
    void s_tempInChanged(int value);
    void s_humidInChanged(int value);
    void s_tempOutChanged(int value);
    void s_humidOutChanged(int value);
    void s_timerEvent();

protected:
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The limit member behind a setLimit index; null outside 0..6.
    static int SimulationClass::*limitField(int index);

    Ui_SimulationDialog ui;
    bool docked;
    QPoint dockPosition;
    bool dockOver = false;
    std::unique_ptr<QPixmap> greenPixmap;
    std::unique_ptr<QPixmap> yellowPixmap;
    std::unique_ptr<QPixmap> redPixmap;
    std::unique_ptr<QPixmap> greyPixmap;
    QLabel *greenLamp;
    QLabel *yellowLamp;
    QLabel *redLamp;
    QTimer *blinkTimer;
    bool blinkOn;
    int minTemp = DefaultAdviceLimits.minTemp;
    int maxTemp = DefaultAdviceLimits.maxTemp;
    int iceTemp = DefaultAdviceLimits.iceTemp;
    int minHumid = DefaultAdviceLimits.minHumid;
    int maxHumid = DefaultAdviceLimits.maxHumid;
    int hystTemp = DefaultAdviceLimits.hystTemp;
    int hystHumid = DefaultAdviceLimits.hystHumid;
    int adviceState = AdviceVentilate;
};

#endif
