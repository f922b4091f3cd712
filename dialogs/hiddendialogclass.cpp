#include "dialogs/hiddendialogclass.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    exec();
}
