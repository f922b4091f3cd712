/*
 * Asks the X server over a short-lived xcb connection for one screen's width and its root window's
 * resource text. The result starts out empty and is filled step by step, so a failure part way
 * returns what was read until then.
 */
#include "app/x11resolution.h"

#ifdef KLIMORA_HAVE_XCB

#include <xcb/xcb.h>

#include <cstdlib>

X11Resolution readX11Resolution(const QByteArray &display)
{
    X11Resolution result;
    int screenNumber = 0;
    xcb_connection_t *connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the failed one must be
    // disconnected too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return result;
    }
    result.connected = true;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A display named ":0.1" gives screenNumber 1 and so one step; rem stops the walk at the last
    // screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem > 0) {
        const xcb_screen_t *screen = screens.data;
        result.widthPixels = screen->width_in_pixels;
        result.widthMillimetres = screen->width_in_millimeters;

        // Read in pieces, as the toolkit does; a desktop's resources are a
        // few kilobytes.
        quint32 offset = 0;
        for (;;) {
            // Offset and length count 4-byte units: 8192 asks for up to 32768 bytes, so a
            // 40000-byte property takes a second request at offset 8192.
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, offset / 4, 8192);
            xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
            if (!reply)
                break;
            const int length = xcb_get_property_value_length(reply);
            // An empty piece ends the loop, as offset would no longer advance.
            const bool more = reply->format == 8 && reply->type == XCB_ATOM_STRING &&
                              reply->bytes_after != 0 && length > 0;
            if (reply->format == 8 && reply->type == XCB_ATOM_STRING)
                result.resources.append(static_cast<const char *>(xcb_get_property_value(reply)),
                                        length);
            offset += quint32(length);
            std::free(reply);
            if (!more)
                break;
        }
    }
    xcb_disconnect(connection);
    return result;
}

#else

X11Resolution readX11Resolution(const QByteArray &)
{
    return X11Resolution();
}

#endif
