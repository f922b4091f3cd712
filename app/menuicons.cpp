/*
 * Pairs each listed menu action with the resource path of its picture and gives it a lazyIcon for
 * that path in one loop.
 */
#include "app/menuicons.h"

#include "app/lazyicon.h"
#include "ui_MainDialog.h"

void setMenuIcons(Ui_MainDialog &ui)
{
    // The action pointers are copied here, so setupUi must already have created them.
    const struct
    {
        QAction *action;
        const char *picture;
    } table[] = {
        {ui.actionLoad, ":/res/resources/open.png"},
        {ui.actionSave, ":/res/resources/save.png"},
        {ui.actionSaveAs, ":/res/resources/saveas.png"},
        {ui.actionPrint, ":/res/resources/print.png"},
        {ui.actionExportPDF, ":/res/resources/exportpdf.png"},
        {ui.actionExport, ":/res/resources/export.png"},
        {ui.actionExit, ":/res/resources/exit.png"},
        {ui.actionHelp, ":/res/resources/help.png"},
        {ui.actionAbout, ":/res/resources/about.png"},
    };
    for (const auto &row : table)
        row.action->setIcon(lazyIcon(QString::fromLatin1(row.picture)));
}
