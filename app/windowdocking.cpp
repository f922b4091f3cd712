#include "app/windowdocking.h"

#include "app/screenfit.h"
#include "simulation/simulationclass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

// How long the window system must have been quiet (no moves or resizes of the
// main window) before a waiting placement runs.
constexpr int SettleMs = 200;

} // namespace

WindowDocking::WindowDocking(QMainWindow *main, QScrollArea *formArea, SimulationClass *simulation)
    : QObject(main), main(main), formArea(formArea), simulation(simulation)
{
}

void WindowDocking::start()
{
    // Values restored into the form may still wait in nested layouts (a
    // group's, then the form's, one event each): settled now, the window takes
    // its final size before its first frame instead of growing after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    watchScreens();
    simulation->installEventFilter(this);
    formArea->widget()->installEventFilter(this);
    watchExposure(main->windowHandle());
    watchExposure(simulation->windowHandle());
    place(true);
}

void WindowDocking::mainWindowMoved()
{
    if (settleTimer && settleTimer->isActive())
        settleTimer->start();
}

void WindowDocking::updateMinimumSize()
{
    const QSize form = formArea->widget()->minimumSizeHint();
    // The bars as the window's layout counts them: the menu bar and a status
    // bar where one was added.
    const int bars =
        main->layout()
            ? qMax(0, main->layout()->totalMinimumSize().height() - formArea->minimumHeight())
            : 0;

    int primary = 0;
    const QVector<QRect> areas = availableAreas(&primary);
    QSize minimum(form.width(), form.height() + bars);
    if (!areas.isEmpty()) {
        const QMargins margins = frameMarginsOf(main);
        const QRect frame(main->pos(), withMargins(main->size(), margins));
        const QSize availableClient =
            withoutMargins(areas.at(screenOfFrame(frame, areas, primary)).size(), margins);
        const int scrollBar = main->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                         formArea->verticalScrollBar());
        minimum = mainWindowMinimum(form, bars, availableClient, scrollBar);
    }
    // On the scroll area, not the window: the window's layout adds the bars
    // to it, also a status bar that arrives later.
    const QSize scrollMinimum(minimum.width(), qMax(0, minimum.height() - bars));
    if (scrollMinimum == formArea->minimumSize())
        return;
    formArea->setMinimumSize(scrollMinimum);
    // Now, not at the next layout pass: a resize right after this must not
    // be held to the former minimum.
    if (main->layout())
        main->layout()->activate();
}

void WindowDocking::fitMainWindow()
{
    if (main->isMaximized() || main->isFullScreen())
        return;
    updateMinimumSize();
    fitToScreen(main);
}

void WindowDocking::place(bool mayMoveMain)
{
    if (settleTimer && mayMoveMain)
        settleTimer->stop();
    int primary = 0;
    const QVector<QRect> areas = availableAreas(&primary);
    if (mayMoveMain)
        fitMainWindow();
    const QMargins mainMargins = frameMarginsOf(main);
    const QRect mainFrame(main->pos(), withMargins(main->size(), mainMargins));
    if (areas.isEmpty()) {
        simulation->setDockPosition(dockPointRight(mainFrame, main->width()));
        return;
    }

    const QMargins simulationMargins = frameMarginsOf(simulation);
    if (mayMoveMain && simulation->isVisible()) {
        if (simulation->isDocked()) {
            // No larger than the main window's screen.
            const QRect area = areas.at(screenOfFrame(mainFrame, areas, primary));
            const QSize fitted = simulation->size()
                                     .boundedTo(withoutMargins(area.size(), simulationMargins))
                                     .expandedTo(effectiveMinimumSize(simulation));
            if (fitted != simulation->size())
                simulation->resize(fitted);
        } else {
            fitToScreen(simulation);
        }
    }

    DockRequest request;
    request.mainFrame = mainFrame;
    request.mainClientWidth = main->width();
    request.simulationFrame = withMargins(simulation->size(), simulationMargins);
    request.mainMinimumFrame = withMargins(effectiveMinimumSize(main), mainMargins);
    request.simulationMinimumFrame =
        withMargins(effectiveMinimumSize(simulation), simulationMargins);
    request.available = areas;
    request.primary = primary;
    request.mayMoveMain = mayMoveMain && simulation->isDocked() && simulation->isVisible();
    request.previous = dockSide;
    const DockPlacement placement = placeDocked(request);
    const DockSide previous = dockSide;
    dockSide = placement.side;
    if (placement.mainFrame.size() != mainFrame.size())
        main->resize(withoutMargins(placement.mainFrame.size(), mainMargins));
    if (placement.mainFrame.topLeft() != mainFrame.topLeft())
        main->move(placement.mainFrame.topLeft());
    if (placement.simulationFrame.size() != request.simulationFrame)
        simulation->resize(withoutMargins(placement.simulationFrame.size(), simulationMargins));
    if (placement.side != DockSide::Over)
        simulation->setDockPosition(placement.simulationFrame.topLeft());
    else if (mayMoveMain || previous != DockSide::Over)
        // Once over the main window, it stays where the user moves it.
        simulation->setDockOverMain(placement.simulationFrame.topLeft());
}

void WindowDocking::watchScreens()
{
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setInterval(SettleMs);
    connect(settleTimer, &QTimer::timeout, this, [this] { place(true); });

    QWindow *handle = main->windowHandle();
    if (!handle)
        return;
    connect(handle, &QWindow::screenChanged, this, [this] { settleTimer->start(); });
    auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this, screen] {
            if (main->windowHandle() && main->windowHandle()->screen() == screen)
                settleTimer->start();
        });
    };
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
}

void WindowDocking::watchExposure(QObject *windowHandle)
{
    if (windowHandle)
        windowHandle->installEventFilter(this);
}

void WindowDocking::formLayoutChanged()
{
    // The form's minimum may have changed (a longer hint text): the window
    // follows it as it did without the scroll area. The form is laid out
    // first, so that no frame shows it scrolled in a window not yet grown.
    if (QLayout *formLayout = formArea->widget()->layout())
        formLayout->activate();
    updateMinimumSize();
}

void WindowDocking::windowExposed(QObject *windowHandle)
{
    // The first placement had to guess the window manager's frames. Once a
    // window is on the screen they are known, but the window manager's
    // answers to the first show and to the restored geometry may still be
    // arriving: place again once they have stopped.
    bool *exposed = windowHandle == main->windowHandle()         ? &mainExposed
                    : windowHandle == simulation->windowHandle() ? &simulationExposed
                                                                 : nullptr;
    if (exposed && !*exposed && static_cast<QWindow *>(windowHandle)->isExposed()) {
        *exposed = true;
        settleTimer->start();
    }
}

bool WindowDocking::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == simulation) {
        // The left-hand dock point depends on the simulation window's width.
        if (event->type() == QEvent::Resize)
            place(false);
        else if (event->type() == QEvent::Show)
            watchExposure(simulation->windowHandle());
    } else if (watched == formArea->widget()) {
        if (event->type() == QEvent::LayoutRequest)
            formLayoutChanged();
    } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
        windowExposed(watched);
    }
    return QObject::eventFilter(watched, event);
}
