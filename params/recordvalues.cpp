#include "params/recordvalues.h"

#include "params/intervalrules.h"

QDate noStartDate()
{
    return QDate(1999, 12, 31);
}

FormValues recordToValues(const ParameterSet &record)
{
    FormValues values;
    values.date = decodeStartDate(record);
    values.time = decodeStartTime(record);
    values.timeError = record.timeError;
    values.hours = record.interval / 3600;
    values.minutes = (record.interval % 3600) / 60;
    values.seconds = record.interval % 60;
    values.minTemp = record.minTemp / 100;
    values.maxTemp = record.maxTemp / 100;
    values.minHumid = record.minHumid / 100;
    values.maxHumid = record.maxHumid / 100;
    values.iceTemp = record.iceTemp / 100;
    values.hystTemp = record.hystTemp / 10;
    values.hystHumid = record.hystHumid / 100;
    values.name = readLatin1(record.name, Record::NameWidth);
    values.place = readLatin1(record.place, Record::PlaceWidth);
    return values;
}

ParameterSet valuesToRecord(const FormValues &values)
{
    ParameterSet record = zeroParameterSet();
    writeSignature(record);
    encodeStartDateTime(record, values.date, values.time);
    record.timeError = static_cast<std::int16_t>(values.timeError);
    record.interval =
        static_cast<std::uint16_t>(intervalSeconds({values.hours, values.minutes, values.seconds}));
    record.minTemp = static_cast<std::int16_t>(values.minTemp * 100);
    record.maxTemp = static_cast<std::int16_t>(values.maxTemp * 100);
    record.minHumid = static_cast<std::uint16_t>(values.minHumid * 100);
    record.maxHumid = static_cast<std::uint16_t>(values.maxHumid * 100);
    record.iceTemp = static_cast<std::int16_t>(values.iceTemp * 100);
    record.hystTemp = static_cast<std::int16_t>(values.hystTemp * 10);
    record.hystHumid = static_cast<std::int16_t>(values.hystHumid * 100);
    copyLatin1(record.name, values.name, Record::NameWidth);
    copyLatin1(record.place, values.place, Record::PlaceWidth);
    return record;
}

ParameterSet storedParameterSet(const QByteArray &stored)
{
    ParameterSet record = defaultParameterSet();
    fromBytes(stored, &record);
    return record;
}
