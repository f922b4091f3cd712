#ifndef KLIMORA_WINDOWFIT_H
#define KLIMORA_WINDOWFIT_H

// Keeps a restored window on the screens there are now. Plain code: no
// widget headers.

#include <QRect>
#include <QVector>

// The frame geometry a window should take so it fits the available area of
// the screen it is mostly on: a window larger than that area shrinks to it;
// one entirely outside every area moves onto the primary screen's. A frame
// that already fits comes back unchanged, as does an empty or invalid one.
QRect fitFrameToScreens(const QRect &frame, const QVector<QRect> &available, int primary);

#endif
