/*
 * Drives the widgets of a real MainWindow and checks them against the fixed record, the limits
 * held by the simulation window and the rows of the series. One direction writes a ParameterSet
 * into the window and calls recordToForm(), after which the tests read the widgets. The other sets
 * widgets, calls formToRecord() and reads parameters(), in places byte by byte. Slider tests also
 * watch the handlers between the two: the push that keeps a minimum below its maximum, the LCD
 * read-outs and the limits passed on. Each test row gets a fresh window, so nothing carries over
 * from one to the next.
 */
#include "app/latin1validator.h"
#include "app/mainwindow.h"
#include "params/formlimits.h"
#include "params/recordvalues.h"
#include "series/seriestable.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"

#include <QClipboard>
#include <QDateEdit>
#include <QLCDNumber>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>

#include <cstring>

namespace {

constexpr int Untouched = -999; // a limit the simulation window never got

// Listed in the order of the simulation window's limit indexes, 0 to 6, which the tables below
// write as bare numbers: 2 is the ice temperature, 5 and 6 the hysteresis pair.
const char *const limitSliders[] = {"slideMinTemp",  "slideMaxTemp",  "slideIceTemp",
                                    "slideMinHumid", "slideMaxHumid", "slideHystTemp",
                                    "slideHystHumid"};

} // namespace

// Qt Test runs the private slots in the order they are declared and finds a table by its name:
// pushes_data() feeds pushes(). A table and its test must be renamed together, or the QFETCH calls
// find no data.
class TestFormBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pushes_data();
    void pushes();
    void readOuts_data();
    void readOuts();
    void spreadLimits_data();
    void spreadLimits();
    void spreadInterval_data();
    void spreadInterval();
    void spreadDateTime_data();
    void spreadDateTime();
    void collect();
    void noDateKept();
    void textAsRecordHoldsIt_data();
    void textAsRecordHoldsIt();
    void noteWhenInputAltered_data();
    void noteWhenInputAltered();
    void roundTrip();
    void rulesAsData();
    void seriesRowLikeForm_data();
    void seriesRowLikeForm();

private:
    // Both the object name and the type T must match the form: findChild returns null otherwise,
    // and callers here use the result at once.
    template <typename T> T *widget(const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    int slider(const char *name) { return widget<QSlider>(name)->value(); }
    // params has no setter; the member itself is not const.
    void spread(const ParameterSet &record)
    {
        // The assignment replaces the whole record but moves no widget. The form follows in
        // recordToForm(), where the slider handlers run as well, so clamping and pushing are part
        // of what a test sees afterwards.
        const_cast<ParameterSet &>(window->parameters()) = record;
        window->recordToForm();
    }
    // Owned by the fixture without a parent: init() creates it and cleanup() deletes it.
    MainWindow *window = nullptr;
};

// Runs before each data row, not once per test function.
void TestFormBinding::init()
{
    // Building the window may already have passed limits on, so all seven are overwritten
    // afterwards. A limit other than Untouched then proves that something sent it during the test.
    window = new MainWindow;
    for (int index = 0; index < 7; ++index)
        window->simulationWindow()->setLimit(index, Untouched);
}

// Qt Test calls this even when a failed QCOMPARE has left the test function early, which is why
// the window is not deleted at the end of the tests.
void TestFormBinding::cleanup()
{
    delete window;
    window = nullptr;
}

// A minimum must stay at least one step below its maximum, and the slider being moved always gets
// its way in these rows: the partner gives way. The index columns are limit numbers of the
// simulation window.
void TestFormBinding::pushes_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("movedIndex");
    QTest::addColumn<int>("partnerIndex");
    QTest::addColumn<int>("partnerStart");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("partnerEnd"); // partnerStart where nothing is pushed

    // Equal values already count as a collision: the minimum arrives at 25 where the maximum
    // stands, so the maximum goes to 26.
    QTest::newRow("min temp onto max") << "MinTemp"
                                       << "MaxTemp" << 0 << 1 << 25 << 25 << 26;
    // The minimum ends at 39, one short of the maximum's 40, so that a push from the very top
    // still has room. The bottom mirrors this with -19 and -20.
    QTest::newRow("min temp to its top") << "MinTemp"
                                         << "MaxTemp" << 0 << 1 << 30 << 39 << 40;
    // A gap of exactly one is enough: 24 under 25 pushes nothing.
    QTest::newRow("min temp below max") << "MinTemp"
                                        << "MaxTemp" << 0 << 1 << 25 << 24 << 25;
    QTest::newRow("max temp to its bottom") << "MaxTemp"
                                            << "MinTemp" << 1 << 0 << 5 << -19 << -20;
    QTest::newRow("max temp onto min") << "MaxTemp"
                                       << "MinTemp" << 1 << 0 << 20 << 20 << 19;
    QTest::newRow("max humid under min") << "MaxHumid"
                                         << "MinHumid" << 4 << 3 << 45 << 40 << 39;
    QTest::newRow("max humid above min") << "MaxHumid"
                                         << "MinHumid" << 4 << 3 << 45 << 47 << 45;
    QTest::newRow("min humid to its top") << "MinHumid"
                                          << "MaxHumid" << 3 << 4 << 55 << 89 << 90;
    QTest::newRow("min humid onto max") << "MinHumid"
                                        << "MaxHumid" << 3 << 4 << 55 << 55 << 56;
}

