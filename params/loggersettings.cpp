/*
 * Reaches the limits of a settings object by FormLimit and its interval as one value, so callers
 * need not name the members. Both limitValue() overloads share the mapping in field(). Values pass
 * through unchecked: ranges and coupling are the caller's task.
 */
#include "params/loggersettings.h"

namespace {

// The return type follows the argument: const settings yield a const int &, others an int &, so
// one switch serves both overloads. The reference points into the caller's object and must not
// outlive it.
template <typename Settings> auto &field(Settings &settings, FormLimit limit)
{
    switch (limit) {
    case FormLimit::MinTemp:
        return settings.minTemp;
    case FormLimit::MaxTemp:
        return settings.maxTemp;
    case FormLimit::MinHumid:
        return settings.minHumid;
    case FormLimit::MaxHumid:
        return settings.maxHumid;
    case FormLimit::IceTemp:
        return settings.iceTemp;
    case FormLimit::HystTemp:
        return settings.hystTemp;
    case FormLimit::HystHumid:
        break;
    }
    return settings.hystHumid;
}

} // namespace

bool operator==(const LoggerSettings &a, const LoggerSettings &b)
{
    return a.name == b.name && a.place == b.place && a.hours == b.hours && a.minutes == b.minutes &&
           a.seconds == b.seconds && a.minTemp == b.minTemp && a.maxTemp == b.maxTemp &&
           a.minHumid == b.minHumid && a.maxHumid == b.maxHumid && a.iceTemp == b.iceTemp &&
           a.hystTemp == b.hystTemp && a.hystHumid == b.hystHumid;
}

int limitValue(const LoggerSettings &settings, FormLimit limit)
{
    return field(settings, limit);
}

int &limitValue(LoggerSettings &settings, FormLimit limit)
{
    return field(settings, limit);
}

IntervalParts intervalOf(const LoggerSettings &settings)
{
    return {settings.hours, settings.minutes, settings.seconds};
}

void setInterval(LoggerSettings &settings, const IntervalParts &interval)
{
    settings.hours = interval.hours;
    settings.minutes = interval.minutes;
    settings.seconds = interval.seconds;
}
