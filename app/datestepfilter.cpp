/*
 * Bridges the gap between a date editor's minimum and its first real day. The filter sees the
 * editor's events first, turns a key, wheel turn or arrow click into a step of -1, 0 or 1, and
 * jumps across the gap when the step points that way. Everything else goes on to the editor
 * unchanged.
 */
#include "app/datestepfilter.h"

#include "app/toolkitcompat.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

DateStepFilter::DateStepFilter(QDateEdit *editor, const QDate &firstDay)
    : QObject(editor), editor(editor), firstDay(firstDay)
{
    editor->installEventFilter(this);
}

bool DateStepFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor || editor->isReadOnly())
        return false;
    const bool atFirstDay = editor->date() == firstDay;
    // Away from both ends of the gap the editor's own stepping is enough.
    if (!atFirstDay && editor->date() != editor->minimumDate())
        return false;
    int step = 0;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        step = key == Qt::Key_Down || key == Qt::Key_PageDown ? -1
               : key == Qt::Key_Up || key == Qt::Key_PageUp   ? 1
                                                              : 0;
        break;
    }
    case QEvent::Wheel: {
        const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
        step = turn < 0 ? -1 : turn > 0 ? 1 : 0;
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The arrows are not widgets of their own; the style finds them from the same options the
        // editor is drawn with.
        QStyleOptionSpinBox option;
        option.initFrom(editor);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = editor->buttonSymbols();
        option.frame = editor->hasFrame();
        const QPoint where = mousePosition(mouse);
        const QStyle::SubControl hit =
            editor->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, where, editor);
        if (mouse->button() == Qt::LeftButton)
            step = hit == QStyle::SC_SpinBoxDown ? -1 : hit == QStyle::SC_SpinBoxUp ? 1 : 0;
        break;
    }
    default:
        break;
    }
    // On the first day only -1 passes, on the minimum only 1.
    if (atFirstDay ? step >= 0 : step <= 0)
        return false;
    editor->setDate(atFirstDay ? editor->minimumDate() : firstDay);
    // Swallows the event, so the editor does not step again from the new date.
    return true;
}