void TestFormBinding::pushes()
{
    QFETCH(QString, moved);
    QFETCH(QString, partner);
    QFETCH(int, movedIndex);
    QFETCH(int, partnerIndex);
    QFETCH(int, partnerStart);
    QFETCH(int, value);
    QFETCH(int, partnerEnd);

    auto *movedSlider = window->findChild<QSlider *>(QStringLiteral("slide") + moved);
    auto *partnerSlider = window->findChild<QSlider *>(QStringLiteral("slide") + partner);
    auto *movedLcd = window->findChild<QLCDNumber *>(QStringLiteral("lcd") + moved);
    auto *partnerLcd = window->findChild<QLCDNumber *>(QStringLiteral("lcd") + partner);
    QVERIFY(movedSlider && partnerSlider && movedLcd && partnerLcd);

    // The partner is placed first and checked, because the moved slider's starting position could
    // push it away from the value the row relies on.
    partnerSlider->setValue(partnerStart);
    QCOMPARE(partnerSlider->value(), partnerStart);
    // QSlider emits valueChanged only for a real change. If the slider already stood at this
    // value, no handler would run and the checks below would say nothing about the push.
    QVERIFY(movedSlider->value() != value); // the move must really change something
    SimulationClass *sim = window->simulationWindow();
    // Placing the partner has run its handler and may have run the other one too, so both limits
    // are marked again just before the move under test.
    sim->setLimit(movedIndex, Untouched);
    sim->setLimit(partnerIndex, Untouched);

    // Connected after the main window's handler: sees what the simulation
    // window holds once the partner's handler has run.
    QList<QPair<int, int>> seenAtPush;
    connect(partnerSlider, &QSlider::valueChanged, this, [&] {
        seenAtPush.append({sim->limit(partnerIndex), sim->limit(movedIndex)});
    });
    // Everything happens inside this call. In the first row the minimum goes to 25, its handler
    // moves the maximum to 26, the maximum's handler stores limit 1 as 26, the lambda records 26
    // and -999, and then limit 0 becomes 25.
    movedSlider->setValue(value);

    QCOMPARE(movedSlider->value(), value);
    QCOMPARE(partnerSlider->value(), partnerEnd);
    QCOMPARE(movedLcd->intValue(), value);
    QCOMPARE(sim->limit(movedIndex), value);
    // Without a push the partner must stay silent: no signal, and no limit sent again with its old
    // value.
    if (partnerEnd == partnerStart) {
        QVERIFY(seenAtPush.isEmpty());
        QCOMPARE(sim->limit(partnerIndex), Untouched);
        return;
    }
    // Exactly one signal means that the partner reaches its end value in one move and is not
    // pushed a second time.
    QCOMPARE(seenAtPush.size(), 1);
    QCOMPARE(seenAtPush.first().first, partnerEnd); // partner's limit arrived first
    QCOMPARE(seenAtPush.first().second, Untouched); // the moved one not yet
    QCOMPARE(partnerLcd->intValue(), partnerEnd);
    QCOMPARE(sim->limit(partnerIndex), partnerEnd);
}

// The ice temperature is shown as the slider stands, while both hysteresis sliders count tenths:
// position 7 reads 0.7. A position must differ from the slider's starting one, or no signal is
// sent and the limit stays Untouched.
void TestFormBinding::readOuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("shown");
    QTest::newRow("ice temp") << "IceTemp" << 2 << -17 << -17.0;
    QTest::newRow("hyst temp 0.7") << "HystTemp" << 5 << 7 << 0.7;
    QTest::newRow("hyst temp 5.0") << "HystTemp" << 5 << 50 << 5.0;
    QTest::newRow("hyst humid 0.7") << "HystHumid" << 6 << 7 << 0.7;
    QTest::newRow("hyst humid 2.3") << "HystHumid" << 6 << 23 << 2.3;
}

