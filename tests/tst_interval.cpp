/*
 * Checks how a recording interval in seconds becomes an estimate of the data volume, and how that
 * estimate becomes the German hint. The table tests call estimateVolume() and volumeHintText()
 * directly and compare with a sentence that expectedHint() puts together on its own. The form
 * tests set the three spin boxes of a real MainWindow and read the hint label back, including the
 * corrections the boxes make to one another. Every data row gets a window of its own, made in
 * init() and deleted in cleanup(), so no row sees the boxes of another.
 */
#include "app/mainwindow.h"
#include "params/intervalrules.h"
#include "testsupport.h"

#include <QLabel>
#include <QLocale>
#include <QSpinBox>

namespace {

// The message as the user reads it, figures filled in by hand; `until` is
// the time up to the record limit, as in "45 Tagen und 12 Stunden".
QString expectedHint(const QString &kb, const QString &mb, const QString &until)
{
    return QStringLiteral("Es werden pro Monat ca. ") + kb + QStringLiteral(" kB (") + mb +
           QStringLiteral(" MB) auf die Karte geschrieben.\n"
                          "\u00c4ltere Programme wie Excel 2003 k\u00f6nnen nur "
                          "65536 Datens\u00e4tze anzeigen.\n"
                          "Diese Grenze w\u00e4re nach ca. ") +
           until + QStringLiteral(" erreicht!");
}

// Turns the text of a kind column into the enum. Anything but "hours" or "days" ends as Years, so
// a misspelt kind is not reported here but shows up later as a wrong kind or text.
HintKind kindOf(const QString &kind)
{
    if (kind == QLatin1String("hours"))
        return HintKind::Hours;
    if (kind == QLatin1String("days"))
        return HintKind::Days;
    return HintKind::Years;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around every data row of every test.
// A slot ending in _data only fills the table for the slot it is named after.
class TestInterval : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void estimate_data();
    void estimate();
    void countsInWords_data();
    void countsInWords();
    void hintOnForm_data();
    void hintOnForm();
    void coupling_data();
    void coupling();

private:
    void setInterval(int hours, int minutes, int seconds);
    MainWindow *window = nullptr;
    // Index 0 is hours, 1 minutes, 2 seconds; the box column of coupling_data() uses the same
    // numbers. The boxes belong to window, so the pointers are valid only from init() to
    // cleanup().
    QSpinBox *spin[3] = {};
    QLabel *hint = nullptr;
};

// Runs before the first init(), so every MainWindow is built with the German default in place; a
// widget takes the default locale when it is constructed.
void TestInterval::initTestCase()
{
    // A German desktop must still show "0.3", not "0,3".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestInterval::init()
{
    window = new MainWindow;
    // The lookup goes by object name. A renamed box or label comes back null and stops the row at
    // the QVERIFY below, before a test uses the pointer.
    spin[0] = window->findChild<QSpinBox *>(QStringLiteral("spinHour"));
    spin[1] = window->findChild<QSpinBox *>(QStringLiteral("spinMinute"));
    spin[2] = window->findChild<QSpinBox *>(QStringLiteral("spinSecond"));
    hint = window->findChild<QLabel *>(QStringLiteral("labelHintA"));
    QVERIFY(spin[0] && spin[1] && spin[2] && hint);
}

void TestInterval::cleanup()
{
    delete window;
    window = nullptr;
}

// Seconds first, then minutes, then hours, so every step is an allowed combination.
void TestInterval::setInterval(int hours, int minutes, int seconds)
{
    spin[2]->setValue(seconds);
    spin[1]->setValue(minutes);
    spin[0]->setValue(hours);
}

void TestInterval::estimate_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("kb");
    QTest::addColumn<QString>("mb");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("until");
    auto row = [](const char *name, int interval, const char *kb, const char *mb, const char *kind,
                  int first, int second, const char *until) {
        QTest::newRow(name) << interval << QString::fromLatin1(kb) << QString::fromLatin1(mb)
                            << QString::fromLatin1(kind) << first << second
                            << QString::fromLatin1(until);
    };
    // kB is 162000 divided by the interval with the fraction cut off, and MB is kB / 1024 to one
    // decimal: 162000 / 1024 = 158.2. The time is 65536 records times the interval: 65536 s are
    // 18.2 hours, shown as 18.
    row("0:00:01", 1, "162000", "158.2", "hours", 18, 0, "18 Stunden");
    // 65536 * 14 s are 254.86 hours, still given in hours alone. One second more makes 273.07
    // hours, which the next row splits into 11 * 24 + 9.
    row("0:00:14 last hours", 14, "11571", "11.3", "hours", 254, 0, "254 Stunden");
    row("0:00:15 first days", 15, "10800", "10.5", "days", 11, 9, "11 Tagen und 9 Stunden");
    row("0:01:00", 60, "2700", "2.6", "days", 45, 12, "45 Tagen und 12 Stunden");
    row("0:04:00 one hour", 240, "675", "0.7", "days", 182, 1, "182 Tagen und 1 Stunde");
    row("0:08:00", 480, "337", "0.3", "days", 364, 2, "364 Tagen und 2 Stunden");
    // The change from days to years: 65536 * 481 s are 364.85 days, that is 364 days and 20 hours.
    // With 482 s it is 365.6 days, and 365 of them count as one year with 0 days over.
    row("481 s last days", 481, "336", "0.3", "days", 364, 20, "364 Tagen und 20 Stunden");
    row("482 s first years", 482, "336", "0.3", "years", 1, 0, "1 Jahr und 0 Tagen");
    row("0:09:00", 540, "300", "0.3", "years", 1, 44, "1 Jahr und 44 Tagen");
    // 162000 / 632 is cut to 256 kB, and 256 / 1024 is exactly 0.25 MB, a tie that has to appear
    // as 0.3.
    row("256 kB, half rounds up", 632, "256", "0.3", "years", 1, 114, "1 Jahr und 114 Tagen");
    row("0:15:00", 900, "180", "0.2", "years", 1, 317, "1 Jahr und 317 Tagen");
    row("964 s one day", 964, "168", "0.2", "years", 2, 1, "2 Jahren und 1 Tag");
    // A year counts as 365 days, without leap days: 65536 hours hold 2730 whole days, and 2730 - 7
    // * 365 = 175.
    row("1:00:00", 3600, "45", "0.0", "years", 7, 175, "7 Jahren und 175 Tagen");
    row("1:00:30", 3630, "44", "0.0", "years", 7, 198, "7 Jahren und 198 Tagen");
    row("2:00:00", 7200, "22", "0.0", "years", 14, 351, "14 Jahren und 351 Tagen");
}

void TestInterval::estimate()
{
    QFETCH(int, interval);
    QFETCH(QString, kb);
    QFETCH(QString, mb);
    QFETCH(QString, kind);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, until);

