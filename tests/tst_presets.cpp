/*
 * Checks presets, which are named parameter records kept as text lines, from reading a single line
 * up to storing a whole settings file. Two helpers make the input: one builds a record, the other
 * packs it with a name into a stored line. Table-driven slots feed such lines to the reading and
 * merging functions, one slot checks which fields a preset may change in a form, and two drive a
 * PresetStore through saves, renames and removals. The last pair writes a settings file in a
 * temporary folder and reads it back. The slots share no state, so their order does not matter.
 */
#include "app/settingsstore.h"
#include "coretestsupport.h"
#include "params/parameterfile.h"
#include "params/presets.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

// The minimum temperature is what makes a record recognisable. It is held in hundredths, so
// room(18) stores 1800 and room(-5) stores -500. The 16-bit field takes arguments from -327 to
// 327.
ParameterSet room(int minTemp, const char *name = "Keller")
{
    ParameterSet record = defaultParameterSet();
    record.minTemp = std::int16_t(minTemp * 100);
    copyLatin1(record.name, QString::fromLatin1(name), Record::NameWidth);
    return record;
}

// A line is the name, a tab and the Base64 text of the record. The 512 record bytes become 171
// groups of four characters, 684 in all, so the line for "Bad" has 3 + 1 + 684 = 688 characters.
QString entry(const QString &name, const ParameterSet &record)
{
    return name + QLatin1Char('\t') + QString::fromLatin1(toBytes(record).toBase64());
}

} // namespace

// QtTest takes a slot whose name ends in _data as the table of its namesake, so the two names must
// change together. The column names in the table must also match the QFETCH names in the test.
class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void fromStored_data();
    void fromStored();
    void merged_data();
    void merged();
    void appliedFields();
    void storeKeepsWhatWasRemoved();
    void limits_data();
    void limits();
    void settingsOverCap_data();
    void settingsOverCap();
};

// In the rows with one broken line, a good "Keller" follows it. That shows that a bad entry is
// skipped and does not end the reading.
void TestPresets::fromStored_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("names");
    const QString bad = entry(QStringLiteral("Bad"), room(18));
    const QString keller = entry(QStringLiteral("Keller"), room(5));
    QTest::newRow("two good") << QStringList{bad, keller} << QStringList{"Bad", "Keller"};
    QTest::newRow("no tab") << QStringList{QStringLiteral("Bad"), keller} << QStringList{"Keller"};
    QTest::newRow("no name") << QStringList{entry(QString(), room(1)), keller}
                             << QStringList{"Keller"};
    // Eight characters less leave 676 of Base64, which still are whole groups of four and decode
    // to 507 bytes. The text is thus well formed and the entry must fail for the record's size.
    QTest::newRow("record cut short")
        << QStringList{bad.left(bad.size() - 8), keller} << QStringList{"Keller"};
    // Qt's lenient decoder skips characters outside the Base64 alphabet, so "###" would give no
    // bytes and no error. The entry has to be dropped for lack of a whole record.
    QTest::newRow("no Base64") << QStringList{QStringLiteral("Bad\t###"), keller}
                               << QStringList{"Keller"};
    // The second line carries another record, so the two lines differ as text and the duplicate
    // can be found by the name alone.
    QTest::newRow("name twice, the first counts")
        << QStringList{bad, entry(QStringLiteral("Bad"), room(2))} << QStringList{"Bad"};
    // Such a name is refused and not trimmed: the expected list is empty, where trimming would
    // give "Bad".
    QTest::newRow("blank around the name")
        << QStringList{entry(QStringLiteral(" Bad"), room(1))} << QStringList();
    // The name needs no escaping in the line. The ampersand, which Qt menus and buttons read as a
    // mnemonic mark, has to come back as a plain character.
    QTest::newRow("umlaut and ampersand")
        << QStringList{entry(QStringLiteral("Küche & Bad"), room(1))}
        << QStringList{QStringLiteral("Küche & Bad")};
}

