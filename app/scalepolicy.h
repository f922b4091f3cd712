#ifndef KLIMORA_SCALEPOLICY_H
#define KLIMORA_SCALEPOLICY_H

// Whether the program draws at exactly the scale of 1 on an X server whose
// resolution is close to 96 dpi. The toolkit would scale by the reported
// resolution divided by 96 (1.04 at 100 dpi), which puts every size of the
// Parts a few pixels off and resamples every picture. Plain code: QtCore only.

#include <QByteArray>

// What the decision rests on, read before the application object exists.
struct ScaleInputs
{
    // The user set one of the toolkit's scaling variables (QT_SCALE_FACTOR,
    // QT_SCREEN_SCALE_FACTORS, QT_ENABLE_HIGHDPI_SCALING, QT_FONT_DPI and
    // their older or finer relatives); the program then leaves scaling alone.
    bool userSetScaling = false;
    // The toolkit will run on an X server (its xcb platform).
    bool x11 = false;
    // Xft.dpi from the X resources; 0 where it is not set.
    int xftDpi = 0;
    // The X screen's own resolution from its size in pixels and millimetres;
    // 0 where unknown.
    double screenDpi = 0;
};

// The resolution the toolkit's scale factor rests on: Xft.dpi where it is
// set, else the X screen's own; 0 where neither is known.
double reportedDpi(const ScaleInputs &inputs);

// True where the program turns the toolkit's scaling off and fixes the font
// resolution at 96 dpi: on X11, nothing set by the user, and a reported
// resolution whose factor (resolution / 96) lies between 0.9 and 1.1. Every
// other factor (1.25, 1.5, 2, ...) stays as the toolkit computes it.
bool useExactScale(const ScaleInputs &inputs);

// The factor the program must ask for itself where the toolkit takes only
// Xft.dpi and ignores the X screen's own resolution: that resolution / 96
// when Xft.dpi is not set and the factor is not taken as exactly 1; 0 where
// the toolkit's own reading already gives the factor.
double missingServerScale(const ScaleInputs &inputs, bool toolkitReadsScreenDpi);

// Xft.dpi as the toolkit reads it from the text of the RESOURCE_MANAGER
// property: the whole number after "Xft.dpi:" on a line of its own, the last
// such line winning; 0 where there is none or it is not a positive number.
int parseXftDpi(const QByteArray &resources);

// The X screen's resolution along its width, as the toolkit computes it; 0
// where the size in millimetres is unknown.
double screenDpi(int widthPixels, int widthMillimetres);

// Whether the toolkit will pick its X11 platform: as named by a "-platform"
// argument, else by QT_QPA_PLATFORM (the first of a ';'-separated list,
// without its ':' options); where nothing names one, on an X display unless
// the session is a Wayland one (there the toolkit may choose Wayland, whose
// compositor scales by whole numbers).
bool willRunOnX11(const QByteArray &platformArgument, const QByteArray &qpaPlatform,
                  const QByteArray &sessionType, const QByteArray &waylandDisplay,
                  const QByteArray &display);

// The program's one call before the application object exists: reads the
// environment and, only where the program will run on X11 and the user set
// nothing, the X server (a connection of its own, about a millisecond), and
// where useExactScale says so sets QT_ENABLE_HIGHDPI_SCALING=0 and
// QT_FONT_DPI=96 for the toolkit.
void applyScalePolicy(int argc, char **argv);

#endif