void TestFormBinding::readOuts()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, position);
    QFETCH(double, shown);
    auto *s = window->findChild<QSlider *>(QStringLiteral("slide") + name);
    auto *lcd = window->findChild<QLCDNumber *>(QStringLiteral("lcd") + name);
    QVERIFY(s && lcd);
    s->setValue(position);
    QCOMPARE(lcd->value(), shown);
    QCOMPARE(window->simulationWindow()->limit(index), position); // raw, in tenths
}

// Each row gives the four values as stored and the positions expected once clamping and pushing
// have settled.
void TestFormBinding::spreadLimits_data()
{
    // Record values in hundredths; the sliders clamp and the handlers push.
    QTest::addColumn<int>("minTemp");
    QTest::addColumn<int>("maxTemp");
    QTest::addColumn<int>("minHumid");
    QTest::addColumn<int>("maxHumid");
    QTest::addColumn<QList<int>>("sliders"); // minT, maxT, minH, maxH
    QTest::newRow("defaults") << 500 << 2500 << 4500 << 5500 << QList<int>{5, 25, 45, 55};
    // The maximum wins. With the minimum set to 25 first and the maximum to 20 after it, the push
    // leaves 19 and 20. In the opposite order 25 would push the maximum up to 26, so the order of
    // setting the sliders in recordToForm() matters.
    QTest::newRow("minimum above maximum")
        << 2500 << 2000 << 6000 << 5000 << QList<int>{19, 20, 49, 50};
    // 45 is clamped to 39, which leaves room for the maximum at 40. Humidity does the same with 95
    // and 90, ending at 89 and 90.
    QTest::newRow("minimum beyond its range")
        << 4500 << 4000 << 9500 << 9000 << QList<int>{39, 40, 89, 90};
    // Plain integer division: -250 gives -2, not -3, and 299 gives 2, not 3.
    QTest::newRow("cut toward zero") << -250 << 299 << 1199 << 2001 << QList<int>{-2, 2, 11, 20};
    // 0xFFFF is 65535, so 655 % is clamped to the top of each range. Read as signed it would be
    // -1, cut to 0, and would end at the bottom instead.
    QTest::newRow("humidity read unsigned")
        << -2000 << 4000 << 0xFFFF << 0xFFFF << QList<int>{-20, 40, 89, 90};
}

void TestFormBinding::spreadLimits()
{
    QFETCH(int, minTemp);
    QFETCH(int, maxTemp);
    QFETCH(int, minHumid);
    QFETCH(int, maxHumid);
    QFETCH(QList<int>, sliders);

    ParameterSet record = defaultParameterSet();
    record.minTemp = std::int16_t(minTemp);
    record.maxTemp = std::int16_t(maxTemp);
    record.minHumid = std::uint16_t(minHumid);
    record.maxHumid = std::uint16_t(maxHumid);
    spread(record);

    const QList<int> shown{slider("slideMinTemp"), slider("slideMaxTemp"), slider("slideMinHumid"),
                           slider("slideMaxHumid")};
    QCOMPARE(shown, sliders);
    // Index 2, the ice temperature, lies between the two pairs and is skipped. The simulation
    // window must hold the settled positions, not the ones from before a push.
    const int limitIndex[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(window->simulationWindow()->limit(limitIndex[i]), sliders[i]);
    QCOMPARE(widget<QLCDNumber>("lcdMinTemp")->intValue(), sliders[0]);
    QCOMPARE(widget<QLCDNumber>("lcdMaxHumid")->intValue(), sliders[3]);
}

// The form column lists hours, minutes and seconds. The stored column is the interval collected
// again, which differs from the input wherever the form cannot show it in full.
void TestFormBinding::spreadInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("form");
    QTest::addColumn<int>("stored");
    QTest::newRow("1800") << 1800 << QList<int>{0, 30, 0} << 1800;
    // 3725 s is 1 h 2 min 5 s. Beside minutes other than 0 the seconds are dropped, leaving 3720.
    QTest::newRow("3725 loses its seconds") << 3725 << QList<int>{1, 2, 0} << 3720;
    // 1 h 0 min 59 s: with the minutes at 0 the seconds survive, even next to an hour.
    QTest::newRow("3659 keeps them") << 3659 << QList<int>{1, 0, 59} << 3659;
    QTest::newRow("7200") << 7200 << QList<int>{2, 0, 0} << 7200;
    // Two hours is the ceiling, and at that point minutes and seconds go to 0: 2 h 1 min 1 s is
    // cut to 7200 s.
    QTest::newRow("7261 is 2 h") << 7261 << QList<int>{2, 0, 0} << 7200;
    // The largest value the 16-bit field can hold, a little over 18 hours, ends at the same
    // ceiling.
    QTest::newRow("65535 is 2 h") << 65535 << QList<int>{2, 0, 0} << 7200;
    // All three boxes accept 0, so their ranges alone would allow an interval of 0 s. The form
    // turns it into 1 s, and that is what is collected.
    QTest::newRow("0 becomes 1 s") << 0 << QList<int>{0, 0, 1} << 1;
}

