/*
 * Converts between the record's finer integer units and the whole values the form shows.
 * recordSettings divides and settingsToRecord multiplies by the same factors, so a factor changed
 * in one must change in the other. What the division cuts off does not come back: a minTemp of
 * -550 shows as -5 and is written as -500.
 */
#include "params/recordvalues.h"

#include "params/intervalrules.h"

QDate noStartDate()
{
    return QDate(1999, 12, 31);
}

LoggerSettings recordSettings(const ParameterSet &record)
{
    LoggerSettings settings;
    // An interval of 5430 seconds gives 1 hour, 30 minutes and 30 seconds.
    settings.hours = record.interval / 3600;
    settings.minutes = (record.interval % 3600) / 60;
    settings.seconds = record.interval % 60;
    settings.minTemp = record.minTemp / 100;
    settings.maxTemp = record.maxTemp / 100;
    settings.minHumid = record.minHumid / 100;
    settings.maxHumid = record.maxHumid / 100;
    settings.iceTemp = record.iceTemp / 100;
    // Divided by 10, unlike the other scaled fields, which use 100.
    settings.hystTemp = record.hystTemp / 10;
    settings.hystHumid = record.hystHumid / 100;
    settings.name = readLatin1(record.name, Record::NameWidth);
    settings.place = readLatin1(record.place, Record::PlaceWidth);
    return settings;
}

LoggerStart recordStart(const ParameterSet &record)
{
    return {decodeStartDate(record), decodeStartTime(record), record.timeError};
}

ParameterSet settingsToRecord(const LoggerSettings &settings, const LoggerStart &start)
{
    ParameterSet record = zeroParameterSet();
    writeSignature(record);
    encodeStartDateTime(record, start.date, start.time);
    record.timeError = static_cast<std::int16_t>(start.timeError);
    // Sixteen bits hold at most 65535 seconds, or 18:12:15; the cast itself does not check this.
    record.interval = static_cast<std::uint16_t>(intervalSeconds(intervalOf(settings)));
    record.minTemp = static_cast<std::int16_t>(settings.minTemp * 100);
    record.maxTemp = static_cast<std::int16_t>(settings.maxTemp * 100);
    record.minHumid = static_cast<std::uint16_t>(settings.minHumid * 100);
    record.maxHumid = static_cast<std::uint16_t>(settings.maxHumid * 100);
    record.iceTemp = static_cast<std::int16_t>(settings.iceTemp * 100);
    record.hystTemp = static_cast<std::int16_t>(settings.hystTemp * 10);
    record.hystHumid = static_cast<std::int16_t>(settings.hystHumid * 100);
    copyLatin1(record.name, settings.name, Record::NameWidth);
    copyLatin1(record.place, settings.place, Record::PlaceWidth);
    return record;
}

ParameterSet storedParameterSet(const QByteArray &stored)
{
    ParameterSet record = defaultParameterSet();
    // The result is not looked at: the defaults set above are the answer when the bytes are
    // refused.
    fromBytes(stored, &record);
    return record;
}
