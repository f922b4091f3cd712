/*
 * Checks the 512-byte parameter record at byte level: BCD date and time bytes, Latin-1 text
 * fields, the signature, little-endian 16-bit values and the size check on loading. Most tests
 * start from a zeroed or default record, change it through a field, a helper or raw bytes, and
 * compare the result of toBytes() or of the matching decoder. Offsets are written as plain
 * numbers, so a member that moves or changes size in the struct makes a test fail instead of
 * silently altering the stored format. No state is shared between tests.
 */
#include "coretestsupport.h"
#include "params/parameterset.h"

#include <cstring>

namespace {

// Reads from the serialised image, not from the member, so both the position and the byte order of
// a field are tested.
QByteArray bytesAt(const ParameterSet &record, int offset, int count)
{
    return toBytes(record).mid(offset, count);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds;
// QFETCH picks the columns up by their names, which must match.
class TestParameterSet : public QObject
{
    Q_OBJECT

private slots:
    void bcdEncode_data();
    void bcdEncode();
    void bcdDecode_data();
    void bcdDecode();
    void defaultRecord();
    void latin1Field_data();
    void latin1Field();
    void readLatin1WithoutTerminator();
    void signature_data();
    void signature();
    void yearRoundTrip_data();
    void yearRoundTrip();
    void decodeDateTime_data();
    void decodeDateTime();
    void littleEndianFields_data();
    void littleEndianFields();
    void fromBytesNeedsExactSize_data();
    void fromBytesNeedsExactSize();
};

// Tens go into the high nibble and units into the low one, so 59 becomes 0x59. Two digits are the
// limit: anything outside 0 to 99 gives -1.
void TestParameterSet::bcdEncode_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0") << 0 << 0x00;
    QTest::newRow("9") << 9 << 0x09;
    QTest::newRow("10") << 10 << 0x10;
    QTest::newRow("59") << 59 << 0x59;
    QTest::newRow("99") << 99 << 0x99;
    QTest::newRow("100") << 100 << -1;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("105 years past 2000") << 105 << -1;
}

void TestParameterSet::bcdEncode()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(intToBcd(value), expected);
    // Stored in a single byte, the -1 becomes 0xFF. The year tests below rely on this, as that is
    // the byte an unencodable year leaves in the record.
    if (expected < 0)
        QCOMPARE(static_cast<std::uint8_t>(intToBcd(value)), std::uint8_t(0xFF));
}

// Either nibble above 9 makes the whole byte invalid: 0x5A fails on its low nibble, 0xA5 on its
// high one.
void TestParameterSet::bcdDecode_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("expected");
    QTest::newRow("0x00") << 0x00 << 0;
    QTest::newRow("0x59") << 0x59 << 59;
    QTest::newRow("0x99") << 0x99 << 99;
    QTest::newRow("0x5A low nibble") << 0x5A << -1;
    QTest::newRow("0xA5 high nibble") << 0xA5 << -1;
    QTest::newRow("0xFF") << 0xFF << -1;
}

void TestParameterSet::bcdDecode()
{
    QFETCH(int, byte);
    QFETCH(int, expected);
    QCOMPARE(bcdToInt(byte), expected);
}

void TestParameterSet::defaultRecord()
{
    const QByteArray bytes = toBytes(defaultParameterSet());
    QCOMPARE(bytes.size(), 512);
    QCOMPARE(bytes.left(16).toHex(' '),
             QByteArray("5a 45 50 48 41 53 45 54 56 33 30 00 33 55 77 99"));

    // Every byte that is not part of a field of the default column is zero.
    QByteArray expected(512, '\0');
    // Each replacement is exactly as long as the span it overwrites; a different length would
    // shift all later offsets. The 16 bytes here are the 11 signature characters, a zero and four
    // marker bytes.
    expected.replace(0, 16, QByteArray::fromHex("5A455048415345545633300033557799"));
    const char fields[] = "\x15\x12\x15\x15\x17";
    // The length of 5 leaves out the literal's own terminator. The bytes are year, month, day,
    // hour and minute in BCD: 15.12.2015, 15:17.
    expected.replace(20, 5, QByteArray(fields, 5));
    // Five 16-bit values, low byte first: f4 01 is 0x01F4, or 500, which is 5.00 in hundredths;
    // the last, 0c fe, is -500, the frost temperature.
    expected.replace(32, 10, QByteArray::fromHex("f401c40994117c150cfe"));
    expected.replace(48, 2, QByteArray::fromHex("bc02"));
    expected.replace(52, 2, QByteArray::fromHex("6400"));
    expected.replace(56, 4, QByteArray::fromHex("08070000"));
    expected.replace(448, 15, QByteArray("ZEPHA Testger\xe4t"));
    expected.replace(496, 12, QByteArray("Veltrix GmbH"));
    QCOMPARE(bytes.toHex(), expected.toHex());
}

