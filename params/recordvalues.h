#ifndef KLIMORA_RECORDVALUES_H
#define KLIMORA_RECORDVALUES_H

// The parameter record in the form's units and back. Plain code: no widget
// headers; the form's widgets clamp what lies outside their ranges.

#include "params/parameterset.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

struct FormValues
{
    QDate date; // invalid when the record holds no calendar date
    QTime time; // invalid when the record holds no clock time; seconds 0
    int timeError = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int minTemp = 0; // whole degrees
    int maxTemp = 0;
    int minHumid = 0; // whole percent
    int maxHumid = 0;
    int iceTemp = 0;
    int hystTemp = 0;  // tenths, as the slider holds them
    int hystHumid = 0; // tenths
    QString name;
    QString place;
};

// The form's date for a record whose start year byte is 0xFF ("no valid
// date"): the first day the date editor offers, shown as "kein Datum", and
// collected back into 0xFF.
QDate noStartDate();

// Divisions cut toward zero, as the device's units are finer than the form's.
FormValues recordToValues(const ParameterSet &record);

// A fresh record: zeros, signature, then the fields. Reserved bytes of an
// earlier record are not carried over.
ParameterSet valuesToRecord(const FormValues &values);

// The stored "Settings" value; anything but exactly 512 bytes gives the
// default set, so a short value is never read past its end.
ParameterSet storedParameterSet(const QByteArray &stored);

#endif
