/*
 * Turns the FormRules constants into range lookups, clamping, partner pushes and display text.
 * limitRange() is the shared source: fitToLimit() takes its step grid and limitText() its decimal
 * count from there. For a coupled pair, a caller gets the partner from coupledLimit(), then lets
 * isMinimum() choose between pushAbove() and pushBelow(). No state is kept here.
 */
#include "params/formlimits.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>

LimitRange limitRange(FormLimit limit)
{
    switch (limit) {
    case FormLimit::MinTemp:
        return FormRules::MinTemp;
    case FormLimit::MaxTemp:
        return FormRules::MaxTemp;
    case FormLimit::MinHumid:
        return FormRules::MinHumid;
    case FormLimit::MaxHumid:
        return FormRules::MaxHumid;
    case FormLimit::IceTemp:
        return FormRules::IceTemp;
    case FormLimit::HystTemp:
        return FormRules::HystTemp;
    case FormLimit::HystHumid:
        return FormRules::HystHumid;
    }
    // Reached only by a value outside the enumerators; without a default case a compiler can warn
    // about an unhandled limit.
    return FormRules::IceTemp;
}

int fitToLimit(FormLimit limit, int value)
{
    const LimitRange range = limitRange(limit);
    if (value <= range.minimum)
        return range.minimum;
    // The top may lie off the step grid; the last step below it is the largest.
    const int lastStep = range.minimum + (range.maximum - range.minimum) / range.step * range.step;
    if (value >= lastStep)
        return lastStep;
    // The offset is positive here, so the division rounds down even where the range starts below
    // zero. With minimum -20 and step 5, -13 has offset 7, below 5 and rest 2; 4 is less than 5,
    // so the result is -15.
    const int offset = value - range.minimum;
    const int below = offset / range.step * range.step;
    const int rest = offset - below;
    return range.minimum + (2 * rest >= range.step ? below + range.step : below);
}

bool coupledLimit(FormLimit limit, FormLimit *partner)
{
    switch (limit) {
    case FormLimit::MinTemp:
        *partner = FormLimit::MaxTemp;
        return true;
    case FormLimit::MaxTemp:
        *partner = FormLimit::MinTemp;
        return true;
    case FormLimit::MinHumid:
        *partner = FormLimit::MaxHumid;
        return true;
    case FormLimit::MaxHumid:
        *partner = FormLimit::MinHumid;
        return true;
    default:
        // The partner stays unwritten, so it may be read only after true.
        return false;
    }
}

bool isMinimum(FormLimit limit)
{
    return limit == FormLimit::MinTemp || limit == FormLimit::MinHumid;
}

int pushAbove(int maximum, int value)
{
    return maximum <= value ? value + 1 : maximum;
}

int pushBelow(int minimum, int value)
{
    return minimum >= value ? value - 1 : minimum;
}

IntervalParts allowedInterval(const IntervalParts &interval)
{
    // Widened before multiplying, so large parts cannot overflow int ahead of the clamp.
    const qint64 total =
        qint64(interval.hours) * 3600 + qint64(interval.minutes) * 60 + qint64(interval.seconds);
    const int seconds = static_cast<int>(
        qBound(qint64(FormRules::ShortestInterval), total, qint64(FormRules::LongestInterval)));
    // Coupling comes last and may shorten the total: 3725 s splits into 1:02:05 and becomes
    // 1:02:00. It cannot reach zero, since seconds are dropped only beside non-zero hours or
    // minutes.
    return coupleInterval({seconds / 3600, seconds % 3600 / 60, seconds % 60});
}

QString limitText(FormLimit limit, int value)
{
    const int decimals = limitRange(limit).decimals;
    if (decimals == 0)
        return QString::number(value);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The sign is written separately, because -7 / 10 is 0 and would lose it: -7 with one decimal
    // gives "-0,7".
    const qint64 magnitude = qAbs(qint64(value));
    return QStringLiteral("%1%2,%3").arg(
        value < 0 ? QStringLiteral("-") : QString(), QString::number(magnitude / scale),
        QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0')));
}

QString intervalText(const IntervalParts &interval)
{
    return QStringLiteral("%1:%2:%3")
        .arg(interval.hours)
        .arg(interval.minutes, 2, 10, QLatin1Char('0'))
        .arg(interval.seconds, 2, 10, QLatin1Char('0'));
}

QString textFieldNote(int length, bool cut, bool replaced)
{
    // The form's fields said these first; the series speaks as they do.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("Latin1Validator", text);
    };
    QStringList notes;
    if (cut)
        notes << tr("höchstens %1 Zeichen").arg(length);
    if (replaced)
        notes << tr("Zeichen, die das Gerät nicht zeigen kann, werden zu „?“");
    return notes.join(QStringLiteral("; "));
}
