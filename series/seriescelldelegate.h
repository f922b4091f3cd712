#ifndef KLIMORA_SERIESCELLDELEGATE_H
#define KLIMORA_SERIESCELLDELEGATE_H

// The series table's cells: a cell the rules changed carries a small
// corner sign besides its background, and an editor takes Enter and
// Ctrl+Tab as a spreadsheet's cell does.

#include <QStyledItemDelegate>

class SeriesCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

signals:
    // The editor's text was committed with Enter and the editor closed.
    void enterCommitted();
    // Committed and closed with Ctrl+Tab (`forward`) or Ctrl+Shift+Tab.
    void leaveWanted(bool forward);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

#endif
