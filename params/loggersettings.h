#ifndef KLIMORA_LOGGERSETTINGS_H
#define KLIMORA_LOGGERSETTINGS_H

// What one logger is given, in the form's units: the one shape the form,
// a series' rows, the report and the record codec share. Plain code: no
// widget headers.

#include "params/formlimits.h"
#include "params/intervalrules.h"
#include "params/parameterset.h"

#include <QDate>
#include <QString>
#include <QTime>

// A new one holds the default record's values with name and place empty.
struct LoggerSettings
{
    QString name;
    QString place;
    int hours = DefaultRecord::Interval / 3600;
    int minutes = DefaultRecord::Interval % 3600 / 60;
    int seconds = DefaultRecord::Interval % 60;
    int minTemp = DefaultRecord::MinTemp / 100; // whole degrees
    int maxTemp = DefaultRecord::MaxTemp / 100;
    int minHumid = DefaultRecord::MinHumid / 100; // whole percent
    int maxHumid = DefaultRecord::MaxHumid / 100;
    int iceTemp = DefaultRecord::IceTemp / 100;
    int hystTemp = DefaultRecord::HystTemp / 10;    // tenths, as the slider holds them
    int hystHumid = DefaultRecord::HystHumid / 100; // tenths
};

bool operator==(const LoggerSettings &a, const LoggerSettings &b);
inline bool operator!=(const LoggerSettings &a, const LoggerSettings &b)
{
    return !(a == b);
}

// The start and clock correction a card gives its logger; a series shares
// them, so they stand beside the settings, not in them.
struct LoggerStart
{
    QDate date; // invalid when the record holds no calendar date
    QTime time; // invalid when the record holds no clock time; seconds 0
    int timeError = 0;
};

int limitValue(const LoggerSettings &settings, FormLimit limit);
int &limitValue(LoggerSettings &settings, FormLimit limit);
IntervalParts intervalOf(const LoggerSettings &settings);
void setInterval(LoggerSettings &settings, const IntervalParts &interval);

#endif