void TestParameterSet::latin1Field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("short") << QStringLiteral("Keller") << 16 << QByteArray("Keller");
    // One byte of the width is reserved for the terminating zero, so a field of 48 holds at most
    // 47 characters.
    QTest::newRow("48 chars cut to 47")
        << QString(48, QLatin1Char('n')) << 48 << QByteArray(47, 'n');
    QTest::newRow("16 chars cut to 15")
        << QStringLiteral("ABCDEFGHIJKLMNOP") << 16 << QByteArray("ABCDEFGHIJKLMNO");
    QTest::newRow("a-umlaut is one byte")
        << QStringLiteral("K\u00e4lte") << 16 << QByteArray("K\xe4lte");
    QTest::newRow("euro sign") << QStringLiteral("5 \u20ac") << 16 << QByteArray("5 ?");
    // The character takes two UTF-16 units in a QString, yet must come out as one question mark,
    // not two.
    QTest::newRow("outside the BMP is one ?")
        << QString::fromUcs4(U"x\U0001F600y") << 16 << QByteArray("x?y");
    QTest::newRow("empty") << QString() << 16 << QByteArray();
}

void TestParameterSet::latin1Field()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, stored);

    // Filling with a nonzero value also shows whether the unused rest of the field is really
    // cleared: "Keller" in 16 bytes must be followed by ten zeros.
    QByteArray field(width + 4, '\x55'); // guard bytes catch a write past the width
    copyLatin1(field.data(), text, width);
    QCOMPARE(field.left(stored.size()), stored);
    QCOMPARE(field.mid(stored.size(), width - stored.size()),
             QByteArray(width - stored.size(), '\0'));
    QCOMPARE(field.mid(width), QByteArray(4, '\x55'));
    QCOMPARE(readLatin1(field.constData(), width), QString::fromLatin1(stored));
}

// A field filled to its last byte has no terminator, so reading has to stop at the width and not
// run into the bytes behind it.
void TestParameterSet::readLatin1WithoutTerminator()
{
    const QByteArray field("0123456789ABCDEFtrailing");
    QCOMPARE(readLatin1(field.constData(), 16), QStringLiteral("0123456789ABCDEF"));
}

void TestParameterSet::signature_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("recognised");
    QByteArray good = toBytes(defaultParameterSet());
    QTest::newRow("default") << good << true;
    QByteArray otherMarker = good;
    // Only bytes 0 to 10 count as the signature; byte 11 is the terminator and byte 12 the first
    // marker byte.
    otherMarker[12] = 0;
    otherMarker[11] = 'x';
    QTest::newRow("marker and terminator ignored") << otherMarker << true;
    QByteArray lower = good;
    lower[0] = 'z';
    QTest::newRow("case matters") << lower << false;
    QByteArray version = good;
    version[10] = '1';
    QTest::newRow("other version") << version << false;
    QTest::newRow("too short to hold it") << QByteArray("ZEPHASETV3") << false;
    QTest::newRow("exactly the text") << QByteArray("ZEPHASETV30") << true;
}

void TestParameterSet::signature()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, recognised);
    QCOMPARE(hasSignature(bytes), recognised);
    ParameterSet record = zeroParameterSet();
    // Short input is copied only as far as it goes and the rest stays zero, so the record overload
    // must agree with the byte array overload on truncated data too.
    std::memcpy(&record, bytes.constData(), static_cast<size_t>(qMin(bytes.size(), 512)));
    QCOMPARE(hasSignature(record), recognised);
}

void TestParameterSet::yearRoundTrip_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("yearByte");
    QTest::addColumn<QDate>("readBack");
    QTest::newRow("2000") << QDate(2000, 1, 1) << 0x00 << QDate(2000, 1, 1);
    QTest::newRow("2015") << QDate(2015, 12, 15) << 0x15 << QDate(2015, 12, 15);
    QTest::newRow("2099") << QDate(2099, 6, 30) << 0x99 << QDate(2099, 6, 30);
    // 100 years past 2000 do not fit two BCD digits, so 0xFF is stored. It decodes to -1, and 2000
    // - 1 gives 1999; month and day survive unchanged.
    QTest::newRow("2100") << QDate(2100, 6, 30) << 0xFF << QDate(1999, 6, 30);
    QTest::newRow("1998") << QDate(1998, 6, 30) << 0xFF << QDate(1999, 6, 30);
    QTest::newRow("31.12.2105") << QDate(2105, 12, 31) << 0xFF << QDate(1999, 12, 31);
}

void TestParameterSet::yearRoundTrip()
{
    QFETCH(QDate, date);
    QFETCH(int, yearByte);
    QFETCH(QDate, readBack);
    ParameterSet record = zeroParameterSet();
    encodeStartDateTime(record, date, QTime(13, 45, 59));
    QCOMPARE(int(record.startYear), yearByte);
    QCOMPARE(decodeStartDate(record), readBack);
    QCOMPARE(int(record.startHour), 0x13);
    QCOMPARE(int(record.startMinute), 0x45);
    QCOMPARE(decodeStartTime(record), QTime(13, 45, 0)); // seconds are not stored
}

