#ifndef KLIMORA_TOOLKITCOMPAT_H
#define KLIMORA_TOOLKITCOMPAT_H

// The one place where the program tells Qt 5 and Qt 6 apart.

#include <QtGlobal>

// Screen scaling as the program wants it on both versions; only takes effect
// before the application object exists.
void prepareScreenScaling();

// Plain raster windows: the program draws nothing with OpenGL, and without
// this Qt 5 loads the GL driver for the first window (tens of milliseconds at
// start-up, more where GL is drawn in software). Before the application
// object exists.
void prepareWindowSurfaces();

class QLabel;
class QMouseEvent;
class QPixmap;
class QPoint;
class QString;

// The folder of the toolkit's own translation catalogues.
QString toolkitTranslationsPath();

// The label's picture by value; null when it shows none.
QPixmap labelPixmap(const QLabel *label);

// Where a mouse event happened, in the receiving widget's coordinates.
QPoint mousePosition(const QMouseEvent *event);

// Without Xft.dpi, Qt 5 scales by the X screen's own resolution; Qt 6 does
// not look at it.
constexpr bool toolkitReadsScreenDpi = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);

// Qt 5's save dialog adds no default suffix to a name typed into a folder
// whose name holds a dot, so the program adds it and asks about replacing;
// Qt 6's adds it and asks itself, and on "No" stays open as it does elsewhere.
constexpr bool saveDialogSuffixesDottedFolders = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0);

// Qt 5 rounds a TrueType line's ascent and descent up, Qt 6 its height to
// the nearest pixel. The windows' pixel sizes at 96 dpi are Qt 5's; under
// Qt 6 text rows, and the windows built of them, come out a little lower.
constexpr bool lineHeightsRoundedUp = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);

// QIconEngine::availableSizes is a const function in Qt 5 only.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#define ICON_ENGINE_CONST const
#else
#define ICON_ENGINE_CONST
#endif

#endif
