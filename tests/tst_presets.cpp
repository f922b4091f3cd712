/*
 * Checks the rules for presets without a window: reading stored lines, merging two lists of them,
 * applying a preset to a form's record and the bookkeeping of PresetStore. A stored preset is one
 * line of name, tab and Base64 record, which entry() builds from the records that room() makes.
 * The table-driven tests pass such lines to free functions. The last test works on one store,
 * where rename, save and remove change names(), and removedNames() yields the kind of list that
 * mergedPresets() takes as `removed`.
 */
#include "coretestsupport.h"
#include "params/parameterfile.h"
#include "params/presets.h"

namespace {

// Takes whole units and stores hundredths, so room(-5) holds -500. The 16-bit field limits the
// argument to -327 to 327. The name inside the record stays "Keller" unless given and is
// independent of the preset's name, which stands before the tab in entry().
ParameterSet room(int minTemp, const char *name = "Keller")
{
    ParameterSet record = defaultParameterSet();
    record.minTemp = std::int16_t(minTemp * 100);
    copyLatin1(record.name, QString::fromLatin1(name), Record::NameWidth);
    return record;
}

QString entry(const QString &name, const ParameterSet &record)
{
    return name + QLatin1Char('\t') + QString::fromLatin1(toBytes(record).toBase64());
}

} // namespace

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
};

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
    // A record of 512 bytes makes 684 Base64 characters. Without the last eight, 676 are left,
    // which decode to 507 bytes.
    QTest::newRow("record cut short")
        << QStringList{bad.left(bad.size() - 8), keller} << QStringList{"Keller"};
    QTest::newRow("no Base64") << QStringList{QStringLiteral("Bad\t###"), keller}
                               << QStringList{"Keller"};
    QTest::newRow("name twice, the first counts")
        << QStringList{bad, entry(QStringLiteral("Bad"), room(2))} << QStringList{"Bad"};
    // A name with a blank at its edge is refused as it stands, not trimmed and accepted; hence the
    // empty list.
    QTest::newRow("blank around the name")
        << QStringList{entry(QStringLiteral(" Bad"), room(1))} << QStringList();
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
    // Lines that were passed over are absent from the result, so the lists can't be compared as a
    // whole; instead the lines written must be found unchanged among those read.
    for (const QString &line : storedPresets(presets))
        QVERIFY(stored.contains(line));
}

void TestPresets::merged_data()
{
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    const QString bad = entry(QStringLiteral("Bad"), room(18));
    const QString badOther = entry(QStringLiteral("Bad"), room(20));
    const QString keller = entry(QStringLiteral("Keller"), room(5));
    const QString dach = entry(QStringLiteral("Dachboden"), room(-5));
    QTest::newRow("nothing stored meanwhile")
        << QStringList{bad} << QStringList() << QStringList() << QStringList{bad};
    QTest::newRow("another's new preset kept")
        << QStringList{bad} << QStringList() << QStringList{keller} << QStringList{bad, keller};
    // The two "Bad" records differ, 18 against 20, so the expected list tells which one survived.
    // The result has the own lines first and then those that only the settings held.
    QTest::newRow("own wins by name") << QStringList{bad} << QStringList()
                                      << QStringList{badOther, keller} << QStringList{bad, keller};
    QTest::newRow("removed here stays removed")
        << QStringList{bad} << QStringList{"Keller"} << QStringList{keller, dach}
        << QStringList{bad, dach};
    // A rename reaches the merge as a new own line plus the old name in `removed`; without the
    // latter, the stored "Keller" would come back beside its new name.
    QTest::newRow("renamed here: the old name goes")
        << QStringList{entry(QStringLiteral("Keller Nord"), room(5))} << QStringList{"Keller"}
        << QStringList{keller} << QStringList{entry(QStringLiteral("Keller Nord"), room(5))};
    QTest::newRow("broken stored entry dropped")
        << QStringList{bad} << QStringList() << QStringList{QStringLiteral("x\ty")}
        << QStringList{bad};
}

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
    ParameterSet form = room(5, "Keller");
    copyLatin1(form.place, QStringLiteral("Nord"), Record::PlaceWidth);
    form.startYear = 0x26;
    form.startMinute = 0x42;
    form.timeError = -7;
    // Name, clock correction and start year differ from the form's, 12 against -7 and 0x01 against
    // 0x26, so a field taken from the wrong side is noticed.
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

void TestPresets::storeKeepsWhatWasRemoved()
{
    PresetStore store;
    store.setStored(
        {entry(QStringLiteral("Bad"), room(18)), entry(QStringLiteral("Keller"), room(5))});
    QVERIFY(store.rename(QStringLiteral("Keller"), QStringLiteral("Keller Nord")));
    QVERIFY(!store.rename(QStringLiteral("Bad"), QStringLiteral("Keller Nord")));
    store.save(QStringLiteral("Bad"), room(21));
    // Saved and removed again without having been among the stored lines, "Dachboden" leaves no
    // trace in removedNames(); the renamed "Keller" does.
    store.save(QStringLiteral("Dachboden"), room(-5));
    store.remove(QStringLiteral("Dachboden"));
    QCOMPARE(store.names(), (QStringList{"Bad", "Keller Nord"}));
    QCOMPARE(store.removedNames(), QStringList{"Keller"});
    // Starts as zeros, so the 2100 can only come from find(): 21 times 100, the value saved over
    // the stored 18.
    ParameterSet bad = zeroParameterSet();
    QVERIFY(store.find(QStringLiteral("Bad"), &bad));
    QCOMPARE(bad.minTemp, std::int16_t(2100));
}

KLIMORA_CORE_TEST_MAIN(TestPresets)
#include "tst_presets.moc"