void TestFormBinding::spreadInterval()
{
    QFETCH(int, interval);
    QFETCH(QList<int>, form);
    QFETCH(int, stored);

    // Start from something else, so every box really changes.
    widget<QSpinBox>("spinSecond")->setValue(7);
    ParameterSet record = defaultParameterSet();
    record.interval = std::uint16_t(interval);
    spread(record);

    const QList<int> shown{widget<QSpinBox>("spinHour")->value(),
                           widget<QSpinBox>("spinMinute")->value(),
                           widget<QSpinBox>("spinSecond")->value()};
    QCOMPARE(shown, form);
    window->formToRecord();
    QCOMPARE(int(window->parameters().interval), stored);
}

// The five bytes are year, month, day, hour and minute in BCD: 0x24 stands for 24, not 36. Date
// and time are judged separately, so a bad month still lets the time through and a bad hour still
// lets the date through.
void TestFormBinding::spreadDateTime_data()
{
    QTest::addColumn<QByteArray>("bytes"); // record bytes 20..24
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    // These two must equal the values that spreadDateTime() puts into the editors beforehand. A
    // row expecting one of them says that this editor was left alone.
    const QDate before(2024, 3, 7);
    const QTime earlier(8, 9, 10);
    QTest::newRow("valid") << QByteArray::fromHex("2412241359") << QDate(2024, 12, 24)
                           << QTime(13, 59, 0);
    // Read as 1999, "no valid date": the editor's first day, "kein Datum".
    QTest::newRow("year 0xFF") << QByteArray::fromHex("ff12311200") << QDate(1999, 12, 31)
                               << QTime(12, 0, 0);
    // With year 0xFF the month and day bytes do not count: 1 January gives the same day as 31
    // December above.
    QTest::newRow("year 0xFF, 1 January")
        << QByteArray::fromHex("ff01011200") << QDate(1999, 12, 31) << QTime(12, 0, 0);
    QTest::newRow("month 0x13") << QByteArray::fromHex("2513011200") << before << QTime(12, 0, 0);
    QTest::newRow("month 0x00") << QByteArray::fromHex("2500011200") << before << QTime(12, 0, 0);
    // Each byte is proper BCD and within its own range, yet the day does not exist, so the date
    // has to be checked as a whole.
    QTest::newRow("31 February") << QByteArray::fromHex("2502311200") << before << QTime(12, 0, 0);
    // The low half of 0x1a is no decimal digit. Converting it without a check would give 20, a
    // believable day.
    QTest::newRow("day not BCD") << QByteArray::fromHex("25021a1200") << before << QTime(12, 0, 0);
    QTest::newRow("hour 0x24") << QByteArray::fromHex("2501012400") << QDate(2025, 1, 1) << earlier;
    QTest::newRow("minute 0x60") << QByteArray::fromHex("2501012360") << QDate(2025, 1, 1)
                                 << earlier;
}

void TestFormBinding::spreadDateTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QDate, date);
    QFETCH(QTime, time);

    widget<QDateEdit>("editDate")->setDate(QDate(2024, 3, 7));
    widget<QTimeEdit>("editTime")->setTime(QTime(8, 9, 10));
    ParameterSet record = defaultParameterSet();
    // Relies on the five one-byte fields lying next to each other from startYear on, in the order
    // of the table, and on each row giving exactly five bytes.
    std::memcpy(&record.startYear, bytes.constData(), 5);
    spread(record);
    QCOMPARE(widget<QDateEdit>("editDate")->date(), date);
    QCOMPARE(widget<QTimeEdit>("editTime")->time(), time);
}

