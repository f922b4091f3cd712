/*
 * Paints a corner sign over cells the model marks as corrected, and turns Enter and Ctrl+Tab in a
 * cell editor into commit, close and a signal that lets the window move on.
 */
#include "series/seriescelldelegate.h"

#include "series/serieskeys.h"
#include "series/seriesmodel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

void SeriesCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(SeriesModel::CorrectedRole).toBool())
        return;
    // A shape, not only a colour: a triangle in the upper right corner.
    const QRect cell = option.rect;
    // A third of the cell's height, at least 5 pixels: 30 gives 10, 12 gives 5.
    const int side = qMax(5, cell.height() / 3);
    QPainterPath corner;
    corner.moveTo(cell.right() - side, cell.top());
    // QRect::right() is the last pixel inside the cell, so one more reaches its outer edge.
    corner.lineTo(cell.right() + 1, cell.top());
    corner.lineTo(cell.right() + 1, cell.top() + side + 1);
    corner.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(corner, QColor(90, 20, 40));
    painter->restore();
}

bool SeriesCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        bool forward = true;
        if (isPlainEnter(key)) {
            emit commitData(editor);
            // NoHint keeps the view from opening another editor itself. The signal comes last,
            // when the text is already committed.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit enterCommitted();
            return true;
        }
        if (isLeaveTableKey(key, &forward)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit leaveWanted(forward);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
