#ifndef KLIMORA_MENUICONS_H
#define KLIMORA_MENUICONS_H

class Ui_MainDialog;

// Gives the main form's menu actions their icons, decoded only when a menu
// first shows them: none is visible before a menu opens. After setupUi.
void setMenuIcons(Ui_MainDialog &ui);

#endif