// Sets widgets, collects once and compares all 512 bytes, so it covers the layout, the byte order
// and the bytes that no widget feeds.
void TestFormBinding::collect()
{
    // Start from a record full of bytes the form does not own.
    ParameterSet dirty;
    std::memset(&dirty, 0xA5, sizeof dirty);
    // Written without recordToForm(), so the widgets keep their starting values and nothing of the
    // 0xA5 pattern reaches the form.
    const_cast<ParameterSet &>(window->parameters()) = dirty;

    widget<QDateEdit>("editDate")->setDate(QDate(2099, 12, 31));
    // The record has no byte for the seconds of the start time: 23:59:58 is stored as 23 59.
    widget<QTimeEdit>("editTime")->setTime(QTime(23, 59, 58));
    widget<QSpinBox>("spinTimeError")->setValue(-199);
    widget<QSpinBox>("spinSecond")->setValue(59);
    widget<QSpinBox>("spinHour")->setValue(1);
    widget<QSlider>("slideMinTemp")->setValue(-20);
    widget<QSlider>("slideMinHumid")->setValue(89);
    widget<QSlider>("slideIceTemp")->setValue(-5);
    widget<QSlider>("slideHystTemp")->setValue(7);
    widget<QSlider>("slideHystHumid")->setValue(7);
    widget<QLineEdit>("editName")->setText(QStringLiteral("K\u00fcche \u20ac"));
    widget<QLineEdit>("editPlace")->setText(QStringLiteral("Erdgeschoss links"));
    window->formToRecord();

    const QByteArray bytes = toBytes(window->parameters());
    // Starts as zeros, so each byte not filled in below must come out as 0 although the record
    // held 0xA5. Every replacement must be as long as the range it replaces, or all later offsets
    // would shift.
    QByteArray expected(512, '\0');
    // No widget supplies these sixteen bytes. Since the old record held none of them,
    // formToRecord() has to write them itself.
    expected.replace(0, 16, QByteArray::fromHex("5A455048415345545633300033557799"));
    expected.replace(20, 5, QByteArray::fromHex("9912312359"));
    // min -20.00, max 0.00, min 89 %, max 90 % (pushed), ice -5.00
    expected.replace(32, 10, QByteArray::fromHex("30f80000c42228230cfe"));
    // Both hysteresis sliders stand at 7, yet one is stored as 700 and the other as 70: the two
    // fields use different factors. Numbers are stored low byte first, so 700, or 0x02bc, appears
    // as bc 02.
    expected.replace(48, 2, QByteArray::fromHex("bc02"));     // 700
    expected.replace(52, 2, QByteArray::fromHex("4600"));     // 70
    expected.replace(56, 4, QByteArray::fromHex("4b0e39ff")); // 3659 s, -199
    expected.replace(448, 7,
                     QByteArray("K\xfc"
                                "che ?"));
    // The 17 characters are cut to 15, which leaves the last byte of the record at 0.
    expected.replace(496, 15, QByteArray("Erdgeschoss lin"));
    // Compared as spaced hex text, so a failure prints readable bytes.
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));

    QCOMPARE(widget<QLCDNumber>("lcdHystTemp")->value(), 0.7);
    QCOMPARE(widget<QLCDNumber>("lcdHystHumid")->value(), 0.7);
}

// A record without a valid date shows so, prints so and is saved so again;
// stepping below the first real day chooses it as well.
void TestFormBinding::noDateKept()
{
    auto *date = widget<QDateEdit>("editDate");
    ParameterSet record = defaultParameterSet();
    record.startYear = 0xFF;
    spread(record);
    QCOMPARE(date->text(), QStringLiteral("kein Datum"));
    window->formToRecord();
    QCOMPARE(int(window->parameters().startYear), 0xFF);

    // The first real day. One step down reaches 31 December 1999, which is shown as "kein Datum"
    // and stored as 0xFF instead of a BCD year. One step up must lead back here.
    date->setDate(QDate(2000, 1, 1));
    QTest::keyClick(date, Qt::Key_Down);
    QCOMPARE(date->text(), QStringLiteral("kein Datum"));
    window->formToRecord();
    QCOMPARE(int(window->parameters().startYear), 0xFF);
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->date(), QDate(2000, 1, 1));

    // The arrow buttons do the same.
    QStyleOptionSpinBox option;
    // The button has no widget of its own to click, so the style is asked where it draws it. The
    // option needs the editor's size and state for that.
    option.initFrom(date);
    option.subControls = QStyle::SC_All;
    const QRect downButton =
        date->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, date);
    // The date is 1 January 2000 again after the key press above, so a single click has to reach
    // the day that stands for no date.
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, downButton.center());
    QCOMPARE(date->date(), QDate(1999, 12, 31));
}

