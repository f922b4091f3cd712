#ifndef KLIMORA_TEXTROOM_H
#define KLIMORA_TEXTROOM_H

class QWidget;

// For a window whose widgets sit at fixed places: a text label that needs
// more room than its place, as with a larger system font, is enlarged by
// just as much; the widgets right of it or below it move along and the
// window's fixed size grows by the same amount. Where every text fits,
// nothing changes.
void makeRoomForTexts(QWidget *window);

#endif
