/*
 * Filters the events of the table and of the menu button before the widgets handle them. In the
 * table, plain Enter becomes enterPressed() and Ctrl+Tab moves the focus out; on the button,
 * Alt+Down or a context menu event opens its menu. Other events pass through.
 */
#include "series/serieskeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

bool isPlainEnter(const QKeyEvent *key)
{
    // The keypad's Enter carries KeypadModifier, which is masked out; Shift, Ctrl or Alt still
    // disqualify the key.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

bool isLeaveTableKey(const QKeyEvent *key, bool *forward)
{
    if (!(key->modifiers() & Qt::ControlModifier) ||
        (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    *forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return true;
}

SeriesKeys::SeriesKeys(QAbstractItemView *table, QToolButton *menuButton, QObject *parent)
    : QObject(parent), table(table), menuButton(menuButton)
{
    table->installEventFilter(this);
    menuButton->installEventFilter(this);
}

void SeriesKeys::leaveTable(bool forward)
{
    QWidget *next = table;
    // The focus chain is a ring, so coming back to the table means no other control can take the
    // focus, and it stays put.
    while (true) {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (!next || next == table)
            return;
        // The table's own children, such as its viewport or an open editor, are in the chain too
        // and would keep the focus inside.
        if (table->isAncestorOf(next) || next->window() != table->window())
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())
            break;
    }
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool SeriesKeys::eventFilter(QObject *object, QEvent *event)
{
    if (object == menuButton) {
        const bool menuKey = event->type() == QEvent::ContextMenu;
        bool altDown = false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        }
        // With no menu, or an empty one, the event goes on to the button.
        if ((menuKey || altDown) && menuButton->menu() && !menuButton->menu()->isEmpty()) {
            menuButton->showMenu();
            return true;
        }
        return false;
    }
    if (object == table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        bool forward = true;
        if (isLeaveTableKey(key, &forward)) {
            leaveTable(forward);
            return true;
        }
        if (isPlainEnter(key)) {
            emit enterPressed();
            return true;
        }
    }
    return false;
}