// What the field shows is what the record carries: no character is
// changed on the way to the card without being seen first.
void TestFormBinding::textAsRecordHoldsIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before"); // text already in the field
    QTest::addColumn<int>("cursor");     // where the new text goes
    QTest::addColumn<bool>("paste");     // false: typed key by key
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursorAfter");

    const QString dash = QStringLiteral("\u2013");
    const QString euro = QStringLiteral("\u20ac");
    // One character for the user but two QChars in the string. Counting per QChar would give two
    // question marks, and typing it key by key would split it, so the rows using it paste.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    QTest::newRow("en dash typed")
        << "editName"
        << "" << 0 << false << QStringLiteral("Bad") + dash + QStringLiteral("Flur") << "Bad?Flur"
        << 8;
    QTest::newRow("en dash pasted")
        << "editName"
        << "" << 0 << true << QStringLiteral("Bad ") + dash + QStringLiteral(" Flur")
        << "Bad ? Flur" << 10;
    // The cursor counts the result, not the end of the text: position 1 plus two inserted
    // characters gives 3, before the B.
    QTest::newRow("pasted inside keeps the cursor")
        << "editName"
        << "AB" << 1 << true << euro + euro << "A??B" << 3;
    QTest::newRow("one ? for a character outside the plane")
        << "editPlace"
        << "" << 0 << true << QStringLiteral("Keller ") + emoji << "Keller ?" << 8;
    QTest::newRow("Latin-1 kept") << "editPlace"
                                  << "" << 0 << false << QStringLiteral("K\u00fcche \u00bd")
                                  << QStringLiteral("K\u00fcche \u00bd") << 7;
    // The name holds 47 characters, so the x still fits and the y is refused.
    QTest::newRow("48th character refused")
        << "editName" << QString(46, QLatin1Char('n')) << 46 << false << "xy"
        << QString(46, QLatin1Char('n')) + QLatin1Char('x') << 47;
    const QString thirtyEmoji = emoji.repeated(30);
    QTest::newRow("30 emoji pasted into the place")
        << "editPlace"
        << "" << 0 << true << thirtyEmoji << QString(15, QLatin1Char('?')) << 15;
    // Replacing comes before cutting. The input is 60 UTF-16 units, more than 47, but only 30
    // question marks, and all of them fit. Cutting first would leave fewer.
    QTest::newRow("30 emoji pasted into the name")
        << "editName"
        << "" << 0 << true << thirtyEmoji << QString(30, QLatin1Char('?')) << 30;
    QTest::newRow("60 emoji pasted into the name")
        << "editName"
        << "" << 0 << true << emoji.repeated(60) << QString(47, QLatin1Char('?')) << 47;
    // Control characters are replaced too, including U+0085, which lies within the Latin-1 range.
    // Being below 0x100 is therefore not enough to be kept.
    QTest::newRow("control characters pasted")
        << "editName"
        << "" << 0 << true << QStringLiteral("a\tb\nc\u0085d\u0007e") << "a?b?c?d?e" << 9;
    // A paste that is too long is shortened, not rejected as a whole: x goes in and y is dropped.
    QTest::newRow("16th character refused")
        << "editPlace" << QString(14, QLatin1Char('p')) << 14 << true << "xy"
        << QString(14, QLatin1Char('p')) + QLatin1Char('x') << 15;
}

void TestFormBinding::textAsRecordHoldsIt()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(int, cursorAfter);

    // The window must really be on screen before the field takes the focus and key events.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *edit = window->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // setText() moves the cursor to the end, so the wanted position is set after it.
    edit->setText(before);
    edit->setFocus();
    edit->setCursorPosition(cursor);
    if (paste) {
        QApplication::clipboard()->setText(input);
        // Makes sure the clipboard delivers the text unchanged. Otherwise a clipboard problem
        // would look like one of the field.
        QCOMPARE(QApplication::clipboard()->text(), input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // As a keyboard layout delivers them: one key event per character.
        for (const QChar c : input)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->cursorPosition(), cursorAfter);

    // Collected and spread again, the field does not change.
    window->formToRecord();
    const ParameterSet collected = window->parameters();
    // A second window starts with its own field contents, so the text found there can come only
    // from the record.
    MainWindow other;
    const_cast<ParameterSet &>(other.parameters()) = collected;
    other.recordToForm();
    QCOMPARE(other.findChild<QLineEdit *>(field)->text(), shown);
}

// The note names the field by its German label and gives the reason. An empty note means that the
// input went in as typed.
void TestFormBinding::noteWhenInputAltered_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    QTest::newRow("cut") << "editPlace" << QString(15, QLatin1Char('p')) << "x"
                         << "Standort: h\u00f6chstens 15 Zeichen";
    QTest::newRow("replaced") << "editName"
                              << "Bad"
                              << "\u20ac"
                              << "Ger\u00e4tename: Zeichen, die das Ger\u00e4t nicht zeigen kann, "
                                 "werden zu \u201e?\u201c";
    QTest::newRow("neither") << "editName"
                             << "Bad"
                             << "x"
                             << "";
}

