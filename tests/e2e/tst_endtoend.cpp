// Drives the installed program as a user would: a real X server, the
// keyboard, and the files it leaves behind. Nothing of the program's code is
// linked in; the settings file is read back through the toolkit's own INI
// reader, the same way any other program would.

#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The main window's title, with or without the current file's name before it.
const QString AnyMainTitle = QStringLiteral("(.* )?Klimora-Vuvir V 2\\.1");

// An unset variable gives an empty string, which initTestCase() turns into a failure before any
// test runs.
QString programPath()
{
    return QString::fromLocal8Bit(qgetenv("KLIMORA_PROGRAM"));
}

// Optional: with the variable unset the result is empty and firstStartWritesDefaults() takes no
// screenshot.
QString artefactDir()
{
    return QString::fromLocal8Bit(qgetenv("KLIMORA_ARTEFACTS"));
}

// Packs two decimal digits into one byte, tens in the upper half: 24 gives 2 * 16 + 4 = 36, which
// is 0x24. The value must lie between 0 and 99.
int bcd(int value)
{
    return (value / 10) * 16 + value % 10;
}

} // namespace

// One X server serves the whole run, while init() makes a fresh sandbox for each test function and
// each data row. The one QProcess is reused, so cleanup() has to leave it stopped and without a
// working directory.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstStartWritesDefaults();
    void storedRecordComesBack();
    void fileGivenAtStart_data();
    void fileGivenAtStart();

private:
    bool startProgram(const QStringList &arguments = QStringList());
    bool quitWithAltX();
    bool quitWithKeys(const QString &keys);
    QString iniPath() const;

    XSession x;
    QScopedPointer<QTemporaryDir> sandbox;
    QProcess program;
};

void TestEndToEnd::initTestCase()
{
    if (programPath().isEmpty() || !QFile::exists(programPath()))
        QFAIL("KLIMORA_PROGRAM must name the installed executable");
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("Xvfb and xdotool are needed");

    QVERIFY2(x.start(), "the X server did not start");
}

void TestEndToEnd::cleanupTestCase()
{
    x.stop();
}