    const VolumeEstimate e = estimateVolume(quint32(interval));
    // QString::number() writes in the C locale, so these comparisons see a decimal point whatever
    // the default locale is.
    QCOMPARE(QString::number(e.kilobytes), kb);
    QCOMPARE(QString::number(e.megabytes, 'f', 1), mb);
    QCOMPARE(e.kind, kindOf(kind));
    QCOMPARE(int(e.first), first);
    // Hours stand alone in the text, so the second count is not compared for them and the 0 in
    // those rows is a filler.
    if (e.kind != HintKind::Hours)
        QCOMPARE(int(e.second), second);
    QCOMPARE(volumeHintText(e), expectedHint(kb, mb, until));
}

// A count of exactly 1 in the singular, in every place a count stands; every
// other number, 0 and those ending in 1 included, keeps the plural.
void TestInterval::countsInWords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("until");
    QTest::newRow("one year") << "years" << 1 << 317 << "1 Jahr und 317 Tagen";
    QTest::newRow("one day after years") << "years" << 3 << 1 << "3 Jahren und 1 Tag";
    QTest::newRow("one year and one day") << "years" << 1 << 1 << "1 Jahr und 1 Tag";
    QTest::newRow("no days") << "years" << 2 << 0 << "2 Jahren und 0 Tagen";
    QTest::newRow("21 years, 21 days") << "years" << 21 << 21 << "21 Jahren und 21 Tagen";
    QTest::newRow("one day and one hour") << "days" << 1 << 1 << "1 Tag und 1 Stunde";
    QTest::newRow("one hour after days") << "days" << 182 << 1 << "182 Tagen und 1 Stunde";
    QTest::newRow("no hours") << "days" << 11 << 0 << "11 Tagen und 0 Stunden";
    QTest::newRow("21 days, 21 hours") << "days" << 21 << 21 << "21 Tagen und 21 Stunden";
    QTest::newRow("one hour") << "hours" << 1 << 0 << "1 Stunde";
    QTest::newRow("no hour") << "hours" << 0 << 0 << "0 Stunden";
    QTest::newRow("21 hours") << "hours" << 21 << 0 << "21 Stunden";
}

void TestInterval::countsInWords()
{
    QFETCH(QString, kind);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, until);

    // Built by hand, without estimateVolume(): its figures begin at 18 hours for one second, so "1
    // Stunde" or "0 Stunden" would not come up for real intervals. The braces refuse narrowing,
    // hence the casts from int.
    const VolumeEstimate e{300, 0.3, kindOf(kind), quint32(first), quint32(second)};
    QCOMPARE(volumeHintText(e), expectedHint(QStringLiteral("300"), QStringLiteral("0.3"), until));
}

