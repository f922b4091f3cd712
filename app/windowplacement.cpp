#include "app/windowplacement.h"

#include <QtGlobal>

namespace {

// 64 bits: a stored geometry may hold any coordinates, and their spans must
// not overflow.
qint64 overlap(qint64 lo, qint64 hi, qint64 areaLo, qint64 areaHi)
{
    return qMax<qint64>(0, qMin(hi, areaHi) - qMax(lo, areaLo) + 1);
}

qint64 overlapArea(const QRect &a, const QRect &b)
{
    return overlap(a.left(), a.right(), b.left(), b.right()) *
           overlap(a.top(), a.bottom(), b.top(), b.bottom());
}

// Start and length along one axis, inside [areaLo, areaLo + areaLength):
// shrunk to the area but not below `least`, then moved in; where even
// `least` is longer than the area, it starts at the area's start.
void fitAxis(qint64 lo, qint64 length, qint64 least, qint64 areaLo, qint64 areaLength, int *start,
             int *size)
{
    const qint64 fitted = qMax(qMin(length, areaLength), qMin(least, length));
    *size = int(fitted);
    *start = int(fitted > areaLength ? areaLo : qBound(areaLo, lo, areaLo + areaLength - fitted));
}

bool insideSomeArea(const QRect &frame, const QVector<QRect> &available)
{
    for (const QRect &area : available) {
        if (area.contains(frame))
            return true;
    }
    return false;
}

// Where the main frame's left edge goes so that the box around the main
// frame and the simulation frame (`box`, relative to the main frame's
// position) lies in `area`; false when the box is larger than the area.
bool moveBoxInto(const QRect &box, const QRect &area, const QPoint &mainPos, QPoint *moved)
{
    if (box.width() > area.width() || box.height() > area.height())
        return false;
    const int x = qBound(area.left(), mainPos.x() + box.left(), area.right() + 1 - box.width());
    const int y = qBound(area.top(), mainPos.y() + box.top(), area.bottom() + 1 - box.height());
    *moved = QPoint(x - box.left(), y - box.top());
    return true;
}

} // namespace

