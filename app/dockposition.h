#ifndef KLIMORA_DOCKPOSITION_H
#define KLIMORA_DOCKPOSITION_H

#include <QPoint>

// Where the docked simulation window sits: beside the main window's client
// area, measured from the main window's frame position.
inline QPoint dockPoint(const QPoint &framePosition, int clientWidth)
{
    return QPoint(framePosition.x() + clientWidth + 16, framePosition.y() + 16);
}

#endif
