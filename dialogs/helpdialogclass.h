#ifndef KLIMORA_HELPDIALOGCLASS_H
#define KLIMORA_HELPDIALOGCLASS_H

#include "ui_helpDialog.h"

#include <QDialog>

// Runs modally inside its constructor; the caller deletes it afterwards.
class HelpDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialogClass(QWidget *parent);

private:
    Ui_helpDialog ui;
};

#endif
