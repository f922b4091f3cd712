/*
 * Fits the form to its texts before exec() blocks until closing.
 */
#include "dialogs/hiddendialogclass.h"

#include "dialogs/textroom.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    makeRoomForTexts(this);
    exec();
}
