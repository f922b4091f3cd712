#ifndef KLIMORA_INTERVALRULES_H
#define KLIMORA_INTERVALRULES_H

// The recording interval's allowed combinations and the data volume it
// produces on the card. Plain code: no widget headers.

#include <QString>
#include <QtGlobal>

struct IntervalParts
{
    int hours;
    int minutes;
    int seconds;
};

inline bool operator==(const IntervalParts &a, const IntervalParts &b)
{
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}

// 2 hours only as 2:00:00; non-zero minutes always with 0 seconds.
// A total of 0 is left as it is: the caller decides what replaces it.
IntervalParts coupleInterval(const IntervalParts &interval);

int intervalSeconds(const IntervalParts &interval);

enum class HintKind
{
    Hours,
    Days,
    Years
};

struct VolumeEstimate
{
    quint32 kilobytes; // per month (30 days), truncated
    double megabytes;  // from the truncated kilobytes, one decimal
    HintKind kind;
    quint32 first;  // hours, days or years
    quint32 second; // remaining hours (days) or days (years); 0 for hours
};

// The form never offers an interval of 0; it is estimated as 1 second so the
// division is always defined.
VolumeEstimate estimateVolume(quint32 intervalSeconds);

// The three-line hint, numbers with "." as decimal point whatever the locale.
QString volumeHintText(const VolumeEstimate &estimate);

#endif
