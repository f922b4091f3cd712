/*
 * Converts between the program's values and the record's bytes: BCD for the start, Latin-1 for the
 * texts and plain memory for the record as a whole. A fresh record begins as zeros, then gets its
 * signature and values, so the reserved bytes are defined when toBytes copies them out. Digits
 * that cannot be converted give -1, which is stored as 0xFF and decodes to -1 again.
 */
#include "params/parameterset.h"

#include <QVector>

#include <cstring>

int intToBcd(int value)
{
    if (value < 0 || value > 99)
        return -1;
    // One digit goes in each half of the byte: 59 becomes 5 * 16 + 9 = 0x59.
    return (value / 10) * 16 + value % 10;
}

int bcdToInt(int value)
{
    // 0x59 gives 59, while 0x5A fails on its lower half.
    const int tens = (value >> 4) & 0x0F;
    const int units = value & 0x0F;
    if (tens > 9 || units > 9)
        return -1;
    return tens * 10 + units;
}

QByteArray toLatin1Field(const QString &text)
{
    // Per code point, so a character outside the basic plane is one '?', not two.
    QByteArray latin1;
    // Latin-1 is the first 256 code points in order, so the number is the byte.
    for (const uint codePoint : text.toUcs4())
        latin1.append(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
    return latin1;
}

QString asLatin1Field(const QString &text)
{
    return QString::fromLatin1(toLatin1Field(text));
}

QString asTypedLatin1Field(const QString &text, int length, bool *cut, bool *replaced)
{
    QString shown;
    bool anyReplaced = false;
    bool anyCut = false;
    for (const uint codePoint : text.toUcs4()) {
        if (shown.size() >= length) {
            anyCut = true;
            break;
        }
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
        if (codePoint > 0xFF || control) {
            anyReplaced = true;
            shown += QLatin1Char('?');
        } else {
            shown += QChar(codePoint);
        }
    }
    if (cut)
        *cut = anyCut;
    if (replaced)
        *replaced = anyReplaced;
    return shown;
}

void copyLatin1(char *field, const QString &text, int width)
{
    if (width <= 0)
        return;
    // Zeroing first removes the rest of a longer earlier text, and as at most width - 1 bytes
    // follow, a zero always ends the field: a width of 16 holds 15 characters.
    std::memset(field, 0, static_cast<size_t>(width));
    const QByteArray latin1 = toLatin1Field(text);
    const int count = qMin(latin1.size(), width - 1);
    std::memcpy(field, latin1.constData(), static_cast<size_t>(count));
}

QString readLatin1(const char *field, int width)
{
    // A field filled to its last byte has no zero; the search stops at `width` and the whole field
    // is the text.
    const void *end = std::memchr(field, 0, static_cast<size_t>(qMax(width, 0)));
    const int length = end ? static_cast<int>(static_cast<const char *>(end) - field) : width;
    return QString::fromLatin1(field, length);
}

bool hasSignature(const QByteArray &bytes)
{
    return bytes.size() >= Record::SignatureLength &&
           std::memcmp(bytes.constData(), Record::SignatureText, Record::SignatureLength) == 0;
}

bool hasSignature(const ParameterSet &record)
{
    return std::memcmp(record.signature, Record::SignatureText, Record::SignatureLength) == 0;
}

void writeSignature(ParameterSet &record)
{
    // The text fills its 11 bytes completely, so its terminating zero goes into signatureEnd.
    std::memcpy(record.signature, Record::SignatureText, Record::SignatureLength);
    record.signatureEnd = 0;
    record.marker = Record::Marker;
}

ParameterSet zeroParameterSet()
{
    ParameterSet record;
    std::memset(&record, 0, sizeof record);
    return record;
}

ParameterSet defaultParameterSet()
{
    ParameterSet record = zeroParameterSet();
    writeSignature(record);
    // These are BCD bytes, so 0x17 is minute 17, not 23.
    record.startYear = 0x15;
    record.startMonth = 0x12;
    record.startDay = 0x15;
    record.startHour = 0x15;
    record.startMinute = 0x17;
    record.minTemp = DefaultRecord::MinTemp;
    record.maxTemp = DefaultRecord::MaxTemp;
    record.minHumid = DefaultRecord::MinHumid;
    record.maxHumid = DefaultRecord::MaxHumid;
    record.iceTemp = DefaultRecord::IceTemp;
    record.hystHumid = DefaultRecord::HystHumid;
    record.hystTemp = DefaultRecord::HystTemp;
    record.interval = DefaultRecord::Interval;
    record.timeError = 0;
    copyLatin1(record.name, QStringLiteral("ZEPHA Testger\u00e4t"), Record::NameWidth);
    copyLatin1(record.place, QStringLiteral("Veltrix GmbH"), Record::PlaceWidth);
    return record;
}

void encodeStartDateTime(ParameterSet &record, const QDate &date, const QTime &time)
{
    // Year 2024 is stored as 0x24. An invalid date has year, month and day 0: the year becomes
    // 0xFF and the others 0x00, which decodes to no date. An invalid time gives 0xFF in both its
    // bytes.
    record.startYear = static_cast<std::uint8_t>(intToBcd(date.year() - 2000));
    record.startMonth = static_cast<std::uint8_t>(intToBcd(date.month()));
    record.startDay = static_cast<std::uint8_t>(intToBcd(date.day()));
    record.startHour = static_cast<std::uint8_t>(intToBcd(time.hour()));
    record.startMinute = static_cast<std::uint8_t>(intToBcd(time.minute()));
}

QDate decodeStartDate(const ParameterSet &record)
{
    const int yearDigits = bcdToInt(record.startYear);
    // 1999 lies outside the years that can be stored, so it marks a year byte that is not BCD; a
    // good month and day still give a date.
    const int year = yearDigits < 0 ? 1999 : 2000 + yearDigits;
    const int month = bcdToInt(record.startMonth);
    const int day = bcdToInt(record.startDay);
    if (month < 1 || day < 1 || !QDate::isValid(year, month, day))
        return QDate();
    return QDate(year, month, day);
}

QTime decodeStartTime(const ParameterSet &record)
{
    const int hour = bcdToInt(record.startHour);
    const int minute = bcdToInt(record.startMinute);
    // Also refuses the -1 of a byte that is not BCD, and well-formed digits out of range, such as
    // hour 0x24.
    if (!QTime::isValid(hour, minute, 0))
        return QTime();
    return QTime(hour, minute, 0);
}

QByteArray toBytes(const ParameterSet &record)
{
    // The array holds its own copy, so later changes to the record do not reach it.
    return QByteArray(reinterpret_cast<const char *>(&record), Record::Size);
}

bool fromBytes(const QByteArray &bytes, ParameterSet *record)
{
    if (bytes.size() != Record::Size)
        return false;
    std::memcpy(record, bytes.constData(), Record::Size);
    return true;
}
