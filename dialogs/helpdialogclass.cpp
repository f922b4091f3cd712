#include "dialogs/helpdialogclass.h"

#include "dialogs/textroom.h"

HelpDialogClass::HelpDialogClass(QWidget *parent) : QDialog(parent)
{
    // The form connects OK's pressed() to close().
    ui.setupUi(this);
    makeRoomForTexts(this);
    exec();
}