void TestEndToEnd::init()
{
    // Replacing the old QTemporaryDir deletes it together with its folder, so no settings file
    // carries over into the next test.
    sandbox.reset(new QTemporaryDir);
    QVERIFY(sandbox->isValid());
    for (const char *sub : {"home", "config", "runtime"})
        QVERIFY(QDir(sandbox->path()).mkpath(QString::fromLatin1(sub)));
    // The XDG base directory rules want the runtime folder open to its owner alone.
    QFile::setPermissions(sandbox->path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestEndToEnd::cleanup()
{
    // A failed check returns from the test function at once and can leave the program running. It
    // is killed here, because the next test starts the same QProcess again.
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    // QProcess keeps its working directory between starts, so the folder set for the relative path
    // row would otherwise apply to later tests too.
    program.setWorkingDirectory(QString());
}

// QSettings puts an INI file below XDG_CONFIG_HOME as organisation folder and application file.
// The "config" part must match what startProgram() puts into that variable.
QString TestEndToEnd::iniPath() const
{
    return sandbox->path() + QStringLiteral("/config/Veltrix GmbH/Klimora.ini");
}

// Success means only that the process was launched. Callers still have to wait for the main window
// before they send keys or look at titles.
bool TestEndToEnd::startProgram(const QStringList &arguments)
{
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The first start takes this folder as its project folder, which firstStartWritesDefaults()
    // checks.
    env.insert(QStringLiteral("HOME"), sandbox->path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox->path() + QStringLiteral("/runtime"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath(), arguments);
    return program.waitForStarted(10000);
}

bool TestEndToEnd::quitWithAltX()
{
    return quitWithKeys(QStringLiteral("alt+x"));
}

// Fails when no main window is found within a second or the program outlives the 15 seconds. A
// crash also counts as finished, so callers check the exit code themselves. The short window wait
// is enough because they have already seen the window appear.
bool TestEndToEnd::quitWithKeys(const QString &keys)
{
    const QString id = x.waitForWindow(AnyMainTitle, 1000);
    if (id.isEmpty())
        return false;
    x.keys(id, keys);
    return program.waitForFinished(15000);
}

void TestEndToEnd::firstStartWritesDefaults()
{
    // Guards the premise of the test: the defaults must come from this start, not from a file
    // already there.
    QVERIFY(!QFile::exists(iniPath()));
    QVERIFY(startProgram());
    QVERIFY2(!x.waitForWindow(AnyMainTitle, 20000).isEmpty(), "the main window did not appear");
    QVERIFY2(!x.waitForWindow(QStringLiteral("Simulation"), 10000).isEmpty(),
             "the simulation window did not appear");
    QTest::qWait(500); // let both windows paint before the picture is taken

    if (!artefactDir().isEmpty()) {
        QProcess shot;
        shot.setProcessEnvironment(x.environment());
        // The picture is only an aid for people: neither a missing tool nor a failed capture is
        // checked, so it cannot fail the test.
        shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                              artefactDir() + QStringLiteral("/endtoend.png")});
        shot.waitForFinished(20000);
    }

    QVERIFY2(quitWithAltX(), "Alt+X did not end the program");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QVERIFY(QFile::exists(iniPath()));
    QSettings ini(iniPath(), QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    // The names are checked one by one so that a failure tells which is missing. Together with the
    // count of 12 below, this also rules out additional keys.
    for (const char *key : {"Version", "AppPos", "AppState", "SimPos", "SimV", "SimD", "Settings",
                            "ProjectDir", "RecentFiles", "CardDir", "CurrentFile", "Presets"})
        QVERIFY2(keys.contains(QString::fromLatin1(key)), key);
    QCOMPARE(keys.size(), 12);
    QCOMPARE(ini.value(QStringLiteral("Version")).toInt(), 200);
    QCOMPARE(ini.value(QStringLiteral("SimV")).toBool(), true);
    QCOMPARE(ini.value(QStringLiteral("SimD")).toBool(), true);
    QCOMPARE(ini.value(QStringLiteral("ProjectDir")).toString(),
             sandbox->path() + QStringLiteral("/home"));

    const QByteArray record = ini.value(QStringLiteral("Settings")).toByteArray();
    QCOMPARE(record.size(), 512);
    QCOMPARE(record.left(16).toHex(), QByteArray("5a455048415345545633300033557799"));
    // The default fields; the date and time bytes hold the moment of the run.
    QCOMPARE(record.mid(32, 10).toHex(), QByteArray("f401c40994117c150cfe"));
    // Little-endian like the other 16-bit fields: bc 02 is 0x02bc = 700, or 0.7 on the scale
    // chosenRecord() uses for the humidity hysteresis.
    QCOMPARE(record.mid(48, 2).toHex(), QByteArray("bc02"));
    QCOMPARE(record.mid(52, 2).toHex(), QByteArray("6400"));
    // 08 07 is 0x0708 = 1800 seconds, an interval of half an hour; the 16-bit field after it is
    // zero.
    QCOMPARE(record.mid(56, 4).toHex(), QByteArray("08070000"));
    // The explicit length keeps the terminating zero in the comparison. The text is Latin-1, one
    // byte for the umlaut, so 15 characters and the zero fill the 16 bytes.
    QCOMPARE(record.mid(448, 16), QByteArray("ZEPHA Testger\xe4t\0", 16));
    QCOMPARE(record.mid(496, 13), QByteArray("Veltrix GmbH\0", 13));
    // The start date is the day of the run (or the day before, across midnight).
    const QByteArray date = record.mid(20, 3);
    bool isRunDay = false;
    for (const QDate &day : {QDate::currentDate(), QDate::currentDate().addDays(-1)}) {
        // Year, month and day take one BCD byte each, the year counted from 2000: 17 March 2024
        // becomes 24 03 17 in hex.
        const char expected[] = {char(bcd(day.year() - 2000)), char(bcd(day.month())),
                                 char(bcd(day.day()))};
        isRunDay |= date == QByteArray(expected, 3);
    }
    QVERIFY2(isRunDay, date.toHex().constData());
}

namespace {

// A chosen record: interval 1:02:05, which the form couples to 1:02:00.
QByteArray chosenRecord()
{
    QByteArray record(512, '\0');
    // Each replacement is as long as the range it overwrites. A different length would shift the
    // later fields and change the record's 512 bytes.
    record.replace(0, 16, QByteArray::fromHex("5a455048415345545633300033557799"));
    record.replace(20, 5, QByteArray::fromHex("2403171045"));
    // Writes in place at a byte offset, low byte first whatever the host's byte order. There is no
    // bounds check, so offset + 2 must stay within the record.
    auto put16 = [&record](int offset, qint16 value) {
        qToLittleEndian<qint16>(value, record.data() + offset);
    };
    put16(32, 1800);  // 18 degC
    put16(34, 2200);  // 22 degC
    put16(36, 4000);  // 40 %
    put16(38, 6000);  // 60 %
    put16(40, -1000); // -10 degC
    put16(48, 1200);  // humidity hysteresis 1.2
    put16(52, 30);    // temperature hysteresis 0.3 K
    // 3725 = 3600 + 2 * 60 + 5 seconds. The form drops the 5, so asStored() expects 3720, which is
    // 0x0e88 and stored as 88 0e.
    put16(56, 3725);
    put16(58, 12);
    const QByteArray name("B\xfcro 1. Stock");
    record.replace(448, name.size(), name);
    record.replace(496, 5, QByteArray("Halle"));
    return record;
}

// What the form gives back of `record`: seconds coupled away, date and time
// of the run (taken from `stored`).
QByteArray asStored(QByteArray record, const QByteArray &stored)
{
    record.replace(56, 2, QByteArray::fromHex("880e")); // 3720
    // Copying these five bytes from the result takes date and time out of the comparison, as they
    // differ with every run.
    record.replace(20, 5, stored.mid(20, 5));
    return record;
}

} // namespace

void TestEndToEnd::storedRecordComesBack()
{
    const QByteArray record = chosenRecord();
    {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings"), record);
        // Differs from the default of true, so the simulation window must stay closed and the
        // value must survive the run. The QSettings object writes the file when its block ends,
        // before the program starts.
        ini.setValue(QStringLiteral("SimV"), false);
        ini.setValue(QStringLiteral("ProjectDir"), sandbox->path());
    }

    QVERIFY(startProgram());
    QVERIFY2(!x.waitForWindow(AnyMainTitle, 20000).isEmpty(), "the main window did not appear");
    // Absence can only be shown by waiting: the window gets this pause and the half second below
    // to turn up.
    QTest::qWait(300);
    QVERIFY(x.waitForWindow(QStringLiteral("Simulation"), 500).isEmpty());
    // The desktop's standard quit key ends it as Alt+X does.
    QVERIFY2(quitWithKeys(QStringLiteral("ctrl+q")), "Ctrl+Q did not end the program");
    QCOMPARE(program.exitCode(), 0);

    QSettings ini(iniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("SimV")).toBool(), false);
    QCOMPARE(ini.value(QStringLiteral("ProjectDir")).toString(), sandbox->path());
    const QByteArray stored = ini.value(QStringLiteral("Settings")).toByteArray();
    QCOMPARE(stored.size(), 512);
    QCOMPARE(stored.toHex(), asStored(record, stored).toHex());
}

void TestEndToEnd::fileGivenAtStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("record") << chosenRecord() << false << true;
    QTest::newRow("record, relative path") << chosenRecord() << true << true;
    QByteArray foreign = chosenRecord();
    // Only the first byte differs and the size stays 512, so a refusal can come only from the
    // signature.
    foreign[0] = 'X';
    QTest::newRow("wrong signature") << foreign << false << false;
}

