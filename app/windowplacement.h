#ifndef KLIMORA_WINDOWPLACEMENT_H
#define KLIMORA_WINDOWPLACEMENT_H

// Where the program's windows go on the screens there are. Plain code: no
// widget headers. Every rectangle is a window frame (title bar and borders
// included) in the toolkit's device-independent pixels; `available` holds
// each screen's available area (the screen without task bars and panels)
// and `primary` the index of the primary screen in it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The screen a frame belongs to: the one whose available area it overlaps
// most, the primary one where it overlaps none; -1 when there is no screen.
int screenOfFrame(const QRect &frame, const QVector<QRect> &available, int primary);

// The frame moved, and where it is larger than the area also shrunk (never
// below `minimum`, a frame size), so that it lies wholly inside `area`. Along
// an axis where even the minimum is larger than the area, the frame starts
// at the area's edge. An invalid frame or area comes back unchanged.
QRect fitFrameInto(const QRect &frame, const QRect &area, const QSize &minimum = QSize());

// fitFrameInto the available area of the frame's screen (screenOfFrame).
QRect fitFrameToScreens(const QRect &frame, const QVector<QRect> &available, int primary,
                        const QSize &minimum = QSize());

// The original docking rule: the simulation frame's top left corner lies
// 16 pixels right of the main window's client width, measured from the main
// frame's left edge, and 16 pixels below the main frame's top edge.
constexpr int DockOffset = 16;
QPoint dockPointRight(const QRect &mainFrame, int mainClientWidth);
// Its mirror image: the simulation frame's right edge lies as far left of the
// main frame's left edge as the right-hand rule leaves between the main
// frame's right edge and the simulation frame (16 pixels less the width of
// the main window's borders); same height.
QPoint dockPointLeft(const QRect &mainFrame, int mainClientWidth, int simulationWidth);

enum class DockSide
{
    Right,
    Left,
    Over
};

struct DockRequest
{
    QRect mainFrame;
    int mainClientWidth = 0;
    QSize simulationFrame;
    // The smallest frames the two windows can take; where left empty, the
    // window keeps its size.
    QSize mainMinimumFrame;
    QSize simulationMinimumFrame;
    QVector<QRect> available;
    int primary = 0;
    // At start-up, when docking is switched on, when the simulation window is
    // shown and when the main window changed screens; not while the user
    // moves or resizes the main window.
    bool mayMoveMain = false;
    // The side the last placement took.
    DockSide previous = DockSide::Right;
};

struct DockPlacement
{
    QRect mainFrame;       // unchanged unless the main window had to move or narrow
    QRect simulationFrame; // its size changes only where it had to narrow or shorten
    DockSide side;
};

// Beside the main window on the right where the simulation frame lies wholly
// inside one screen's available area there, else on the left (the mirror
// rule). Where neither side has room and the main window may move: it moves
// as little as it must so that both fit side by side in its screen (on the
// right on a tie); where they do not fit at their sizes, the simulation
// window and then the main window are narrowed towards their minimum (and
// the simulation window shortened) until they do. Only where they cannot fit
// side by side at all is the simulation window placed over the main window,
// wholly inside that screen, on the side with more room (DockSide::Over). A
// move or resize by the user instead keeps the previous side, even partly
// off the screen, and leaves a window placed over the main window alone.
DockPlacement placeDocked(const DockRequest &request);

// The main window's smallest client size: the form's minimum size plus the
// heights of the menu bar and any status bar (`bars`), limited to the client
// size the screen leaves. Where the height is limited the form scrolls, so
// the width of its vertical scroll bar is added (and likewise the height of
// the horizontal one where the width is limited), limited in turn.
QSize mainWindowMinimum(const QSize &form, int bars, const QSize &availableClient,
                        int scrollBarWidth);

#endif
