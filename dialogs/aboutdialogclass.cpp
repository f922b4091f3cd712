/*
 * Runs the About dialog to its end inside the constructor, so every connection has to stand before
 * exec(). Clicks on the four hidden buttons pass through thin slots into screwClicked(), which
 * keeps the progress in hiddenStep and leaves the decision to nextSecretStep(). The licence window
 * is built on the first request and reused after that.
 */
#include "dialogs/aboutdialogclass.h"

#include "dialogs/hiddendialogclass.h"
#include "dialogs/licencetext.h"
#include "dialogs/textroom.h"

#include <QMainWindow>

AboutDialogClass::AboutDialogClass(QWidget *parent)
    : QDialog(parent), licence(nullptr), hiddenStep(0)
{
    // The form connects OK's pressed() to close().
    ui.setupUi(this);
    makeRoomForTexts(this);

    connect(ui.hiddenButtonA, SIGNAL(clicked()), this, SLOT(s_hiddenA()));
    connect(ui.hiddenButtonB, SIGNAL(clicked()), this, SLOT(s_hiddenB()));
    connect(ui.hiddenButtonC, SIGNAL(clicked()), this, SLOT(s_hiddenC()));
    connect(ui.hiddenButtonD, SIGNAL(clicked()), this, SLOT(s_hiddenD()));
    connect(ui.buttonLicence, SIGNAL(clicked()), this, SLOT(s_licence()));

    exec();
}

AboutDialogClass::~AboutDialogClass()
{
    if (licence)
        licence->deleteLater();
}

void AboutDialogClass::s_licence()
{
    if (licence) {
        // An open window is left alone: not raised, not activated, not reloaded.
        if (licence->isHidden())
            licence->show();
        else if (licence->isMinimized())
            licence->showNormal();
        return;
    }

    // Although it has a parent, a QMainWindow opens as a window of its own.
    licence = new QMainWindow(this);
    licenceUi.setupUi(licence);
    licenceUi.textBrowser->setHtml(readLicenceText(QStringLiteral(":/res/resources/license.html")));
    licence->show();
}

void AboutDialogClass::s_hiddenA()
{
    screwClicked(Screw::A);
}

void AboutDialogClass::s_hiddenB()
{
    screwClicked(Screw::B);
}

void AboutDialogClass::s_hiddenC()
{
    screwClicked(Screw::C);
}

void AboutDialogClass::s_hiddenD()
{
    screwClicked(Screw::D);
}

void AboutDialogClass::screwClicked(Screw screw)
{
    const SecretStep next = nextSecretStep(hiddenStep, screw);
    // From 0, the clicks A, B, C give 1, 2, 3 and D then opens; the step stays 3, so another D
    // opens it again.
    hiddenStep = next.step;
    if (next.openHidden) {
        // Shows itself modally over this dialog and returns once closed.
        auto *hidden = new HiddenDialogClass(this);
        delete hidden;
    }
}