int screenOfFrame(const QRect &frame, const QVector<QRect> &available, int primary)
{
    if (available.isEmpty())
        return -1;
    int best = -1;
    qint64 bestArea = 0;
    if (frame.isValid()) {
        for (int i = 0; i < available.size(); ++i) {
            const qint64 area = overlapArea(frame, available.at(i));
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
    }
    return best >= 0 ? best : qBound(0, primary, available.size() - 1);
}

QRect fitFrameInto(const QRect &frame, const QRect &area, const QSize &minimum)
{
    if (!frame.isValid() || !area.isValid())
        return frame;
    const qint64 width = qint64(frame.right()) - frame.left() + 1;
    const qint64 height = qint64(frame.bottom()) - frame.top() + 1;
    int x, y, w, h;
    fitAxis(frame.left(), width, qMax(0, minimum.width()), area.left(), area.width(), &x, &w);
    fitAxis(frame.top(), height, qMax(0, minimum.height()), area.top(), area.height(), &y, &h);
    return QRect(x, y, w, h);
}

QRect fitFrameToScreens(const QRect &frame, const QVector<QRect> &available, int primary,
                        const QSize &minimum)
{
    const int screen = screenOfFrame(frame, available, primary);
    if (screen < 0)
        return frame;
    return fitFrameInto(frame, available.at(screen), minimum);
}

QPoint dockPointRight(const QRect &mainFrame, int mainClientWidth)
{
    return QPoint(mainFrame.x() + mainClientWidth + DockOffset, mainFrame.y() + DockOffset);
}

QPoint dockPointLeft(const QRect &mainFrame, int mainClientWidth, int simulationWidth)
{
    // The right-hand rule leaves DockOffset less the borders between the frames.
    const int gap = DockOffset - (mainFrame.width() - mainClientWidth);
    return QPoint(mainFrame.x() - gap - simulationWidth, mainFrame.y() + DockOffset);
}

DockPlacement placeDocked(const DockRequest &request)
{
    const QRect &main = request.mainFrame;
    const QSize &sim = request.simulationFrame;
    // The main window's borders: a narrowed main frame keeps them.
    const int borders = main.width() - request.mainClientWidth;
    auto beside = [borders](const QRect &mainFrame, const QSize &simFrame, DockSide side) {
        const int client = mainFrame.width() - borders;
        return QRect(side == DockSide::Left ? dockPointLeft(mainFrame, client, simFrame.width())
                                            : dockPointRight(mainFrame, client),
                     simFrame);
    };

    for (const DockSide side : {DockSide::Right, DockSide::Left}) {
        const QRect frame = beside(main, sim, side);
        if (insideSomeArea(frame, request.available))
            return {main, frame, side};
    }
    if (!request.mayMoveMain && request.previous != DockSide::Over)
        return {main, beside(main, sim, request.previous), request.previous};

    const int screen = screenOfFrame(main, request.available, request.primary);
    const QRect area = screen >= 0 ? request.available.at(screen) : main;
    if (request.mayMoveMain) {
        // The least move that brings the box around both frames into the area.
        auto moveFor = [&](const QRect &mainFrame, const QSize &simFrame, DockSide side,
                           QPoint *moved) {
            const QRect box =
                QRect(QPoint(0, 0), mainFrame.size())
                    .united(beside(mainFrame, simFrame, side).translated(-mainFrame.topLeft()));
            return moveBoxInto(box, area, mainFrame.topLeft(), moved);
        };
        QPoint toRight, toLeft;
        const bool rightFits = moveFor(main, sim, DockSide::Right, &toRight);
        const bool leftFits = moveFor(main, sim, DockSide::Left, &toLeft);
        const int rightDistance = (toRight - main.topLeft()).manhattanLength();
        const int leftDistance = (toLeft - main.topLeft()).manhattanLength();
        if (rightFits || leftFits) {
            const DockSide side = rightFits && (!leftFits || rightDistance <= leftDistance)
                                      ? DockSide::Right
                                      : DockSide::Left;
            const QRect moved(side == DockSide::Right ? toRight : toLeft, main.size());
            return {moved, beside(moved, sim, side), side};
        }

        // Narrower: the simulation window first, the form keeps its width
        // longer; the simulation window also no higher than the area allows.
        const QSize mainLeast = request.mainMinimumFrame.isValid()
                                    ? request.mainMinimumFrame.boundedTo(main.size())
                                    : main.size();
        const QSize simLeast = request.simulationMinimumFrame.isValid()
                                   ? request.simulationMinimumFrame.boundedTo(sim)
                                   : sim;
        int excess = request.mainClientWidth + DockOffset + sim.width() - area.width();
        const int simCut = qBound(0, excess, sim.width() - simLeast.width());
        excess -= simCut;
        const int mainCut = qBound(0, excess, main.width() - mainLeast.width());
        const QSize narrowSim(
            sim.width() - simCut,
            qMax(simLeast.height(), qMin(sim.height(), area.height() - DockOffset)));
        const QRect narrowMain(main.topLeft(), QSize(main.width() - mainCut, main.height()));
        QPoint moved;
        if (moveFor(narrowMain, narrowSim, DockSide::Right, &moved)) {
            const QRect placed(moved, narrowMain.size());
            return {placed, beside(placed, narrowSim, DockSide::Right), DockSide::Right};
        }
    }

    // Over the main window, covering as little of it as the screen allows.
    const int roomRight = area.right() - main.right();
    const int roomLeft = main.left() - area.left();
    const int x = roomRight >= roomLeft ? area.right() + 1 - sim.width() : area.left();
    return {main, fitFrameInto(QRect(QPoint(x, main.y() + DockOffset), sim), area, sim),
            DockSide::Over};
}

QSize mainWindowMinimum(const QSize &form, int bars, const QSize &availableClient,
                        int scrollBarWidth)
{
    QSize need(form.width(), form.height() + bars);
    const bool tooHigh = need.height() > availableClient.height();
    const bool tooWide = need.width() > availableClient.width();
    if (tooHigh)
        need.rwidth() += scrollBarWidth;
    if (tooWide)
        need.rheight() += scrollBarWidth;
    // The room for one scroll bar can make the other one needed too.
    if (!tooHigh && need.height() > availableClient.height())
        need.rwidth() += scrollBarWidth;
    if (!tooWide && need.width() > availableClient.width())
        need.rheight() += scrollBarWidth;
    return need.boundedTo(availableClient).expandedTo(QSize(0, 0));
}