// What a double-click in a file manager does: the path as the one argument.
void TestEndToEnd::fileGivenAtStart()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, relative);
    QFETCH(bool, accepted);
    const QString folder = sandbox->path() + QStringLiteral("/Projekte");
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/Haus.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(512));
    file.close();

    // The bare file name in the relative row resolves only from this folder. The absolute rows
    // leave the working directory alone.
    if (relative)
        program.setWorkingDirectory(folder);
    QVERIFY(startProgram({relative ? QStringLiteral("Haus.dat") : file.fileName()}));
    QVERIFY2(!x.waitForWindow(AnyMainTitle, 20000).isEmpty(), "the main window did not appear");
    // An accepted file must bring no error box, so one second of silence is enough there; a
    // refused one gets ten seconds to show it.
    const QString box = x.waitForWindow(QStringLiteral("Fehler"), accepted ? 1000 : 10000);
    // An accepted file becomes the current one and names the window.
    const QString title = accepted ? QStringLiteral("Haus.dat — Klimora-Vuvir V 2\\.1")
                                   : QStringLiteral("Klimora-Vuvir V 2\\.1");
    QVERIFY2(!x.waitForWindow(title, 1000).isEmpty(), qPrintable(title));
    QCOMPARE(box.isEmpty(), accepted);
    if (!box.isEmpty()) {
        // The box is closed and seen to be gone before Alt+X goes to the main window.
        x.keys(box, QStringLiteral("Return"));
        QVERIFY2(x.waitForWindowGone(QStringLiteral("Fehler"), 10000), "the box did not close");
    }
    QVERIFY2(quitWithAltX(), "Alt+X did not end the program");
    QCOMPARE(program.exitCode(), 0);

    QSettings ini(iniPath(), QSettings::IniFormat);
    // Even a refused file of the right size moves the project folder.
    QCOMPARE(ini.value(QStringLiteral("ProjectDir")).toString(), folder + QLatin1Char('/'));
    const QByteArray stored = ini.value(QStringLiteral("Settings")).toByteArray();
    QCOMPARE(stored.size(), 512);
    // A refused file must leave the default place name in the record, not the one that
    // chosenRecord() put into the file.
    if (accepted)
        QCOMPARE(stored.toHex(), asStored(content, stored).toHex());
    else
        QCOMPARE(stored.mid(448, 16), QByteArray("ZEPHA Testger\xe4t\0", 16));
}

// The test process needs no display of its own; only the program it starts connects to the X
// server.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
