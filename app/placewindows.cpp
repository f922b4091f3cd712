#include "app/mainwindow.h"
#include "app/screenfit.h"
#include "simulation/simulationclass.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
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

void MainWindow::updateMinimumSize()
{
    const QSize form = scrollArea->widget()->minimumSizeHint();
    // The bars as the window's layout counts them: the menu bar and a status
    // bar where one was added.
    const int bars =
        layout() ? qMax(0, layout()->totalMinimumSize().height() - scrollArea->minimumHeight()) : 0;

    int primary = 0;
    const QVector<QRect> areas = availableAreas(&primary);
    QSize minimum(form.width(), form.height() + bars);
    if (!areas.isEmpty()) {
        const QMargins margins = frameMarginsOf(this);
        const QRect frame(pos(), withMargins(size(), margins));
        const QSize availableClient =
            withoutMargins(areas.at(screenOfFrame(frame, areas, primary)).size(), margins);
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                   scrollArea->verticalScrollBar());
        minimum = mainWindowMinimum(form, bars, availableClient, scrollBar);
    }
    // On the scroll area, not the window: the window's layout adds the bars
    // to it, also a status bar that arrives later.
    const QSize scrollMinimum(minimum.width(), qMax(0, minimum.height() - bars));
    if (scrollMinimum == scrollArea->minimumSize())
        return;
    scrollArea->setMinimumSize(scrollMinimum);
    // Now, not at the next layout pass: a resize right after this must not
    // be held to the former minimum.
    if (layout())
        layout()->activate();
}

void MainWindow::fitMainWindow()
{
    if (isMaximized() || isFullScreen())
        return;
    updateMinimumSize();
    fitToScreen(this);
}

void MainWindow::placeWindows(bool mayMoveMain)
{
    if (settleTimer && mayMoveMain)
        settleTimer->stop();
    int primary = 0;
    const QVector<QRect> areas = availableAreas(&primary);
    if (mayMoveMain)
        fitMainWindow();
    const QMargins mainMargins = frameMarginsOf(this);
    const QRect mainFrame(pos(), withMargins(size(), mainMargins));
    if (areas.isEmpty()) {
        simulation->setDockPosition(dockPointRight(mainFrame, width()));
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
    request.mainClientWidth = width();
    request.simulationFrame = withMargins(simulation->size(), simulationMargins);
    request.mainMinimumFrame = withMargins(effectiveMinimumSize(this), mainMargins);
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
        resize(withoutMargins(placement.mainFrame.size(), mainMargins));
    if (placement.mainFrame.topLeft() != mainFrame.topLeft())
        move(placement.mainFrame.topLeft());
    if (placement.simulationFrame.size() != request.simulationFrame)
        simulation->resize(withoutMargins(placement.simulationFrame.size(), simulationMargins));
    if (placement.side != DockSide::Over)
        simulation->setDockPosition(placement.simulationFrame.topLeft());
    else if (mayMoveMain || previous != DockSide::Over)
        // Once over the main window, it stays where the user moves it.
        simulation->setDockOverMain(placement.simulationFrame.topLeft());
}

void MainWindow::watchScreens()
{
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setInterval(SettleMs);
    connect(settleTimer, &QTimer::timeout, this, [this] { placeWindows(true); });

    QWindow *handle = windowHandle();
    if (!handle)
        return;
    handle->installEventFilter(this);
    connect(handle, &QWindow::screenChanged, this, [this] { settleTimer->start(); });
    auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this, screen] {
            if (windowHandle() && windowHandle()->screen() == screen)
                settleTimer->start();
        });
    };
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
}

void MainWindow::windowSettling()
{
    if (settleTimer && settleTimer->isActive())
        settleTimer->start();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == simulation) {
        // The left-hand dock point depends on the simulation window's width.
        if (event->type() == QEvent::Resize && windowReady)
            placeWindows(false);
        else if (event->type() == QEvent::Show && simulation->windowHandle())
            simulation->windowHandle()->installEventFilter(this);
    } else if (watched == scrollArea->widget() && event->type() == QEvent::LayoutRequest) {
        // The form's minimum may have changed (a longer hint text): the window
        // follows it as it did without the scroll area. The form is laid out
        // first, so that no frame shows it scrolled in a window not yet grown.
        if (windowReady) {
            if (QLayout *formLayout = scrollArea->widget()->layout())
                formLayout->activate();
            updateMinimumSize();
        }
    } else if (event->type() == QEvent::Expose && watched->isWindowType() && settleTimer) {
        // The first placement had to guess the window manager's frames. Once
        // a window is on the screen they are known, but the window manager's
        // answers to the first show and to the restored geometry may still
        // be arriving: place again once they have stopped.
        bool *exposed = watched == windowHandle()               ? &mainExposed
                        : watched == simulation->windowHandle() ? &simulationExposed
                                                                : nullptr;
        if (exposed && !*exposed && static_cast<QWindow *>(watched)->isExposed()) {
            *exposed = true;
            settleTimer->start();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
