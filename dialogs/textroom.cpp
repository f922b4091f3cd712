/*
 * Grows labels in a fixed layout to their size hints and pushes their neighbours aside. Labels are
 * handled one after another, each reading its geometry afresh, so shifts made for earlier labels
 * are already included.
 */
#include "dialogs/textroom.h"

#include <QLabel>
#include <QWidget>

namespace {

// The forms let neighbours touch or overlap a label's edge by a pixel or two;
// those still count as lying beside it.
constexpr int Touching = 4;

} // namespace

void makeRoomForTexts(QWidget *window)
{
    const QList<QWidget *> widgets =
        window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QSize size = window->size();
    for (QWidget *widget : widgets) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label || label->text().isEmpty())
            continue;
        const QRect place = label->geometry();
        const QSize needed = label->sizeHint();
        const int dx = qMax(0, needed.width() - place.width());
        const int dy = qMax(0, needed.height() - place.height());
        if (dx == 0 && dy == 0)
            continue;
        for (QWidget *other : widgets) {
            if (other == label)
                continue;
            // A label at x 10, 100 wide and needing 120, gives dx 20: widgets from x 106 on (10 +
            // 100 - 4) move 20 to the right.
            const int moveX = other->x() >= place.x() + place.width() - Touching ? dx : 0;
            const int moveY = other->y() >= place.y() + place.height() - Touching ? dy : 0;
            other->move(other->pos() + QPoint(moveX, moveY));
        }
        label->resize(place.size() + QSize(dx, dy));
        size += QSize(dx, dy);
    }
    if (size != window->size())
        window->setFixedSize(size);
}
