#ifndef KLIMORA_SCREENFIT_H
#define KLIMORA_SCREENFIT_H

// The windows' side of windowplacement.h: the screens' available areas, the
// frames of the program's windows, and the one filter that keeps every
// window the program shows inside the available area of its screen.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

// Each screen's available area (without task bars and panels), in the
// toolkit's device-independent pixels; `primary` receives the index of the
// primary screen.
QVector<QRect> availableAreas(int *primary);

// The borders and title bar the window manager puts around `window`. Until it
// has framed the window, those of the window's parent or of another framed
// window of the program, as the toolkit's dialogs estimate them; none where
// there is no window manager.
QMargins frameMarginsOf(const QWidget *window);

QSize withMargins(const QSize &size, const QMargins &margins);
QSize withoutMargins(const QSize &size, const QMargins &margins);

// The frame `window` takes at its current position and size.
QRect frameOf(const QWidget *window);

// The smallest size the window can take: its own minimum or its layout's.
QSize effectiveMinimumSize(const QWidget *window);

// Moves `window`, and where it is larger than the available area of its
// screen also shrinks it (never below its minimum), so that its frame lies
// wholly inside that area. Maximised and full-screen windows stay as they are.
void fitToScreen(QWidget *window);

// Installed on the application by the main window: fits every top-level
// window the program shows (dialogs, message boxes, print previews, file
// dialogs, the licence window, the advice map) each time it is shown, after
// the toolkit has sized and placed it and before it appears on the screen.
// The main and simulation windows place themselves and are exempt.
class WindowFitter : public QObject
{
public:
    explicit WindowFitter(QObject *parent);
    static void exempt(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
