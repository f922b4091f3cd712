#include "dialogs/aboutdialogclass.h"

// Interim: an empty modal dialog until the form exists.
AboutDialogClass::AboutDialogClass(QWidget *parent) : QDialog(parent)
{
    exec();
}
