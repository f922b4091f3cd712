#include "dialogs/helpdialogclass.h"

// Interim: an empty modal dialog until the form exists.
HelpDialogClass::HelpDialogClass(QWidget *parent) : QDialog(parent)
{
    exec();
}