void TestInterval::hintOnForm_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, int h, int m, int s, const char *kb, const char *mb,
                  const char *until) {
        QTest::newRow(name) << h << m << s
                            << expectedHint(QString::fromLatin1(kb), QString::fromLatin1(mb),
                                            QString::fromLatin1(until));
    };
    row("0:00:01", 0, 0, 1, "162000", "158.2", "18 Stunden");
    row("0:00:14", 0, 0, 14, "11571", "11.3", "254 Stunden");
    row("0:00:15", 0, 0, 15, "10800", "10.5", "11 Tagen und 9 Stunden");
    row("0:01:00", 0, 1, 0, "2700", "2.6", "45 Tagen und 12 Stunden");
    row("0:04:00", 0, 4, 0, "675", "0.7", "182 Tagen und 1 Stunde");
    row("0:08:00", 0, 8, 0, "337", "0.3", "364 Tagen und 2 Stunden");
    row("0:09:00", 0, 9, 0, "300", "0.3", "1 Jahr und 44 Tagen");
    row("0:15:00", 0, 15, 0, "180", "0.2", "1 Jahr und 317 Tagen");
    row("1:00:00", 1, 0, 0, "45", "0.0", "7 Jahren und 175 Tagen");
    row("1:00:30", 1, 0, 30, "44", "0.0", "7 Jahren und 198 Tagen");
    row("2:00:00", 2, 0, 0, "22", "0.0", "14 Jahren und 351 Tagen");
}

void TestInterval::hintOnForm()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, text);

    QCOMPARE(hint->text(), QStringLiteral("X")); // nothing before the first change
    setInterval(hours, minutes, seconds);
    // Shows that the requested interval survived the coupling of the boxes; otherwise the hint
    // might be checked against an interval that is not set.
    QCOMPARE(spin[0]->value(), hours);
    QCOMPARE(spin[1]->value(), minutes);
    QCOMPARE(spin[2]->value(), seconds);
    QCOMPARE(hint->text(), text);
}

void TestInterval::coupling_data()
{
    QTest::addColumn<QList<int>>("start"); // h, m, s reached step by step
    QTest::addColumn<int>("box");          // 0 hours, 1 minutes, 2 seconds
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("expected");
    // An interval of 0:00:00 does not stand: when the last box that is not zero goes to 0, the
    // seconds become 1.
    QTest::newRow("hours 1 -> 0 gives 0:00:01")
        << QList<int>{1, 0, 0} << 0 << 0 << QList<int>{0, 0, 1};
    QTest::newRow("seconds 5 -> 0 gives 0:00:01")
        << QList<int>{0, 0, 5} << 2 << 0 << QList<int>{0, 0, 1};
    QTest::newRow("minutes 1 -> 0 gives 0:00:01")
        << QList<int>{0, 1, 0} << 1 << 0 << QList<int>{0, 0, 1};
    QTest::newRow("1:00:30 stays") << QList<int>{1, 0, 0} << 2 << 30 << QList<int>{1, 0, 30};
    // Seconds are accepted beside an hour, as in 1:00:30 above, but not beside a minute: the
    // second returns to 0 and the minute stays.
    QTest::newRow("second beside minute goes back")
        << QList<int>{0, 1, 0} << 2 << 1 << QList<int>{0, 1, 0};
    QTest::newRow("minute clears seconds") << QList<int>{0, 0, 40} << 1 << 3 << QList<int>{0, 3, 0};
    QTest::newRow("hour 2 clears minutes") << QList<int>{1, 5, 0} << 0 << 2 << QList<int>{2, 0, 0};
    QTest::newRow("hour 2 clears seconds") << QList<int>{1, 0, 30} << 0 << 2 << QList<int>{2, 0, 0};
    // At 2 hours a change to minutes or seconds is taken back; the hour is not lowered to make
    // room for it.
    QTest::newRow("no minutes at 2 h") << QList<int>{2, 0, 0} << 1 << 10 << QList<int>{2, 0, 0};
    QTest::newRow("no seconds at 2 h") << QList<int>{2, 0, 0} << 2 << 10 << QList<int>{2, 0, 0};
    QTest::newRow("back below 2 h") << QList<int>{2, 0, 0} << 0 << 1 << QList<int>{1, 0, 0};
}

void TestInterval::coupling()
{
    QFETCH(QList<int>, start);
    QFETCH(int, box);
    QFETCH(int, value);
    QFETCH(QList<int>, expected);

    setInterval(start[0], start[1], start[2]);
    QCOMPARE(QList<int>({spin[0]->value(), spin[1]->value(), spin[2]->value()}), start);

    // The boxes are read straight after this call, with no event loop in between, so the form has
    // to make its corrections while setValue() is still running.
    spin[box]->setValue(value);
    const QList<int> shown{spin[0]->value(), spin[1]->value(), spin[2]->value()};
    QCOMPARE(shown, expected);

    // The text always belongs to what the boxes show in the end.
    const int seconds = expected[0] * 3600 + expected[1] * 60 + expected[2];
    QCOMPARE(hint->text(), volumeHintText(estimateVolume(quint32(seconds))));
    // The fixed wording of the hint has no comma, so one found here would be a decimal comma from
    // the German locale set in initTestCase().
    QVERIFY(!hint->text().contains(QLatin1Char(',')));
}

KLIMORA_TEST_MAIN(TestInterval)
#include "tst_interval.moc"
