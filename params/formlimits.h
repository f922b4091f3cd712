#ifndef KLIMORA_FORMLIMITS_H
#define KLIMORA_FORMLIMITS_H

// The main form's rules as data: each limit's range and step, the coupling
// of a minimum with its maximum, the interval's combinations and the text
// fields' lengths. Whatever else edits a parameter set holds it to the same
// rules. Plain code: no widget headers.

#include "params/intervalrules.h"
#include "params/parameterset.h"

#include <QString>

enum class FormLimit
{
    MinTemp,
    MaxTemp,
    MinHumid,
    MaxHumid,
    IceTemp,
    HystTemp,
    HystHumid
};
constexpr int FormLimitCount = 7;

// In the form's units: whole degrees and percent; the hystereses in tenths,
// as their sliders hold them and show them with one decimal.
struct LimitRange
{
    int minimum;
    int maximum;
    int step;
    int decimals; // of the shown value: 1 where the form's unit is a tenth
};

namespace FormRules {
constexpr LimitRange MinTemp{-20, 39, 1, 0};
constexpr LimitRange MaxTemp{-19, 40, 1, 0};
constexpr LimitRange MinHumid{10, 89, 1, 0};
constexpr LimitRange MaxHumid{11, 90, 1, 0};
constexpr LimitRange IceTemp{-20, 40, 1, 0};
constexpr LimitRange HystTemp{0, 50, 1, 1};
constexpr LimitRange HystHumid{0, 50, 1, 1};

// The interval's spin boxes; their coupling is coupleInterval().
constexpr int MaxHours = 2;
constexpr int MaxMinutes = 59;
constexpr int MaxSeconds = 59;
constexpr int ShortestInterval = 1;   // seconds: 0:00:00 becomes 0:00:01
constexpr int LongestInterval = 7200; // 2:00:00

// Characters a text field takes: its record field less the zero byte.
constexpr int NameLength = Record::NameWidth - 1;
constexpr int PlaceLength = Record::PlaceWidth - 1;

// A push moves the partner one step past the moved limit; the ranges are
// offset by one so that step always lies inside the partner's range.
static_assert(MinTemp.maximum + 1 == MaxTemp.maximum && MaxTemp.minimum - 1 == MinTemp.minimum,
              "a temperature push must stay inside the partner's range");
static_assert(MinHumid.maximum + 1 == MaxHumid.maximum && MaxHumid.minimum - 1 == MinHumid.minimum,
              "a humidity push must stay inside the partner's range");
} // namespace FormRules

LimitRange limitRange(FormLimit limit);

// The nearest value of the range on its step, counted from the minimum;
// a value halfway between two steps goes up.
int fitToLimit(FormLimit limit, int value);

// The limit a minimum or maximum is coupled with; false for the frost
// protection and the hystereses, which have none.
bool coupledLimit(FormLimit limit, FormLimit *partner);
bool isMinimum(FormLimit limit);

// The form's coupling when one limit is set to `value`: a maximum not above
// the new minimum is pushed to value + 1, a minimum not below the new
// maximum to value - 1. Returns the partner's new value (unchanged when in
// order).
int pushAbove(int maximum, int value);
int pushBelow(int minimum, int value);

// The interval as the form leaves it: seconds of any split counted
// together, held between 0:00:01 and 2:00:00, then coupled (coupleInterval).
IntervalParts allowedInterval(const IntervalParts &interval);

// A shown value of the limit, decimal comma where it has decimals ("0,7").
QString limitText(FormLimit limit, int value);
// "h:mm:ss"
QString intervalText(const IntervalParts &interval);

// What typing into a text field of `length` characters changed, as the
// form's fields and the series' cells tell it: "höchstens 47 Zeichen",
// the note on "?", or both joined by "; "; empty when nothing changed.
QString textFieldNote(int length, bool cut, bool replaced);

#endif
