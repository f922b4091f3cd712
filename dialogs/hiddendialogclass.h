#ifndef KLIMORA_HIDDENDIALOGCLASS_H
#define KLIMORA_HIDDENDIALOGCLASS_H

#include "ui_hiddenDialog.h"

#include <QDialog>

// Runs modally inside its constructor; the caller deletes it afterwards.
class HiddenDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HiddenDialogClass(QWidget *parent);

private:
    Ui_hiddenDialog ui;
};

#endif