void TestFormBinding::noteWhenInputAltered()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *edit = window->findChild<QLineEdit *>(field);
    auto *status = window->findChild<QStatusBar *>();
    QVERIFY(edit && status);
    edit->setText(before);
    // Filling the field may itself have left a message, and the row "neither" expects an empty
    // status bar.
    status->clearMessage();
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the character is added to the text instead
    // of replacing it.
    edit->end(false);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, typed, Qt::NoModifier);
    QCOMPARE(status->currentMessage(), note);
}

// Carries one record from a filled form to a second window and back, including values that are
// pushed, cut or lost on the way.
void TestFormBinding::roundTrip()
{
    widget<QDateEdit>("editDate")->setDate(QDate(2031, 2, 28));
    widget<QTimeEdit>("editTime")->setTime(QTime(6, 5, 44));
    widget<QSpinBox>("spinTimeError")->setValue(-199);
    widget<QSpinBox>("spinMinute")->setValue(45);
    widget<QSlider>("slideMaxTemp")->setValue(-10); // pushes the minimum to -11
    widget<QSlider>("slideMaxHumid")->setValue(11); // pushes the minimum to 10
    widget<QSlider>("slideIceTemp")->setValue(40);
    widget<QSlider>("slideHystTemp")->setValue(50);
    widget<QSlider>("slideHystHumid")->setValue(1);
    widget<QLineEdit>("editName")->setText(QString(48, QLatin1Char('n')));
    widget<QLineEdit>("editPlace")->setText(QStringLiteral("Dachb\u00f6den"));
    window->formToRecord();
    const ParameterSet collected = window->parameters();

    MainWindow other;
    const_cast<ParameterSet &>(other.parameters()) = collected;
    other.recordToForm();
    auto *spin = other.findChild<QSpinBox *>(QStringLiteral("spinTimeError"));
    QCOMPARE(spin->value(), -199);
    // The number stays -199 while the box shows a word for it, so value and text are checked
    // separately.
    QCOMPARE(spin->text(), QStringLiteral("keine"));
    QCOMPARE(other.findChild<QDateEdit *>(QStringLiteral("editDate"))->date(), QDate(2031, 2, 28));
    // The 44 seconds set above are gone, as the record stores only hour and minute.
    QCOMPARE(other.findChild<QTimeEdit *>(QStringLiteral("editTime"))->time(), QTime(6, 5, 0));
    QCOMPARE(other.findChild<QSpinBox *>(QStringLiteral("spinMinute"))->value(), 45);
    QCOMPARE(other.findChild<QLineEdit *>(QStringLiteral("editName"))->text(),
             QString(47, QLatin1Char('n')));
    QCOMPARE(other.findChild<QLineEdit *>(QStringLiteral("editPlace"))->text(),
             QStringLiteral("Dachb\u00f6den"));
    // Compared with the first window instead of fixed numbers, so the pushed minimums, -11 and 10,
    // are covered as well.
    for (const char *name : limitSliders)
        QCOMPARE(other.findChild<QSlider *>(QString::fromLatin1(name))->value(), slider(name));

    // Collected again, the same bytes.
    other.formToRecord();
    QCOMPARE(toBytes(other.parameters()), toBytes(collected));
}

// The series holds its cells to these numbers; the form must not drift from them.
void TestFormBinding::rulesAsData()
{
    // Pairs each slider with its entry in the shared limits. When a range or step changes, the
    // form and limitRange() have to change together.
    const QPair<const char *, FormLimit> sliders[] = {
        {"slideMinTemp", FormLimit::MinTemp},    {"slideMaxTemp", FormLimit::MaxTemp},
        {"slideMinHumid", FormLimit::MinHumid},  {"slideMaxHumid", FormLimit::MaxHumid},
        {"slideIceTemp", FormLimit::IceTemp},    {"slideHystTemp", FormLimit::HystTemp},
        {"slideHystHumid", FormLimit::HystHumid}};
    for (const auto &entry : sliders) {
        const QSlider *s = widget<QSlider>(entry.first);
        const LimitRange range = limitRange(entry.second);
        QVERIFY2(s, entry.first);
        QCOMPARE(s->minimum(), range.minimum);
        QCOMPARE(s->maximum(), range.maximum);
        QCOMPARE(s->singleStep(), range.step);
    }
    QCOMPARE(widget<QSpinBox>("spinHour")->maximum(), FormRules::MaxHours);
    QCOMPARE(widget<QSpinBox>("spinMinute")->maximum(), FormRules::MaxMinutes);
    QCOMPARE(widget<QSpinBox>("spinSecond")->maximum(), FormRules::MaxSeconds);
    for (const char *spin : {"spinHour", "spinMinute", "spinSecond"})
        QCOMPARE(widget<QSpinBox>(spin)->minimum(), 0);
    // Gives -1 when the field has no validator or one of another type, so a missing validator
    // shows up as a wrong length instead of a crash.
    const auto length = [this](const char *name) {
        const auto *validator =
            qobject_cast<const Latin1Validator *>(widget<QLineEdit>(name)->validator());
        return validator ? validator->length() : -1;
    };
    QCOMPARE(length("editName"), FormRules::NameLength);
    QCOMPARE(length("editPlace"), FormRules::PlaceLength);
}