void TestPresets::fromStored()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, names);
    const QVector<Preset> presets = presetsFromStored(stored);
    QStringList read;
    for (const Preset &preset : presets)
        read << preset.name;
    QCOMPARE(read, names);
    // What was read stores as it came.
    QCOMPARE(presetsFromStored(storedPresets(presets)).size(), presets.size());
    // A record has one Base64 form, so a line written again must equal the line it was read from.
    // The check runs from output to input only, because entries dropped while reading are missing
    // from the output.
    for (const QString &line : storedPresets(presets))
        QVERIFY(stored.contains(line));
}

// The rows give this side's own lines, the names it removed and the lines found in the file at
// saving. The expected order is the own lines first, then what else the file holds.
void TestPresets::merged_data()
{
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    const QString bad = entry(QStringLiteral("Bad"), room(18));
    // Same name as the line above but 2000 in place of 1800, so the result shows which of the two
    // lines won.
    const QString badOther = entry(QStringLiteral("Bad"), room(20));
    const QString keller = entry(QStringLiteral("Keller"), room(5));
    const QString dach = entry(QStringLiteral("Dachboden"), room(-5));
    QTest::newRow("nothing stored meanwhile")
        << QStringList{bad} << QStringList() << QStringList() << QStringList{bad};
    QTest::newRow("another's new preset kept")
        << QStringList{bad} << QStringList() << QStringList{keller} << QStringList{bad, keller};
    QTest::newRow("own wins by name") << QStringList{bad} << QStringList()
                                      << QStringList{badOther, keller} << QStringList{bad, keller};
    // Without the list of removed names, "Keller" would look like a preset somebody else had added
    // and would come back. "Dachboden" is just as unknown here but was not removed, so it stays.
    QTest::newRow("removed here stays removed")
        << QStringList{bad} << QStringList{"Keller"} << QStringList{keller, dach}
        << QStringList{bad, dach};
    // A rename reaches the merge as a new own line plus the old name among the removed ones. With
    // the new line alone the result would hold both "Keller Nord" and "Keller".
    QTest::newRow("renamed here: the old name goes")
        << QStringList{entry(QStringLiteral("Keller Nord"), room(5))} << QStringList{"Keller"}
        << QStringList{keller} << QStringList{entry(QStringLiteral("Keller Nord"), room(5))};
    QTest::newRow("broken stored entry dropped")
        << QStringList{bad} << QStringList() << QStringList{QStringLiteral("x\ty")}
        << QStringList{bad};
}

// The comparison is on whole lines, so it covers the records and the order as well as the names.
void TestPresets::merged()
{
    QFETCH(QStringList, own);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QCOMPARE(mergedPresets(own, removed, stored), expected);
}

// Interval, limits and hystereses come from the preset; name, place, start
// and clock correction stay the form's.
void TestPresets::appliedFields()
{
    // Name, clock correction and start year differ between the form and the preset below, so a
    // field taken from the wrong side shows up.
    ParameterSet form = room(5, "Keller");
    copyLatin1(form.place, QStringLiteral("Nord"), Record::PlaceWidth);
    form.startYear = 0x26;
    form.startMinute = 0x42;
    form.timeError = -7;
    ParameterSet preset = room(18, "Vorlage");
    preset.maxTemp = 2600;
    preset.minHumid = 4000;
    preset.maxHumid = 6000;
    preset.iceTemp = 300;
    preset.hystTemp = 200;
    preset.hystHumid = 900;
    preset.interval = 600;
    preset.timeError = 12;
    preset.startYear = 0x01;

    // The checks below split the record in two: eight fields must equal the preset's and five the
    // form's. A field added to withPreset() belongs in one of the two groups.
    const ParameterSet applied = withPreset(form, preset);
    QCOMPARE(applied.minTemp, preset.minTemp);
    QCOMPARE(applied.maxTemp, preset.maxTemp);
    QCOMPARE(applied.minHumid, preset.minHumid);
    QCOMPARE(applied.maxHumid, preset.maxHumid);
    QCOMPARE(applied.iceTemp, preset.iceTemp);
    QCOMPARE(applied.hystTemp, preset.hystTemp);
    QCOMPARE(applied.hystHumid, preset.hystHumid);
    QCOMPARE(applied.interval, preset.interval);
    QCOMPARE(applied.timeError, form.timeError);
    QCOMPARE(applied.startYear, form.startYear);
    QCOMPARE(applied.startMinute, form.startMinute);
    QCOMPARE(readLatin1(applied.name, Record::NameWidth), QStringLiteral("Keller"));
    QCOMPARE(readLatin1(applied.place, Record::PlaceWidth), QStringLiteral("Nord"));
}

