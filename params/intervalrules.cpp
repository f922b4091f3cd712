/*
 * Corrects the split of a recording interval and turns its length into the hint on monthly data
 * volume and the time until the record limit. coupleInterval() works on the parts,
 * intervalSeconds() sums them, estimateVolume() does the arithmetic and volumeHintText() only
 * words its result. The estimate's kind decides which units its two numbers carry, so those last
 * two functions must agree on it.
 */
#include "params/intervalrules.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr quint64 BytesPerMonthAtOneSecond = 165888000; // 30 d * 86400 s * 64 bytes
constexpr quint64 Kilobyte = 1024;
constexpr quint64 RecordLimit = 65536;
constexpr quint64 Year = 31536000;
constexpr quint64 Day = 86400;
constexpr quint64 Hour = 3600;
constexpr quint64 HoursThresholdDays = 10;

} // namespace

IntervalParts coupleInterval(const IntervalParts &interval)
{
    IntervalParts result = interval;
    if (result.hours == 2) {
        result.minutes = 0;
        result.seconds = 0;
    }
    // Minutes win over seconds: 0:05:30 becomes 0:05:00.
    if (result.minutes != 0 && result.seconds != 0)
        result.seconds = 0;
    return result;
}

int intervalSeconds(const IntervalParts &interval)
{
    return interval.hours * 3600 + interval.minutes * 60 + interval.seconds;
}

VolumeEstimate estimateVolume(quint32 intervalSeconds)
{
    const quint64 interval = qMax<quint64>(intervalSeconds, 1);
    VolumeEstimate estimate{};
    // At 60 s this is 165888000 / 61440 = 2700 kB, shown as 2.6 MB. The largest result, at 1 s, is
    // 162000 and fits the 32-bit field.
    estimate.kilobytes = static_cast<quint32>(BytesPerMonthAtOneSecond / (interval * Kilobyte));
    // Rounded from the already truncated kilobytes, halves away from zero.
    estimate.megabytes = std::round(estimate.kilobytes / double(Kilobyte) * 10.0) / 10.0;

    // Needs 64 bits: from an interval of 65536 s on, the product no longer fits in 32.
    const quint64 span = interval * RecordLimit;
    const quint64 years = span / Year;
    const quint64 days = span / Day;
    const quint64 hours = span / Hour;
    if (years >= 1) {
        estimate.kind = HintKind::Years;
        estimate.first = static_cast<quint32>(years);
        // A year counts as 365 days, leap days ignored: 600 s spans 455 whole days, giving 1 year
        // and 90 days.
        estimate.second = static_cast<quint32>(days - 365 * years);
    } else if (days <= HoursThresholdDays) {
        // The days are already truncated, so spans just short of 11 days still land here: 14 s
        // gives 254 hours, while 15 s is the first whole second shown in days.
        estimate.kind = HintKind::Hours;
        estimate.first = static_cast<quint32>(hours);
        estimate.second = 0;
    } else {
        estimate.kind = HintKind::Days;
        estimate.first = static_cast<quint32>(days);
        // At 60 s the span is 1092 whole hours or 45 days, leaving 1092 - 1080 = 12 hours.
        estimate.second = static_cast<quint32>(hours - 24 * days);
    }
    return estimate;
}

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// German counts 1 in the singular and every other number, 0 included, in the
// plural.
QString count(quint32 number, const char *one, const char *many)
{
    return (number == 1 ? translated(one) : translated(many)).arg(QString::number(number));
}

} // namespace

QString volumeHintText(const VolumeEstimate &estimate)
{
    QString until;
    switch (estimate.kind) {
    case HintKind::Years:
        until = translated("%1 und %2")
                    .arg(count(estimate.first, "%1 Jahr", "%1 Jahren"),
                         count(estimate.second, "%1 Tag", "%1 Tagen"));
        break;
    case HintKind::Days:
        until = translated("%1 und %2")
                    .arg(count(estimate.first, "%1 Tag", "%1 Tagen"),
                         count(estimate.second, "%1 Stunde", "%1 Stunden"));
        break;
    case HintKind::Hours:
        until = count(estimate.first, "%1 Stunde", "%1 Stunden");
        break;
    }
    // QString::number ignores the locale, so a German desktop shows "." too.
    return translated("Es werden pro Monat ca. %1 kB (%2 MB) auf die Karte geschrieben.\n"
                      "Ältere Programme wie Excel 2003 können nur 65536 Datensätze anzeigen.\n"
                      "Diese Grenze wäre nach ca. %3 erreicht!")
        .arg(QString::number(estimate.kilobytes), QString::number(estimate.megabytes, 'f', 1),
             until);
}
