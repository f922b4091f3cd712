#include "app/screenfit.h"

#include "app/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

const char *const PlacesItself = "klimoraPlacesItself";

QMargins ownFrameMargins(const QWidget *window)
{
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

QVector<QRect> availableAreas(int *primary)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QVector<QRect> areas;
    areas.reserve(screens.size());
    for (const QScreen *screen : screens) {
        QRect area = screen->availableGeometry();
        // At a fractional scale the toolkit rounds each edge and margin to
        // whole device pixels, which can put a frame that ends exactly at the
        // area's edge one device pixel beyond it.
        const qreal ratio = screen->devicePixelRatio();
        if (!qFuzzyCompare(ratio, qreal(qRound(ratio))))
            area.adjust(0, 0, -1, -1);
        areas.append(area);
    }
    if (primary)
        *primary = qMax(0, screens.indexOf(QGuiApplication::primaryScreen()));
    return areas;
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QMargins own = ownFrameMargins(window);
    if (!own.isNull() || !window || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    // Not framed yet: the window manager will most likely frame it as it
    // framed the others.
    if (const QWidget *parent = window->parentWidget()) {
        const QMargins parents = ownFrameMargins(parent->window());
        if (!parents.isNull())
            return parents;
    }
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == window || !other->isVisible() ||
            other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins margins = ownFrameMargins(other);
        if (!margins.isNull())
            return margins;
    }
    return own;
}

QSize withMargins(const QSize &size, const QMargins &margins)
{
    return QSize(size.width() + margins.left() + margins.right(),
                 size.height() + margins.top() + margins.bottom());
}

QSize withoutMargins(const QSize &size, const QMargins &margins)
{
    return QSize(size.width() - margins.left() - margins.right(),
                 size.height() - margins.top() - margins.bottom());
}

QRect frameOf(const QWidget *window)
{
    return QRect(window->pos(), withMargins(window->size(), frameMarginsOf(window)));
}

QSize effectiveMinimumSize(const QWidget *window)
{
    return window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(QSize(0, 0));
}

void fitToScreen(QWidget *window)
{
    int primary = 0;
    const QVector<QRect> areas = availableAreas(&primary);
    // Maximized or full screen, the toolkit has already given the window its
    // stored normal size, which no window manager may ever shrink; so fit
    // that one and maximize again.
    const Qt::WindowStates states = window->windowState();
    const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (states & enlarged) {
        const QRect fitted = fitFrameToScreens(window->normalGeometry(), areas, primary,
                                               effectiveMinimumSize(window));
        window->setWindowState(states & ~enlarged);
        window->setGeometry(fitted);
        window->setWindowState(states);
        return;
    }
    const QMargins margins = frameMarginsOf(window);
    const QSize minimum = effectiveMinimumSize(window);
    // A layout that has not run yet may still grow the window to its minimum.
    const QRect frame(window->pos(), withMargins(window->size().expandedTo(minimum), margins));
    const QRect fitted = fitFrameToScreens(frame, areas, primary, withMargins(minimum, margins));
    if (fitted.size() != frame.size() || window->size() != withoutMargins(frame.size(), margins))
        window->resize(withoutMargins(fitted.size(), margins));
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

WindowFitter::WindowFitter(QObject *parent) : QObject(parent) {}

void WindowFitter::exempt(QWidget *window)
{
    window->setProperty(PlacesItself, true);
}

bool WindowFitter::eventFilter(QObject *watched, QEvent *event)
{
    // A window's own show event comes after the toolkit's dialogs have sized
    // and centred themselves (in their widget's show event) and before the
    // window is mapped, so the fitted place is the first one on the screen.
    if (event->type() != QEvent::Show || !watched->isWindowType())
        return false;
    auto *handle = static_cast<QWindow *>(watched);
    const Qt::WindowType type = handle->type();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowHandle() != handle)
            continue;
        if (!window->property(PlacesItself).toBool())
            fitToScreen(window);
        break;
    }
    return false;
}