// The steps build on one another within one store, so their order matters. The names reported as
// removed at the end play the part that the "removed" column has in the merge rows.
void TestPresets::storeKeepsWhatWasRemoved()
{
    PresetStore store;
    store.setStored(
        {entry(QStringLiteral("Bad"), room(18)), entry(QStringLiteral("Keller"), room(5))});
    QVERIFY(store.rename(QStringLiteral("Keller"), QStringLiteral("Keller Nord")));
    // Refused because the new name is taken; otherwise two presets would share a name or one would
    // be lost.
    QVERIFY(!store.rename(QStringLiteral("Bad"), QStringLiteral("Keller Nord")));
    // Saving under a name in use replaces the record and adds no second entry, so the list of
    // names keeps its length and the minimum goes from 1800 to 2100.
    store.save(QStringLiteral("Bad"), room(21));
    store.save(QStringLiteral("Dachboden"), room(-5));
    // "Dachboden" was saved and removed here without having come in through setStored(), so the
    // removed names checked below hold "Keller" alone.
    store.remove(QStringLiteral("Dachboden"));
    QCOMPARE(store.names(), (QStringList{"Bad", "Keller Nord"}));
    QCOMPARE(store.removedNames(), QStringList{"Keller"});
    // Starts from a zero record so that the 2100 checked below can only come from find().
    ParameterSet bad = zeroParameterSet();
    QVERIFY(store.find(QStringLiteral("Bad"), &bad));
    QCOMPARE(bad.minTemp, std::int16_t(2100));
}

// The rows stand on both sides of two limits, the length of a name and the number of presets. The
// error text doubles as the expected outcome: if it is empty, the save must succeed.
void TestPresets::limits_data()
{
    QTest::addColumn<int>("stored"); // presets "P0", "P1", ... before
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // empty: saved

    QTest::newRow("name of 100") << 0 << QString(100, QLatin1Char('n')) << QString();
    QTest::newRow("name of 101") << 0 << QString(101, QLatin1Char('n'))
                                 << QStringLiteral("Der Name ist länger als 100 Zeichen.");
    QTest::newRow("the 1000th") << 999 << QStringLiteral("neu") << QString();
    QTest::newRow("the 1001st") << 1000 << QStringLiteral("neu")
                                << QStringLiteral(
                                       "Es können höchstens 1000 Vorlagen gespeichert werden.");
    // "P7" is among the names P0 to P999 that the test puts in first. The save replaces an entry
    // and the count stays at 1000, so the limit must hold back new names only.
    QTest::newRow("replacing one of 1000") << 1000 << QStringLiteral("P7") << QString();
}

void TestPresets::limits()
{
    QFETCH(int, stored);
    QFETCH(QString, name);
    QFETCH(QString, error);
    QStringList entries;
    for (int index = 0; index < stored; ++index)
        entries << entry(QStringLiteral("P%1").arg(index), room(5));
    PresetStore store;
    store.setStored(entries);
    QString refused;
    QCOMPARE(store.save(name, room(21), &refused), error.isEmpty());
    QCOMPARE(refused, error);
    // In the refused rows the name was not stored before, so finding it afterwards would mean that
    // the refused save still left something behind.
    QCOMPARE(store.contains(name), error.isEmpty());
    // Names with "P" are the generated ones, so such a save adds nothing. The next line then
    // expects 999 + 1 = 1000 for the new name and 1000 + 0 for both the refused and the replacing
    // save.
    const bool replaced = name.startsWith(QLatin1Char('P'));
    QCOMPARE(store.names().size(), stored + (error.isEmpty() && !replaced ? 1 : 0));
    // Restricted to the rows about name length: with 999 or 1000 presets in the store, the extra
    // save or the one before it would run into the limit on their number. The new name uses
    // another letter, so that its length alone decides.
    if (stored == 0) {
        // A rename to a name too long says the same.
        refused.clear();
        store.save(QStringLiteral("kurz"), room(5));
        QCOMPARE(
            store.rename(QStringLiteral("kurz"), QString(name.size(), QLatin1Char('m')), &refused),
            error.isEmpty());
        QCOMPARE(refused, error);
    }
}

