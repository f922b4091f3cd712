#ifndef KLIMORA_SERIESKEYS_H
#define KLIMORA_SERIESKEYS_H

// The series window's keys beyond the widgets' own: Enter and Ctrl+Tab in
// the table as in a spreadsheet, and the preset menu of "Zeile hinzufügen"
// opened with Alt+Down or the menu key.

#include <QObject>

class QAbstractItemView;
class QKeyEvent;
class QToolButton;
class QWidget;

// Enter or Return alone (on the keypad too): a spreadsheet's "done, next row".
bool isPlainEnter(const QKeyEvent *key);
// Ctrl+Tab or Ctrl+Shift+Tab, which leave the table; `forward` for Ctrl+Tab.
bool isLeaveTableKey(const QKeyEvent *key, bool *forward);

class SeriesKeys : public QObject
{
    Q_OBJECT

public:
    SeriesKeys(QAbstractItemView *table, QToolButton *menuButton, QObject *parent);

    // The focus to the next (`forward`) or previous control after the
    // table, as Tab would move it from a control that is not a table.
    void leaveTable(bool forward);

signals:
    // Enter on a cell whose editor is not open.
    void enterPressed();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QAbstractItemView *table;
    QToolButton *menuButton;
};

#endif