void TestFormBinding::seriesRowLikeForm_data()
{
    // interval, minT, maxT, minH, maxH, ice, hystT, hystH as the record holds them
    QTest::addColumn<QList<int>>("record");
    QTest::newRow("defaults") << QList<int>{1800, 500, 2500, 4500, 5500, -500, 100, 700};
    QTest::newRow("crossed") << QList<int>{1800, 2500, 2000, 6000, 5000, -500, 100, 700};
    QTest::newRow("crossed and beyond") << QList<int>{1800, 4500, 4000, 9500, 9000, 4100, 100, 700};
    QTest::newRow("below every range")
        << QList<int>{1800, -3000, -2500, 500, 900, -2100, -10, -100};
    // Equal values settle in favour of the maximum: 15 and 15 become 14 and 15, 30 and 30 become
    // 29 and 30.
    QTest::newRow("equal") << QList<int>{1800, 1500, 1500, 3000, 3000, 0, 500, 5000};
    QTest::newRow("cut toward zero") << QList<int>{1800, -250, 299, 1199, 2001, -199, 19, 799};
    QTest::newRow("3725 s") << QList<int>{3725, 500, 2500, 4500, 5500, -500, 100, 700};
    QTest::newRow("3659 s") << QList<int>{3659, 500, 2500, 4500, 5500, -500, 100, 700};
    QTest::newRow("7261 s") << QList<int>{7261, 500, 2500, 4500, 5500, -500, 100, 700};
    // 60000 does not fit the signed 16-bit field and turns into -5536, so this row also feeds a
    // negative hysteresis.
    QTest::newRow("65535 s") << QList<int>{65535, 500, 2500, 4500, 5500, -500, 60000, 32000};
    QTest::newRow("0 s") << QList<int>{0, 500, 2500, 4500, 5500, -500, 100, 700};
}

// A record taken into the series ends as spreading it ends on the form.
void TestFormBinding::seriesRowLikeForm()
{
    // The table holds no expected results. Both paths start from the same record and are compared
    // with each other; the spread tests above pin down the actual numbers.
    QFETCH(QList<int>, record);
    ParameterSet set = defaultParameterSet();
    set.interval = std::uint16_t(record[0]);
    set.minTemp = std::int16_t(record[1]);
    set.maxTemp = std::int16_t(record[2]);
    set.minHumid = std::uint16_t(record[3]);
    set.maxHumid = std::uint16_t(record[4]);
    set.iceTemp = std::int16_t(record[5]);
    set.hystTemp = std::int16_t(record[6]);
    set.hystHumid = std::int16_t(record[7]);
    spread(set);
    // The form's side goes the whole way, through the widgets and back into the record, while
    // seriesRowFromRecord() below gets the untouched original.
    window->formToRecord();
    const LoggerSettings form = recordSettings(window->parameters());

    const LoggerSettings row = seriesRowFromRecord(set);
    // Both lists must name the ten fields in the same order, since QCOMPARE matches them by
    // position.
    const QList<int> series{row.hours,    row.minutes,  row.seconds, row.minTemp,  row.maxTemp,
                            row.minHumid, row.maxHumid, row.iceTemp, row.hystTemp, row.hystHumid};
    const QList<int> shown{form.hours,    form.minutes,  form.seconds,  form.minTemp,
                           form.maxTemp,  form.minHumid, form.maxHumid, form.iceTemp,
                           form.hystTemp, form.hystHumid};
    QCOMPARE(series, shown);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included here, after the definition.
KLIMORA_TEST_MAIN(TestFormBinding)
#include "tst_formbinding.moc"