// Date and time are judged separately: a bad month leaves the time valid, and a bad hour leaves
// the date valid. Correct BCD is not enough, since 0x13 as a month and 0x24 as an hour are out of
// range.
void TestParameterSet::decodeDateTime_data()
{
    QTest::addColumn<QByteArray>("bytes20to24");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("default") << QByteArray::fromHex("1512151517") << QDate(2015, 12, 15)
                             << QTime(15, 17);
    QTest::newRow("month 0x13") << QByteArray::fromHex("2113010000") << QDate() << QTime(0, 0);
    QTest::newRow("month 0") << QByteArray::fromHex("2100010000") << QDate() << QTime(0, 0);
    QTest::newRow("day 0x1F nibble") << QByteArray::fromHex("21011F0000") << QDate() << QTime(0, 0);
    QTest::newRow("31 February") << QByteArray::fromHex("2102310000") << QDate() << QTime(0, 0);
    QTest::newRow("29.02.2024") << QByteArray::fromHex("2402291230") << QDate(2024, 2, 29)
                                << QTime(12, 30);
    QTest::newRow("hour 0x24") << QByteArray::fromHex("2101012400") << QDate(2021, 1, 1) << QTime();
    QTest::newRow("minute 0x60") << QByteArray::fromHex("2101012360") << QDate(2021, 1, 1)
                                 << QTime();
    QTest::newRow("hour 0xFF") << QByteArray::fromHex("210101FF00") << QDate(2021, 1, 1) << QTime();
    QTest::newRow("all 0xFF") << QByteArray::fromHex("FFFFFFFFFF") << QDate() << QTime();
    QTest::newRow("year 0xFF reads 1999")
        << QByteArray::fromHex("FF01010000") << QDate(1999, 1, 1) << QTime(0, 0);
}

void TestParameterSet::decodeDateTime()
{
    QFETCH(QByteArray, bytes20to24);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    ParameterSet record = zeroParameterSet();
    // Written past the encoder, straight to offset 20, because encodeStartDateTime() could not
    // produce most of these broken bytes.
    std::memcpy(reinterpret_cast<char *>(&record) + 20, bytes20to24.constData(), 5);
    QCOMPARE(decodeStartDate(record).isValid(), date.isValid());
    if (date.isValid())
        QCOMPARE(decodeStartDate(record), date);
    QCOMPARE(decodeStartTime(record).isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(decodeStartTime(record), time);
}

void TestParameterSet::littleEndianFields_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("hex");
    // Intervals count seconds: 1:00:59 is 3659, or 0x0E4B, stored as 4b 0e. Temperatures and
    // humidity are in hundredths, so -20 degC is -2000.
    QTest::newRow("interval 1:00:59") << 56 << 3659 << QByteArray("4b0e");
    QTest::newRow("interval 2:00:00") << 56 << 7200 << QByteArray("201c");
    QTest::newRow("interval 65535") << 56 << 65535 << QByteArray("ffff");
    // Negative values are two's complement: -199 is 0xFF39, stored as 39 ff.
    QTest::newRow("clock correction -199") << 58 << -199 << QByteArray("39ff");
    QTest::newRow("min temperature -20 degC") << 32 << -2000 << QByteArray("30f8");
    QTest::newRow("min humidity 89 %") << 36 << 8900 << QByteArray("c422");
    QTest::newRow("frost -5 degC") << 40 << -500 << QByteArray("0cfe");
}

void TestParameterSet::littleEndianFields()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QByteArray, hex);
    ParameterSet record = zeroParameterSet();
    // Pairs each offset of the table with the member expected there; a new row needs a case here,
    // or it ends in QFAIL.
    switch (offset) {
    case 56:
        record.interval = static_cast<std::uint16_t>(value);
        break;
    case 58:
        record.timeError = static_cast<std::int16_t>(value);
        break;
    case 32:
        record.minTemp = static_cast<std::int16_t>(value);
        break;
    case 36:
        record.minHumid = static_cast<std::uint16_t>(value);
        break;
    case 40:
        record.iceTemp = static_cast<std::int16_t>(value);
        break;
    default:
        QFAIL("no such field in the table");
    }
    QCOMPARE(bytesAt(record, offset, 2).toHex(), hex);
    // With the two tested bytes blanked, the record must be all zero again, so the assignment
    // touched nothing else.
    QByteArray others = toBytes(record);
    others.replace(offset, 2, QByteArray(2, '\0'));
    QCOMPARE(others, QByteArray(512, '\0'));
}

void TestParameterSet::fromBytesNeedsExactSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("511") << 511 << false;
    QTest::newRow("512") << 512 << true;
    QTest::newRow("513") << 513 << false;
}

void TestParameterSet::fromBytesNeedsExactSize()
{
    QFETCH(int, size);
    QFETCH(bool, taken);
    QByteArray bytes(size, '\x42');
    // Starts from the defaults, which differ from the 0x42 pattern, so the last comparison can
    // tell a loaded record from a refused one. One byte too many is refused just like one too few.
    ParameterSet record = defaultParameterSet();
    QCOMPARE(fromBytes(bytes, &record), taken);
    QCOMPARE(toBytes(record) == QByteArray(512, '\x42'), taken);
}

// The class is defined in a .cpp file, so its moc output is included below, where the full
// definition is visible.
KLIMORA_CORE_TEST_MAIN(TestParameterSet)
#include "tst_parameterset.moc"
