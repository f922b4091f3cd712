#ifndef KLIMORA_X11RESOLUTION_H
#define KLIMORA_X11RESOLUTION_H

// The one place that talks to the X server itself, before the toolkit does.

#include <QByteArray>

struct X11Resolution
{
    bool connected = false;
    // The RESOURCE_MANAGER property of the screen's root window (xrdb's text).
    QByteArray resources;
    int widthPixels = 0;
    int widthMillimetres = 0;
};

// Opens a connection of its own to `display` (empty: $DISPLAY), reads the
// screen's size and the X resources, and closes it again. Without an X
// server, or built without xcb, it answers `connected` false.
X11Resolution readX11Resolution(const QByteArray &display);

#endif
