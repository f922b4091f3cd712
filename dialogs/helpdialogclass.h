#ifndef KLIMORA_HELPDIALOGCLASS_H
#define KLIMORA_HELPDIALOGCLASS_H

#include <QDialog>

class HelpDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialogClass(QWidget *parent);
};

#endif
