#include "dialogs/helpdialogclass.h"

HelpDialogClass::HelpDialogClass(QWidget *parent) : QDialog(parent)
{
    // The form connects OK's pressed() to close().
    ui.setupUi(this);
    exec();
}
