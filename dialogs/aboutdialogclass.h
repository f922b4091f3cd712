#ifndef KLIMORA_ABOUTDIALOGCLASS_H
#define KLIMORA_ABOUTDIALOGCLASS_H

#include "dialogs/secretorder.h"
#include "ui_aboutDialog.h"
#include "ui_licenceWindow.h"

#include <QDialog>

class QMainWindow;

// Runs modally inside its constructor; the caller deletes it afterwards,
// together with the licence window it may have opened.
class AboutDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialogClass(QWidget *parent);
    ~AboutDialogClass() override;

public slots:
    void s_licence();
    void s_hiddenA();
    void s_hiddenB();
    void s_hiddenC();
    void s_hiddenD();

private:
    void screwClicked(Screw screw);

    QMainWindow *licence;
    Ui_aboutDialog ui;
    Ui_licenceWindow licenceUi;
    int hiddenStep;
};

#endif
