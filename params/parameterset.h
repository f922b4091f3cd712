#ifndef KLIMORA_PARAMETERSET_H
#define KLIMORA_PARAMETERSET_H

// The logger's 512-byte configuration record, as it lies in "ZEPHASET.DAT",
// in project files and in the stored settings. Plain code: no widget headers.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The record is written as raw memory; its multi-byte fields are little-endian
// on the card, so a big-endian host would write a record the logger misreads.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "ParameterSet is stored raw and must be little-endian");

struct ParameterSet
{
    char signature[11]; // "ZEPHASETV30"
    std::uint8_t signatureEnd;
    std::uint32_t marker; // 0x99775533
    std::uint8_t reserved16[4];
    std::uint8_t startYear;   // BCD, year - 2000
    std::uint8_t startMonth;  // BCD
    std::uint8_t startDay;    // BCD
    std::uint8_t startHour;   // BCD
    std::uint8_t startMinute; // BCD
    std::uint8_t reserved25[7];
    std::int16_t minTemp;   // 1/100 degC
    std::int16_t maxTemp;   // 1/100 degC
    std::uint16_t minHumid; // 1/100 %
    std::uint16_t maxHumid; // 1/100 %
    std::int16_t iceTemp;   // 1/100 degC
    std::uint8_t reserved42[6];
    std::int16_t hystHumid; // 1/1000 of the form's unit
    std::uint8_t reserved50[2];
    std::int16_t hystTemp; // 1/100 K
    std::uint8_t reserved54[2];
    std::uint16_t interval; // seconds
    std::int16_t timeError; // Min/Tag, -199 means none
    std::uint8_t reserved60[388];
    char name[48];  // Latin-1, zero-terminated
    char place[16]; // Latin-1, zero-terminated
};

static_assert(std::is_standard_layout<ParameterSet>::value, "offsetof needs a standard layout");
static_assert(std::is_trivially_copyable<ParameterSet>::value, "the record is copied as raw bytes");
static_assert(sizeof(ParameterSet) == 512, "the record is exactly 512 bytes");
static_assert(offsetof(ParameterSet, signature) == 0, "layout");
static_assert(offsetof(ParameterSet, signatureEnd) == 11, "layout");
static_assert(offsetof(ParameterSet, marker) == 12, "layout");
static_assert(offsetof(ParameterSet, reserved16) == 16, "layout");
static_assert(offsetof(ParameterSet, startYear) == 20, "layout");
static_assert(offsetof(ParameterSet, startMonth) == 21, "layout");
static_assert(offsetof(ParameterSet, startDay) == 22, "layout");
static_assert(offsetof(ParameterSet, startHour) == 23, "layout");
static_assert(offsetof(ParameterSet, startMinute) == 24, "layout");
static_assert(offsetof(ParameterSet, reserved25) == 25, "layout");
static_assert(offsetof(ParameterSet, minTemp) == 32, "layout");
static_assert(offsetof(ParameterSet, maxTemp) == 34, "layout");
static_assert(offsetof(ParameterSet, minHumid) == 36, "layout");
static_assert(offsetof(ParameterSet, maxHumid) == 38, "layout");
static_assert(offsetof(ParameterSet, iceTemp) == 40, "layout");
static_assert(offsetof(ParameterSet, reserved42) == 42, "layout");
static_assert(offsetof(ParameterSet, hystHumid) == 48, "layout");
static_assert(offsetof(ParameterSet, reserved50) == 50, "layout");
static_assert(offsetof(ParameterSet, hystTemp) == 52, "layout");
static_assert(offsetof(ParameterSet, reserved54) == 54, "layout");
static_assert(offsetof(ParameterSet, interval) == 56, "layout");
static_assert(offsetof(ParameterSet, timeError) == 58, "layout");
static_assert(offsetof(ParameterSet, reserved60) == 60, "layout");
static_assert(offsetof(ParameterSet, name) == 448, "layout");
static_assert(offsetof(ParameterSet, place) == 496, "layout");

namespace Record {
constexpr int Size = 512;
constexpr std::uint32_t Marker = 0x99775533u;
constexpr char SignatureText[] = "ZEPHASETV30";
constexpr int SignatureLength = 11;
constexpr int NameWidth = 48;
constexpr int PlaceWidth = 16;
} // namespace Record

// The values of a fresh record in its own units; the form's defaults follow
// from them.
namespace DefaultRecord {
constexpr std::int16_t MinTemp = 500;
constexpr std::int16_t MaxTemp = 2500;
constexpr std::uint16_t MinHumid = 4500;
constexpr std::uint16_t MaxHumid = 5500;
constexpr std::int16_t IceTemp = -500;
constexpr std::int16_t HystHumid = 700;
constexpr std::int16_t HystTemp = 100;
constexpr std::uint16_t Interval = 1800;
} // namespace DefaultRecord

// Two decimal digits in one byte; -1 (0xFF once stored) for anything outside 0..99.
int intToBcd(int value);
// -1 when either nibble is not a decimal digit.
int bcdToInt(int value);

// The text as a Latin-1 field holds it: each character outside Latin-1
// becomes one '?'.
QByteArray toLatin1Field(const QString &text);
// The same, as the text the field reads back.
QString asLatin1Field(const QString &text);

// What typing or pasting leaves in a text field of `length` characters: each
// character becomes one byte, so one outside Latin-1 and a control character
// (U+0000..U+001F, U+007F..U+009F) each become one '?'; then the text is cut
// after `length`. `cut` and `replaced` say whether either happened.
QString asTypedLatin1Field(const QString &text, int length, bool *cut = nullptr,
                           bool *replaced = nullptr);

// Fills all `width` bytes of `field`: the Latin-1 text cut to width - 1 bytes,
// then zeros. A character outside Latin-1 becomes one '?'.
void copyLatin1(char *field, const QString &text, int width);
// Up to the first zero byte, at most `width` bytes.
QString readLatin1(const char *field, int width);

// Only the first 11 bytes are examined; the marker is not.
bool hasSignature(const QByteArray &bytes);
bool hasSignature(const ParameterSet &record);

// Bytes 0..15: signature text, its terminator and the marker.
void writeSignature(ParameterSet &record);

ParameterSet zeroParameterSet();
ParameterSet defaultParameterSet();

// Seconds are not stored; a year outside 2000..2099 becomes 0xFF.
void encodeStartDateTime(ParameterSet &record, const QDate &date, const QTime &time);
// Invalid (isValid() false) where the stored bytes form no calendar date or clock time.
QDate decodeStartDate(const ParameterSet &record);
QTime decodeStartTime(const ParameterSet &record);

QByteArray toBytes(const ParameterSet &record);
// Takes the bytes over only when there are exactly 512 of them.
bool fromBytes(const QByteArray &bytes, ParameterSet *record);

#endif