void TestPresets::settingsOverCap_data()
{
    QTest::addColumn<int>("handMade");   // presets in the file before, after the own two
    QTest::addColumn<int>("nameLength"); // of the hand-made ones
    QTest::addColumn<int>("projectDir"); // length of another value
    QTest::addColumn<QStringList>("notKept");

    QStringList beyond;
    // The two own presets count towards the limit, so MaxPresets - 2 of the hand-made ones fit.
    // With the 1000 that limits() expects, P00000 to P00997 stay and the 9002 names from P00998 on
    // are left out.
    for (int index = MaxPresets - 2; index < 10000; ++index)
        beyond << QStringLiteral("P%1").arg(index, 5, 10, QLatin1Char('0'));
    QTest::newRow("10000 made by hand") << 10000 << 0 << 10 << beyond;
    // Each name has 200 + 5 characters, over the 100 allowed, so both hand-made entries go while
    // the own two stay.
    QTest::newRow("names too long") << 2 << 200 << 10
                                    << QStringList{QString(200, QLatin1Char('x')) + "00000",
                                                   QString(200, QLatin1Char('x')) + "00001"};
    // The other values alone nearly fill the file: presets from the end go.
    QTest::newRow("other values near the cap")
        << 0 << 0 << int(MaxSettingsSize - 1000) << QStringList{"Keller"};
}

// A settings file over its cap still stores every other value; what is
// left out is named.
void TestPresets::settingsOverCap()
{
    QFETCH(int, handMade);
    QFETCH(int, nameLength);
    QFETCH(int, projectDir);
    QFETCH(QStringList, notKept);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Klimora.ini"));
    QStringList hand;
    for (int index = 0; index < handMade; ++index)
        hand << entry(
            (nameLength > 0 ? QString(nameLength, QLatin1Char('x')) : QStringLiteral("P")) +
                QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0')),
            room(5));
    // The block ends the life of the QSettings object, whose destructor writes what is still
    // pending. The hand-made presets must be in the file before storeSettings() looks at it.
    if (!hand.isEmpty()) {
        QSettings made(path, QSettings::IniFormat);
        made.setValue(QStringLiteral("Presets"), hand);
    }

    // In the row near the cap this value leaves about 1000 bytes. The line for "Bad" with its 688
    // characters fits, the one for "Keller" with another 691 does not, which is why only "Keller"
    // is expected among the names left out.
    const QString dir(projectDir, QLatin1Char('d'));
    QStringList left;
    const FileStatus status = storeSettings(
        path,
        {{QStringLiteral("ProjectDir"), dir},
         {QStringLiteral("Presets"), QStringList{entry(QStringLiteral("Bad"), room(18)),
                                                 entry(QStringLiteral("Keller"), room(5))}}},
        {}, {}, &left);
    // Leaving presets out is not a failure: the status stays good and the names in left are the
    // only report of it.
    QVERIFY(status.ok());
    QCOMPARE(left, notKept);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is parsed from its raw bytes by topLevelSettings(), so the test covers the way back
    // in as well as the writing.
    const QVariantMap stored = topLevelSettings(file.readAll());
    QCOMPARE(stored.value(QStringLiteral("ProjectDir")).toString(), dir);
    const QVector<Preset> presets =
        presetsFromStored(stored.value(QStringLiteral("Presets")).toStringList());
    QVERIFY(!presets.isEmpty());
    QCOMPARE(presets.first().name, QStringLiteral("Bad"));
    // The rows give 2 + 10000 - 9002 = 1000, 2 + 2 - 2 = 2 and 2 + 0 - 1 = 1, so nothing may
    // vanish without being named.
    QCOMPARE(presets.size(), 2 + handMade - notKept.size());
}

// The moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file, and it must come after the class.
KLIMORA_CORE_TEST_MAIN(TestPresets)
#include "tst_presets.moc"
