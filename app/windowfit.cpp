/*
 * Finds the screen area a frame overlaps most and corrects the frame axis by axis, but only when
 * it is larger than that area or overlaps none. A frame hanging partly off its screen otherwise
 * stays put.
 */
#include "app/windowfit.h"

#include <QtGlobal>

namespace {

// 64 bits: a stored geometry may hold any coordinates, and their spans must
// not overflow.
qint64 overlap(qint64 lo, qint64 hi, qint64 areaLo, qint64 areaHi)
{
    // Both ends are inclusive, hence the + 1: 0..99 against 90..199 gives 10. A gap counts as 0.
    return qMax<qint64>(0, qMin(hi, areaHi) - qMax(lo, areaLo) + 1);
}

qint64 overlapArea(const QRect &a, const QRect &b)
{
    return overlap(a.left(), a.right(), b.left(), b.right()) *
           overlap(a.top(), a.bottom(), b.top(), b.bottom());
}

// Start and length along one axis, inside [areaLo, areaLo + areaLength).
void fitAxis(qint64 lo, qint64 length, qint64 areaLo, qint64 areaLength, int *start, int *size)
{
    // Cutting the length first keeps the upper bound below from falling under areaLo.
    const qint64 fitted = qMin(length, areaLength);
    *size = int(fitted);
    *start = int(qBound(areaLo, lo, areaLo + areaLength - fitted));
}

} // namespace

QRect fitFrameToScreens(const QRect &frame, const QVector<QRect> &available, int primary)
{
    if (!frame.isValid() || available.isEmpty())
        return frame;

    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < available.size(); ++i) {
        const qint64 area = overlapArea(frame, available.at(i));
        // On a tie the earlier screen wins.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    const qint64 width = qint64(frame.right()) - frame.left() + 1;
    const qint64 height = qint64(frame.bottom()) - frame.top() + 1;
    const QRect area = available.at(best >= 0 ? best : qBound(0, primary, available.size() - 1));
    if (best >= 0 && width <= area.width() && height <= area.height())
        return frame;

    // In a 1920 x 1080 area at (0, 0), a 2500 x 500 frame at (100, 900) becomes 1920 x 500 at (0,
    // 580).
    int x, y, w, h;
    fitAxis(frame.left(), width, area.left(), area.width(), &x, &w);
    fitAxis(frame.top(), height, area.top(), area.height(), &y, &h);
    return QRect(x, y, w, h);
}
