#ifndef KLIMORA_RECORDVALUES_H
#define KLIMORA_RECORDVALUES_H

// The parameter record in the form's units and back. Plain code: no widget
// headers; the form's widgets clamp what lies outside their ranges.

#include "params/loggersettings.h"
#include "params/parameterset.h"

#include <QByteArray>
#include <QDate>

// The form's date for a record whose start year byte is 0xFF ("no valid
// date"): the first day the date editor offers, shown as "kein Datum", and
// collected back into 0xFF.
QDate noStartDate();

// Divisions cut toward zero, as the device's units are finer than the form's.
LoggerSettings recordSettings(const ParameterSet &record);
LoggerStart recordStart(const ParameterSet &record);

// A fresh record: zeros, signature, then the fields. Reserved bytes of an
// earlier record are not carried over.
ParameterSet settingsToRecord(const LoggerSettings &settings, const LoggerStart &start);

// The stored "Settings" value; anything but exactly 512 bytes gives the
// default set, so a short value is never read past its end.
ParameterSet storedParameterSet(const QByteArray &stored);

#endif
