#include "app/mainwindow.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "app/windowplacement.h"
#include "params/parameterfile.h"
#include "questions.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QAction>
#include <QDataStream>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets a FileFailure travel in a QVariant, which the "reason" column of settingsNotStored_data and
// the fetch of it need.
Q_DECLARE_METATYPE(FileFailure)

namespace {

// The position in this array is the index of the limit in the simulation window:
// limitsHandedOverOnce compares slider number index with limit(index). A slider added or moved
// here must match the order setLimit() and limit() use.
const char *const limitSliders[] = {"slideMinTemp",  "slideMaxTemp",  "slideIceTemp",
                                    "slideMinHumid", "slideMaxHumid", "slideHystTemp",
                                    "slideHystHumid"};

// The defaults of the store, packed independently from their decoded figures.
const QByteArray appPosHex =
    "01d9d0cb000300000000003f0000005500000230000002c2000000470000007300000228000002ba"
    "00000000000000000780000000470000007300000228000002ba";
const QByteArray simPosHex =
    "01d9d0cb000300000000023100000065000004b4000002580000023900000083000004ac00000250"
    "000000000000000007800000023900000083000004ac00000250";
const QByteArray appStateHex =
    "000000ff00000000fd00000000000000020000028b00000004000000040000000800000008fc00000000";

// Each call gives a new object on the same file. Used as a temporary, as in store().setValue(...),
// it is destroyed at the end of the statement and writes its change out then, so a window started
// on the next line finds the value on disk.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrix GmbH"),
                     QStringLiteral("Klimora"));
}

// Looks the widget up by object name and by class, through all levels below the window. The result
// is null if either does not fit, and the callers use it at once, so a widget renamed in the form
// must be renamed here too.
template <typename T> T *child(const MainWindow &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// As the entry point does it.
std::unique_ptr<MainWindow> start()
{
    auto window = std::make_unique<MainWindow>();
    // Shown before the settings are read, so a stored geometry is applied to a window that is
    // already on the screen.
    window->show();
    window->readSettings();
    return window;
}

// Runs the current test function again on a virtual X display of the given size.
void runAgainOnXDisplay(const QString &size)
{
    // In the child a wrong size means the display did not come up as asked. Failing here ends the
    // matter; starting one more child would go on without end. The macro leaves just this helper,
    // so the callers return right after it.
    if (TestSupport::isXDisplayChild())
        QFAIL("the virtual display does not have the size asked for");
    TestSupport::XDisplay display;
    display.screen = size;
    TestSupport::runAgainOnXDisplay("TestSettings", display);
}

// The size of the normal geometry in a value of QWidget::saveGeometry.
QSize storedNormalSize(const QByteArray &geometry)
{
    // The stream's default byte order, big-endian, is the one the toolkit writes with. Bytes that
    // end early leave zeros in the edges, so an empty value gives 0 - 0 + 1, a size of 1 x 1, and
    // not garbage.
    QDataStream stream(geometry);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    qint32 frame[4] = {}, normal[4] = {};
    // These three are read to get past the header; the edges would be shifted without it.
    stream >> magic >> major >> minor;
    // The frame comes before the normal geometry and has to be read off the stream although its
    // figures are not used.
    for (qint32 &edge : frame)
        stream >> edge;
    for (qint32 &edge : normal)
        stream >> edge;
    // The edges are left, top, right, bottom, with right and bottom still inside the rectangle.
    // Edges 10 and 109 therefore mean 109 - 10 + 1 = 100 pixels.
    return QSize(normal[2] - normal[0] + 1, normal[3] - normal[1] + 1);
}

// Each key of a stored file with the kind of its value as written: bytes or
// plain text. Read from the file itself, as the store caches what it wrote.
QMap<QString, QString> storedKinds(const QString &path)
{
    QFile file(path);
    // A file that cannot be read gives an empty map, which then fails the comparison with the
    // expected keys.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> kinds;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The first '=' ends the key, so one inside the value does no harm. Section headers and
        // blank lines have none, give -1 and are passed over. "SimV=true" becomes SimV as text, a
        // line with @ByteArray( becomes bytes. The marker is searched for anywhere in the value,
        // as the store may put a quotation mark before it.
        const int equals = line.indexOf('=');
        if (equals > 0)
            kinds.insert(QString::fromLatin1(line.left(equals)),
                         line.mid(equals + 1).contains("@ByteArray(") ? QStringLiteral("bytes")
                                                                      : QStringLiteral("text"));
    }
    return kinds;
}

} // namespace

// The test runner calls the private slots in the order they are declared. A slot ending in _data
// fills the rows for the slot of the same name, and init() runs again before each of these rows.
// The plain private section below is for helpers, which the runner does not call as tests.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void geometryFormat_data();
    void geometryFormat();
    void defaultGeometries();
    void defaultState();
    void firstStart();
    void firstStartOnFullHdScreen();
    void limitsHandedOverOnce();
    void restartCycle();
    void storedSetOfWrongLength_data();
    void storedSetOfWrongLength();
    void storedGeometryFitsScreen_data();
    void storedGeometryFitsScreen();
    void storedIntervalZero();
    void settingsNotStored_data();
    void settingsNotStored();
    void handEditedFile_data();
    void handEditedFile();
    void settingsFileIsPipe();
    void recentMerge_data();
    void recentMerge();
    void twoInstancesKeepBothLists();
    void recentFilesKept();
    void keyLines_data();
    void keyLines();
    void storeInReadOnlyFolder();
    void storeOfQt5Build();
    void currentFileRestored_data();
    void currentFileRestored();

private:
    // Its macros return from this helper alone. After a failure in it the calling test goes on,
    // though it is already marked as failed.
    void checkDefaultForm(const MainWindow &window);
};

void TestSettings::init()
{
    // The result is not looked at, since removing a file that is not there fails as well. What
    // counts is the next line: nothing may be left at the path. The pipe that settingsFileIsPipe
    // leaves behind is removed here in the same way.
    QFile::remove(TestSupport::settingsFile());
    QVERIFY(!QFile::exists(TestSupport::settingsFile()));
}

// The window state is kept as an int, so the column needs no type declared for it; the test casts
// it back.
void TestSettings::geometryFormat_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << int(Qt::WindowNoState);
    QTest::newRow("maximized") << int(Qt::WindowMaximized);
    QTest::newRow("full screen") << int(Qt::WindowFullScreen);
}

// Fills the fields from the window's own getters, encodes them and compares with what saveGeometry
// gives for the same window at the same moment. Both sides are turned into spaced hex, so a
// failure shows which byte differs.
void TestSettings::geometryFormat()
{
    QFETCH(int, state);
    // The encoder must write exactly what the toolkit writes for a real window.
    QWidget window;
    // Set before the state, so that a maximized or full-screen window has a normal geometry to go
    // back to, one that differs from its current one.
    window.setGeometry(QRect(71, 115, 300, 200));
    window.setWindowState(Qt::WindowState(state));
    window.show();
    // Frame and state may still change until the window is exposed; the fields below have to be
    // read after that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The fields are filled by position. Frame, normal and current geometry are all rectangles, so
    // the compiler would not notice two of them changing places, but the rows with a maximized or
    // full-screen window would.
    const SavedGeometry fields{window.frameGeometry(),
                               window.normalGeometry(),
                               0,
                               window.isMaximized(),
                               window.isFullScreen(),
                               QGuiApplication::primaryScreen()->geometry().width(),
                               window.geometry()};
    QCOMPARE(encodeGeometry(fields).toHex(' '), window.saveGeometry().toHex(' '));
}

// The length follows from the fields: 8 bytes of header, three rectangles of 16, two numbers of 4
// and two flags of 1 make 8 + 48 + 8 + 2 = 66. It is compared first, so a field of the wrong width
// shows as a wrong length before the long hex strings are compared.
void TestSettings::defaultGeometries()
{
    QCOMPARE(SettingsDefaults::appGeometry().size(), 66);
    QCOMPARE(SettingsDefaults::appGeometry().toHex(), appPosHex);
    QCOMPARE(SettingsDefaults::simulationGeometry().size(), 66);
    QCOMPARE(SettingsDefaults::simulationGeometry().toHex(), simPosHex);
}

void TestSettings::defaultState()
{
    // Checked against the packed figures first; the rest of the test then holds the same default
    // against what a live window writes.
    QCOMPARE(SettingsDefaults::appState().toHex(), appStateHex);

    // What this main window writes itself; only the central area's size
    // depends on the moment, so that field is set to the default's 2 x 651.
    MainWindow window;
    window.show();
    QByteArray written = window.saveState(0);
    // The length must be right before bytes are replaced by position: 13 + 8 = 21 lies well inside
    // 42, and putting 8 bytes in place of 8 keeps the length.
    QCOMPARE(written.size(), 42);
    written.replace(13, 8, QByteArray::fromHex("000000020000028b"));
    QCOMPARE(written.toHex(' '), SettingsDefaults::appState().toHex(' '));
    // Equal bytes are not enough, the toolkit has to accept them as well. The 0 is the version
    // number and must be the one given to saveState above, as restoreState refuses a state saved
    // under another.
    QVERIFY(window.restoreState(SettingsDefaults::appState(), 0));
}

// The figures are written out here rather than taken from defaultParameterSet(), so a default
// changed by mistake is noticed. Shared by the tests in which the program has to fall back to its
// defaults: nothing stored, a record of the wrong length, a pipe in place of the file.
void TestSettings::checkDefaultForm(const MainWindow &window)
{
    QCOMPARE(child<QSlider>(window, "slideMinTemp")->value(), 5);
    QCOMPARE(child<QSlider>(window, "slideMaxTemp")->value(), 25);
    QCOMPARE(child<QSlider>(window, "slideMinHumid")->value(), 45);
    QCOMPARE(child<QSlider>(window, "slideMaxHumid")->value(), 55);
    QCOMPARE(child<QSlider>(window, "slideIceTemp")->value(), -5);
    QCOMPARE(child<QSlider>(window, "slideHystTemp")->value(), 10);
    QCOMPARE(child<QSlider>(window, "slideHystHumid")->value(), 7);
    // The three boxes together show one interval, here 0:30:00.
    QCOMPARE(child<QSpinBox>(window, "spinHour")->value(), 0);
    QCOMPARE(child<QSpinBox>(window, "spinMinute")->value(), 30);
    QCOMPARE(child<QSpinBox>(window, "spinSecond")->value(), 0);
    QCOMPARE(child<QSpinBox>(window, "spinTimeError")->value(), 0);
    QCOMPARE(child<QLineEdit>(window, "editName")->text(), QStringLiteral("ZEPHA Testger\u00e4t"));
    QCOMPARE(child<QLineEdit>(window, "editPlace")->text(), QStringLiteral("Veltrix GmbH"));
    // The amount belongs to the interval of 30 minutes. At one second storedIntervalZero expects
    // 162000 kB; at 1800 seconds it is 162000 / 1800 = 90 kB, and 90 / 1024 is shown as 0.1 MB.
    // Just the beginning is compared, so the rest of the hint may be reworded.
    QVERIFY(child<QLabel>(window, "labelHintA")
                ->text()
                .startsWith(QStringLiteral("Es werden pro Monat ca. 90 kB (0.1 MB)")));
}

void TestSettings::firstStart()
{
    const auto window = start();
    checkDefaultForm(*window);
    // The record has to equal the defaults in each byte, even though the form already offers
    // another date below. Offering the present time must therefore not write into the record at
    // this stage.
    QCOMPARE(toBytes(window->parameters()), toBytes(defaultParameterSet()));
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
    QVERIFY(child<QAction>(*window, "actionSimulation")->isChecked());
    QVERIFY(child<QAction>(*window, "actionDock")->isChecked());
    QVERIFY(window->simulationWindow()->isVisible());
    QVERIFY(window->isWindowReady());

    // The stored date is 15.12.2015 15:17; the form offers now instead.
    QCOMPARE(child<QDateEdit>(*window, "editDate")->date(), QDate::currentDate());
    // Up to two minutes of difference are allowed either way, since time passes between filling
    // the field and reading it here.
    const QTime shown = child<QTimeEdit>(*window, "editTime")->time();
    QVERIFY2(qAbs(shown.secsTo(QTime::currentTime())) < 120, qPrintable(shown.toString()));

    // Nothing was written by reading.
    QVERIFY(!QFile::exists(TestSupport::settingsFile()));
}

void TestSettings::firstStartOnFullHdScreen()
{
    // The stored geometries name a 1920-pixel screen; the toolkit refuses to
    // restore a geometry on a screen of much another width (the offscreen
    // one is 800), so this runs again on a virtual 1920 x 1080 X display.
    if (QGuiApplication::primaryScreen()->geometry().width() != 1920) {
        // The child repeats this function on the larger display. The return after it matters: the
        // checks below would otherwise run on the wrong screen too.
        runAgainOnXDisplay(QStringLiteral("1920x1080"));
        return;
    }

    // A plain widget takes both values first. If that fails, the toolkit refuses the bytes
    // themselves; if just the later checks fail, the cause lies in how the program applies them.
    QWidget probe;
    QVERIFY(probe.restoreGeometry(SettingsDefaults::appGeometry()));
    QVERIFY(probe.restoreGeometry(SettingsDefaults::simulationGeometry()));

    const auto window = start();
    // The form's fonts here may need more height than the stored 584 pixels;
    // the window's minimum (the form's with the menu bar) then wins.
    const int height = qMax(584, window->minimumSize().height());
    // Polled rather than compared once, because an X server carries out moves and resizes some
    // time after they are asked for.
    QTRY_COMPARE(window->geometry(), QRect(71, 115, 482, height));
    SimulationClass *simulation = window->simulationWindow();
    QVERIFY(simulation->isVisible());
    // Without a window manager there is no frame, so the docking rule puts
    // the simulation window beside the client area itself.
    QTRY_COMPARE(simulation->pos(), dockPointRight(window->frameGeometry(), window->width()));
}

void TestSettings::limitsHandedOverOnce()
{
    // Sliders that already stand at the stored values emit nothing.
    ParameterSet record = defaultParameterSet();
    record.minTemp = 0;
    record.iceTemp = 0;
    record.hystTemp = 0;
    record.hystHumid = 0;
    store().setValue(QStringLiteral("Settings"), toBytes(record));

    // Built by hand instead of with start(), because the marker values below have to be set
    // between showing the window and reading the settings.
    MainWindow window;
    window.show();
    // -999 marks a limit as not handed over. One that readSettings() leaves out keeps it and then
    // differs from its slider.
    for (int index = 0; index < 7; ++index)
        window.simulationWindow()->setLimit(index, -999);
    window.readSettings();
    for (int index = 0; index < 7; ++index) {
        const int position = child<QSlider>(window, limitSliders[index])->value();
        QCOMPARE(window.simulationWindow()->limit(index), position);
    }
    // The loop shows that sliders and limits agree, which they could also do on a wrong value.
    // These two tie the first and the last limit to the zeros stored above.
    QCOMPARE(window.simulationWindow()->limit(0), 0);
    QCOMPARE(window.simulationWindow()->limit(6), 0);
}

// One whole round: start on a store with two keys, change the form, close, compare the stored keys
// with the window, start again and look at the form. The blocks matter, as the first window has to
// be gone before the second one starts.
void TestSettings::restartCycle()
{
    {
        // The block ends the life of this object, which writes both values out before the window
        // reads them. The old Version of 5 has to be replaced by 200 at the close.
        QSettings settings = store();
        settings.setValue(QStringLiteral("Version"), 5);
        settings.setValue(QStringLiteral("ProjectDir"), QStringLiteral("/srv/projekte/"));
    }

    {
        const auto window = start();
        QCOMPARE(window->currentProjectDir(), QStringLiteral("/srv/projekte/"));
        child<QLineEdit>(*window, "editName")->setText(QStringLiteral("Keller Nord"));
        child<QSlider>(*window, "slideMinTemp")->setValue(12);
        child<QSlider>(*window, "slideHystHumid")->setValue(23);
        child<QSpinBox>(*window, "spinMinute")->setValue(0);
        child<QSpinBox>(*window, "spinSecond")->setValue(5);
        // Comes back below as the text "keine", which is why the later check reads the text of the
        // box and not its value.
        child<QSpinBox>(*window, "spinTimeError")->setValue(-199);
        // A date that must not survive: after the restart the form has to offer today, not
        // 1.1.2020.
        child<QDateEdit>(*window, "editDate")->setDate(QDate(2020, 1, 1));
        child<QAction>(*window, "actionDock")->setChecked(false);
        // Unchecking the action must hide the simulation window at once, and the hidden state must
        // then be stored as SimV false and hold at the next start.
        child<QAction>(*window, "actionSimulation")->setChecked(false);
        QVERIFY(!window->simulationWindow()->isVisible());
        QVERIFY(window->close()); // stores, never asks

        // Read while the closed window still exists, so that the stored bytes can be compared with
        // what the window itself gives for geometry, state and record.
        QSettings settings = store();
        QCOMPARE(settings.value(QStringLiteral("Version")).toInt(), 200);
        QCOMPARE(settings.value(QStringLiteral("SimV")).toBool(), false);
        QCOMPARE(settings.value(QStringLiteral("SimD")).toBool(), false);
        QCOMPARE(settings.value(QStringLiteral("ProjectDir")).toString(),
                 QStringLiteral("/srv/projekte/"));
        // The close has taken the form over into the record, so this also covers the name and
        // slider values set above.
        QCOMPARE(settings.value(QStringLiteral("Settings")).toByteArray(),
                 toBytes(window->parameters()));
        QCOMPARE(settings.value(QStringLiteral("AppPos")).toByteArray(), window->saveGeometry());
        QCOMPARE(settings.value(QStringLiteral("AppState")).toByteArray(), window->saveState(0));
        QCOMPARE(settings.value(QStringLiteral("SimPos")).toByteArray(),
                 window->simulationWindow()->saveGeometry());
    }

    const auto window = start();
    QCOMPARE(child<QLineEdit>(*window, "editName")->text(), QStringLiteral("Keller Nord"));
    QCOMPARE(child<QSlider>(*window, "slideMinTemp")->value(), 12);
    QCOMPARE(child<QSlider>(*window, "slideHystHumid")->value(), 23);
    QCOMPARE(child<QSpinBox>(*window, "spinMinute")->value(), 0);
    QCOMPARE(child<QSpinBox>(*window, "spinSecond")->value(), 5);
    QCOMPARE(child<QSpinBox>(*window, "spinTimeError")->text(), QStringLiteral("keine"));
    QCOMPARE(child<QDateEdit>(*window, "editDate")->date(), QDate::currentDate());
    QVERIFY(!child<QAction>(*window, "actionSimulation")->isChecked());
    QVERIFY(!window->simulationWindow()->isVisible());
    QVERIFY(!child<QAction>(*window, "actionDock")->isChecked());
    QCOMPARE(window->currentProjectDir(), QStringLiteral("/srv/projekte/"));
}

// The stored bytes come from a record whose name and lowest temperature differ from the defaults,
// so a set taken over in part would show. A whole record has 512 bytes; 511 and 513 miss that by
// one on either side.
void TestSettings::storedSetOfWrongLength_data()
{
    QTest::addColumn<QByteArray>("stored");
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, QStringLiteral("abgeschnitten"), Record::NameWidth);
    record.minTemp = 1500;
    const QByteArray bytes = toBytes(record);
    QTest::newRow("100 bytes of a record") << bytes.left(100);
    QTest::newRow("511 bytes") << bytes.left(511);
    QTest::newRow("513 bytes") << bytes + 'x';
    QTest::newRow("empty") << QByteArray();
}

// A stored set counts as a whole or not at all: with a wrong length both the record and the form
// must be the defaults, with no field filled from the bytes that are there.
void TestSettings::storedSetOfWrongLength()
{
    QFETCH(QByteArray, stored);
    store().setValue(QStringLiteral("Settings"), stored);
    const auto window = start();
    QCOMPARE(toBytes(window->parameters()), toBytes(defaultParameterSet()));
    checkDefaultForm(*window);
}

// Three kinds of trouble, each for both windows: larger than the screen, of a fair size but wholly
// off the screen, and maximized with a huge normal geometry that shows once the window leaves that
// state.
void TestSettings::storedGeometryFitsScreen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("main window 40000 x 40000") << "AppPos" << QRect(0, 0, 40000, 40000) << false;
    QTest::newRow("simulation 40000 x 40000") << "SimPos" << QRect(0, 0, 40000, 40000) << false;
    QTest::newRow("main window on a screen gone")
        << "AppPos" << QRect(5000, 4000, 500, 400) << false;
    QTest::newRow("simulation on a screen gone")
        << "SimPos" << QRect(-6000, 100, 600, 400) << false;
    QTest::newRow("main window maximized, 30000 x 30000")
        << "AppPos" << QRect(0, 0, 30000, 30000) << true;
    QTest::newRow("simulation maximized, 30000 x 30000")
        << "SimPos" << QRect(0, 0, 30000, 30000) << true;
}

// A geometry from another machine's screen, a hand edit or a broken file.
void TestSettings::storedGeometryFitsScreen()
{
    QFETCH(QString, key);
    QFETCH(QRect, stored);
    QFETCH(bool, maximized);
    // The offscreen screen is too small for the form itself; a real one is not.
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1280, 1024)) {
        runAgainOnXDisplay(QStringLiteral("1280x1024"));
        return;
    }
    // The toolkit only restores a geometry recorded on a screen of about the
    // same width, so the value names this one's.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The full width, not the available one, is what a geometry records. The available area, which
    // leaves out panels, is what the window is measured against below.
    const int width = QGuiApplication::primaryScreen()->geometry().width();
    // One rectangle serves as frame, normal and current geometry, so whichever of them the program
    // goes by is out of bounds.
    store().setValue(key, encodeGeometry({stored, stored, 0, maximized, false, width, stored}));
    // Docked, the simulation window would follow the main window instead.
    store().setValue(QStringLiteral("SimD"), false);

    // Taken before the start, because the figure is the peak of the whole process so far and does
    // not fall again. The difference to the second reading is what starting and painting the
    // window added to that peak.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto window = start();
    // The cast gives both branches a common type; the simulation window's pointer then converts to
    // QWidget by itself.
    QWidget *restored = key == QLatin1String("AppPos") ? static_cast<QWidget *>(window.get())
                                                       : window->simulationWindow();
    QVERIFY(restored->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(restored));
    QCoreApplication::processEvents();
    // Grabbing paints the widget at its full size, so the memory a huge window costs falls between
    // the two readings.
    const QImage painted = restored->grab().toImage();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    // Within reach: no larger than the screen, its top left corner on it.
    const QRect frame = restored->frameGeometry();
    const QString where = QStringLiteral("%1,%2 %3x%4")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height());
    // The position and size are put in the message, since a bare failed condition would not tell
    // where the window went.
    QVERIFY2(frame.width() <= screen.width() && frame.height() <= screen.height(),
             qPrintable(where));
    QVERIFY2(screen.contains(frame.topLeft()), qPrintable(where));
    // Left the maximized state, the window must fit as well.
    const QRect normal = restored->normalGeometry();
    QVERIFY2(normal.width() <= screen.width() && normal.height() <= screen.height(),
             qPrintable(QStringLiteral("normal %1x%2").arg(normal.width()).arg(normal.height())));
    QVERIFY(painted.width() <= screen.width() && painted.height() <= screen.height());
    // The figure is in kB on Linux, so the bound is 200 MB. At 4 bytes a pixel a window of 40000 x
    // 40000 needs about 6.4 GB for one image, one of 1280 x 1024 about 5 MB, so the bound tells
    // the two apart with room to spare.
    const long grownKb = after.ru_maxrss - before.ru_maxrss;
    QVERIFY2(grownKb < 200 * 1024,
             qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(grownKb)));
}

void TestSettings::storedIntervalZero()
{
    // No spin box changes on spreading 0:00:00, yet the form must not keep it.
    ParameterSet record = defaultParameterSet();
    record.interval = 0;
    store().setValue(QStringLiteral("Settings"), toBytes(record));
    const auto window = start();
    // An interval of nothing is raised to the smallest one, a second, already in the form.
    QCOMPARE(child<QSpinBox>(*window, "spinSecond")->value(), 1);
    // The hint must go by the raised interval as well: 162000 kB, divided by 1024, is 158.2 MB.
    QVERIFY(child<QLabel>(*window, "labelHintA")
                ->text()
                .startsWith(QStringLiteral("Es werden pro Monat ca. 162000 kB (158.2 MB)")));
    // Takes the form over into the record, so the check after it shows that the second also gets
    // there and is not just displayed.
    window->formToRecord();
    QCOMPARE(int(window->parameters().interval), 1);
}

// The fault is a word the test compares with to set the trouble up, so it must be spelled the same
// in both places. The reason is the one the message box has to give in its details.
void TestSettings::settingsNotStored_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<FileFailure>("reason");
    QTest::newRow("settings file is a folder")
        << "file is a folder" << false << FileFailure::NotRegularFile;
    QTest::newRow("settings folder is a file")
        << "folder is a file" << false << FileFailure::FolderMissing;
    QTest::newRow("full file system") << "full" << false << FileFailure::NoSpace;
    QTest::newRow("full file system, earlier file") << "full" << true << FileFailure::NoSpace;
    QTest::newRow("file-size limit, earlier file") << "size limit" << true << FileFailure::TooLarge;
}

// Closing must say when the form cannot be kept, keep the earlier file as it
// was, and still close.
void TestSettings::settingsNotStored()
{
    QFETCH(QString, fault);
    QFETCH(bool, earlierFile);
    QFETCH(FileFailure, reason);
    std::unique_ptr<TestSupport::ScratchFileSystem> scratch;
    QTemporaryDir config;
    QString root = config.path();
    if (fault == QLatin1String("full")) {
        scratch = std::make_unique<TestSupport::ScratchFileSystem>(16);
        // Without a mounted file system nothing can be filled up, so the row is skipped with the
        // cause and not failed.
        if (!scratch->isMounted())
            QSKIP(qPrintable(scratch->error() +
                             QStringLiteral("; the other rows take the same path")));
        root = scratch->path();
    }
    // Built the way QSettings lays its files out: organization as folder, application as file
    // name. The message box must name this very path.
    const QString folder = root + QStringLiteral("/Veltrix GmbH");
    const QString file = folder + QStringLiteral("/Klimora.ini");
    // Both ways to the folder are turned to the new root: setPath for QSettings, the environment
    // variable for code that works the path out from it. setPath does not reach objects that
    // already exist, so it comes before the first window.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root));
    // A guard, because a failing check returns early and the following tests would then work in a
    // folder that is gone. It runs before the folder and the scratch file system are removed, and
    // after the window declared further down is destroyed.
    const auto restorePath = qScopeGuard([configHome] {
        qputenv("XDG_CONFIG_HOME", configHome);
        TestSupport::pointSettingsToSandbox();
    });
    QByteArray earlier;
    if (earlierFile) {
        // The earlier file is written by the program itself, in a full start and close, before any
        // fault is set up.
        start()->close();
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        earlier = stored.readAll();
        // Above the limit below, so a cut file would show.
        QVERIFY(earlier.size() > 1000);
    }
    if (fault == QLatin1String("file is a folder")) {
        // Makes a folder at the path of the file, together with the folder above it.
        QVERIFY(QDir().mkpath(file));
    } else if (fault == QLatin1String("folder is a file")) {
        // A plain file takes the name of the folder, so the settings file has no place to go.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (fault == QLatin1String("full")) {
        // The folder has to be made before the space is used up, as a full file system might
        // refuse it.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(scratch->fill());
    }

    const auto window = start();
    // Makes the form differ from the earlier file. If the close did manage to write, the
    // comparison of the bytes at the end would show it.
    child<QLineEdit>(*window, "editName")->setText(QStringLiteral("nie gespeichert"));
    Questions questions;
    // Set before the close, because the box comes up while close() is still running.
    questions.answer(QStringLiteral("OK"));
    // The present limit is fetched for all rows, as it is set back after the close in all of them.
    rlimit normal{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &normal), 0);
    if (fault == QLatin1String("size limit")) {
        // The program ignores the signal, so the limit shows as a short write.
        const rlimit low{1000, normal.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &low), 0);
    }
    // The result is kept and checked after the limit is back. A check that failed before that
    // would return and leave the low limit to the rest of the process. Just the soft limit was
    // lowered, so it may be raised again without special rights.
    const bool closed = window->close();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &normal), 0);
    QVERIFY(closed);

    const MessageRequest box = questions.last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(box.text,
             QStringLiteral("Die Einstellungen konnten nicht in \u201e%1\u201c gespeichert "
                            "werden.")
                 .arg(file));
    // The expected reason is built by the same function that words it for the user, so the row
    // names the kind of failure and no text.
    QCOMPARE(box.details, failureReason(fileFailed(reason)));
    QVERIFY(!window->isVisible());
    if (earlierFile) {
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), earlier);
        // Hidden files are listed as well, so a temporary file left beside the settings would be
        // found.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("Klimora.ini")});
    }
}

void TestSettings::handEditedFile_data()
{
    QTest::addColumn<QByteArray>("edit");
    const QByteArray plain = "[General]\nProjectDir=/srv/alt\nNeuer=42\n";
    QTest::newRow("comment line") << "# von Hand\n" + plain;
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + plain;
    QTest::newRow("line without =") << plain + "nur Text\n";
    QTest::newRow("mistyped section header") << plain + "[Genral\nSimV=false\n";
    QTest::newRow("own key in another section")
        << plain + "[Anderes]\nVersion=3\nProjectDir=/srv/fremd\n";
    QByteArray huge = plain + "RecentFiles=";
    for (int index = 0; index < 100000; ++index)
        huge += QByteArray("/srv/projekte/klimaanlage/keller-nord-") +
                QByteArray::number(index).rightJustified(6, '0') + ".dat, ";
    huge += "/srv/x.dat\n";
    QTest::newRow("100000 recent files") << huge;
    // The toolkit's binary value form, read as it stands, would ask for a
    // list of 1.7 billion entries ("ings" as its length) and end the start.
    const QByteArray list = "@Variant(\\0\\0\\0\\tings)";
    QTest::newRow("binary list value") << plain + "SimV=" + list + "\n";
    QTest::newRow("binary value quoted") << plain + "Fremd=\"" + list + "\"\n";
    QTest::newRow("binary value in a list") << plain + "Fremd=a, " + list + "\n";
    QTest::newRow("binary value behind an escape")
        << plain + "Fremd=\\x40Variant(\\0\\0\\0\\tings)\n";
    QTest::newRow("binary value over a continued line")
        << plain + "Fremd=@Var\\\niant(\\0\\0\\0\\tings)\n";
}

// One edit by hand must not make every later close fail: the file is read
// as far as it goes and written anew, keys of others at the top level kept.
void TestSettings::handEditedFile()
{
    QFETCH(QByteArray, edit);
    const QString projectDir = QStringLiteral("/srv/alt");
    // Opening a file for writing does not make the folder it is in.
    QVERIFY(QDir().mkpath(QFileInfo(TestSupport::settingsFile()).path()));
    {
        // The block closes the file, so the edit is on disk in full when the window starts.
        QFile file(TestSupport::settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(edit), edit.size());
    }

    {
        const auto window = start();
        QCOMPARE(window->currentProjectDir(), projectDir);
        QVERIFY(window->recentFileList().size() <= 8);
        // No answer is given to it, as this close has nothing to ask or report.
        Questions none;
        QVERIFY(window->close());
    }
    QFile file(TestSupport::settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes themselves are looked at and not the values through QSettings, since a key written
    // twice or a line left over would not be seen there.
    const QByteArray written = file.readAll();
    const QStringList keys{"Version", "AppPos",   "AppState",   "SimPos",     "SimV",
                           "SimD",    "Settings", "ProjectDir", "RecentFiles"};
    // On failure the message shows the first 2000 bytes, enough to see the keys without printing a
    // whole long file.
    QVERIFY2(holdsEveryKeyOnce(written, keys), written.left(2000).constData());
    // No comment line; a '#' inside a value (a record's BCD minute 23) is no comment.
    QVERIFY(!written.startsWith('#') && !written.contains("\n#"));
    QVERIFY(written.size() < 10000);
    // Reads the keys at the top level. Neuer must still be 42 although the program has no use for
    // it, and ProjectDir must not have become /srv/fremd.
    const QVariantMap stored = topLevelSettings(written);
    QCOMPARE(stored.value(QStringLiteral("Neuer")).toString(), QStringLiteral("42"));
    QCOMPARE(stored.value(QStringLiteral("ProjectDir")).toString(), projectDir);
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Klimora.ini")});

    // Closed again, the clean file stays as it is.
    start()->close();
    QVERIFY(file.seek(0));
    QCOMPARE(topLevelSettings(file.readAll()).keys(), stored.keys());
}

// A pipe at the settings path must not hold up the start: the program starts
// with its defaults, and closing says nothing could be stored there and why.
void TestSettings::settingsFileIsPipe()
{
    const QString file = TestSupport::settingsFile();
    const QByteArray name = QFile::encodeName(file);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QCOMPARE(mkfifo(name.constData(), 0600), 0);
    // A start that opens the pipe waits for a writer; one comes after five
    // seconds, so such a start shows in its time instead of hanging.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        QElapsedTimer waited;
        waited.start();
        while (!done) {
            // For five seconds nothing is opened. After that the open does not block either:
            // without a reader it fails and is tried again after 20 ms. With a reader waiting it
            // succeeds, and closing at once gives that reader the end of the file.
            const int fd =
                waited.elapsed() < 5000 ? -1 : ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            QThread::msleep(20);
        }
    });
    // Runs on an early return too. A thread still running when its object is destroyed would end
    // the whole program, and the flag has to be set before the join, or the loop would not stop.
    const auto stopWriter = qScopeGuard([&] {
        done = true;
        writer.join();
    });

    QElapsedTimer timer;
    timer.start();
    const auto window = start();
    const qint64 took = timer.elapsed();
    // The bound of 4 seconds lies below the 5 the writer holds back. A start that waited on the
    // pipe takes at least 5 and fails, one that did not has time to spare.
    QVERIFY2(took < 4000, qPrintable(QStringLiteral("the start took %1 ms").arg(took)));
    QCOMPARE(window->currentProjectDir(), QDir::homePath());
    checkDefaultForm(*window);
    Questions questions;
    questions.answer(QStringLiteral("OK"));
    QVERIFY(window->close());
    const MessageRequest box = questions.last();
    QCOMPARE(box.text,
             QStringLiteral("Die Einstellungen konnten nicht in \u201e%1\u201c gespeichert "
                            "werden.")
                 .arg(file));
    QCOMPARE(box.details, failureReason(fileFailed(FileFailure::NotRegularFile)));
    // The pipe must still be there: neither removed nor replaced by a regular file at the close.
    QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
}

// Own entries come first in their order, then the stored ones not yet listed and not dropped. In
// the first row /c is added after /a and /b, while the stored /a is already there. In the row with
// eight, 6 own and 4 stored make 10, so /9 and /10 fall away. Relative paths, empty strings and
// repeats among the stored ones do not count.
void TestSettings::recentMerge_data()
{
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("others after own") << QStringList{"/a", "/b"} << QStringList()
                                      << QStringList{"/c", "/a"} << QStringList{"/a", "/b", "/c"};
    QTest::newRow("dropped stays dropped") << QStringList{"/a"} << QStringList{"/x"}
                                           << QStringList{"/x", "/c"} << QStringList{"/a", "/c"};
    QTest::newRow("eight at most, own first")
        << QStringList{"/1", "/2", "/3", "/4", "/5", "/6"} << QStringList()
        << QStringList{"/7", "/8", "/9", "/10"}
        << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
    QTest::newRow("stored entries cleaned")
        << QStringList{"/a"} << QStringList() << QStringList{"relativ.dat", "", "/c", "/c"}
        << QStringList{"/a", "/c"};
    QTest::newRow("nothing stored")
        << QStringList{"/a"} << QStringList{"/b"} << QStringList() << QStringList{"/a"};
}

void TestSettings::recentMerge()
{
    QFETCH(QStringList, own);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, merged);
    QCOMPARE(mergedRecentFiles(own, dropped, stored), merged);
}

// Two instances on one settings file: the second to close keeps what the
// first stored, but not what it dropped itself.
void TestSettings::twoInstancesKeepBothLists()
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("Weg.dat"));
    const QString first = dir.filePath(QStringLiteral("Keller.dat"));
    const QString second = dir.filePath(QStringLiteral("Bad.dat"));
    // Both files have to exist to be opened. The third, gone, is named in the store but not
    // created.
    for (const QString &file : {first, second})
        QVERIFY(writeParameterFile(file, defaultParameterSet()).ok());
    store().setValue(QStringLiteral("RecentFiles"), QStringList{gone});

    // Both windows read the store now, so each holds its own list with the missing file in it.
    const auto one = start();
    const auto other = start();
    // The entry of a file that is gone takes itself off the list.
    one->findChild<QMenu *>(QStringLiteral("menuRecent"))->actions().first()->trigger();
    QVERIFY(one->recentFileList().isEmpty());
    one->openProjectFile(first);
    other->openProjectFile(second);
    // The other window was not told that the entry is gone and still lists it after its own new
    // one.
    QCOMPARE(other->recentFileList(), QStringList({second, gone}));

    // The order of closing is the point. The first close stores second and gone; the next one
    // starts from its own list with first, adds second from the store and leaves out gone, which
    // it dropped itself. The result is first, then second.
    QVERIFY(other->close());
    QVERIFY(one->close());
    QCOMPARE(store().value(QStringLiteral("RecentFiles")).toStringList(),
             QStringList({first, second}));
}

// The keys looked for are A and B. The check sees a file as whole if each has one complete line at
// the top level: a last line without its line break counts as cut off, BB does not count for B,
// and lines under another section neither help nor harm. Lines before any header belong to the top
// level.
void TestSettings::keyLines_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("whole");
    QTest::newRow("every key once") << QByteArray("[General]\nA=1\nB=2\n") << true;
    QTest::newRow("last line cut") << QByteArray("[General]\nA=1\nB=2") << false;
    QTest::newRow("key missing") << QByteArray("[General]\nA=1\n") << false;
    QTest::newRow("key twice") << QByteArray("[General]\nA=1\nB=2\nA=1\n") << false;
    QTest::newRow("key only as prefix") << QByteArray("[General]\nA=1\nBB=2\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("again in another section")
        << QByteArray("[General]\nA=1\nB=2\n[Anderes]\nA=3\n") << true;
    QTest::newRow("only in another section")
        << QByteArray("[General]\nA=1\n[Anderes]\nB=2\n") << false;
    QTest::newRow("without a section header") << QByteArray("A=1\nB=2\n") << true;
}

void TestSettings::keyLines()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, whole);
    QCOMPARE(holdsEveryKeyOnce(ini, {QStringLiteral("A"), QStringLiteral("B")}), whole);
}

// Another user may write the settings file but create nothing beside it:
// the file stays as it was and the store says so.
void TestSettings::storeInReadOnlyFolder()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Veltrix GmbH"));
    const QString file = folder + QStringLiteral("/Klimora.ini");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(storeSettings(file, {{QStringLiteral("ProjectDir"), QStringLiteral("/alt")}}).ok());
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray earlier = stored.readAll();
    // Closed here and opened again below, so that the second reading goes by the path and sees
    // whatever file is there by then.
    stored.close();
    // The hex digits stand for owner, user, group and others. The temporary folder is open to its
    // owner alone at first, so the others need the right to pass through it.
    QVERIFY(QFile::setPermissions(root.path(), QFileDevice::Permissions(0x7755)));
    // Nobody has write permission on the folder, so a new file cannot be created beside the
    // settings.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
    // The file itself may be written by everyone, so writing into it directly would work. That is
    // the way the store must not take here.
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));

    // A negative result means the other user could not be had at all; otherwise it is the value of
    // the function, where 0 stands for a store that reported failure.
    const int result = TestSupport::runAsOtherUser([&] {
        return storeSettings(file, {{QStringLiteral("ProjectDir"), QStringLiteral("/neu")}}).ok();
    });
    // Made writable again before the first check that may return, since the temporary folder
    // cannot be emptied otherwise.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7700));
    QVERIFY2(result >= 0, "cannot run as another user");
    QCOMPARE(result, 0);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Klimora.ini")});
}

void TestSettings::recentFilesKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    {
        const auto window = start();
        QVERIFY(window->recentFileList().isEmpty());
        for (const char *name : {"Keller.dat", "Bad.dat"}) {
            // Put in front, because the recent list has the latest file first: after both rounds
            // it is Bad.dat, then Keller.dat.
            files.prepend(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(writeParameterFile(files.first(), defaultParameterSet()).ok());
            window->openProjectFile(files.first());
        }
        QVERIFY(window->close());
        QSettings settings = store();
        QCOMPARE(settings.value(QStringLiteral("RecentFiles")).toStringList(), files);
        // Only the program's own keys are stored.
        QStringList keys = settings.allKeys();
        // Sorted, so that the comparison does not hang on the order in which the keys are given.
        keys.sort();
        QCOMPARE(keys, (QStringList{"AppPos", "AppState", "CardDir", "CurrentFile", "Presets",
                                    "ProjectDir", "RecentFiles", "Settings", "SimD", "SimPos",
                                    "SimV", "Version"}));
    }
    const auto window = start();
    QCOMPARE(window->recentFileList(), files);
    const QList<QAction *> entries =
        window->findChild<QMenu *>(QStringLiteral("menuRecent"))->actions();
    QCOMPARE(entries.size(), 2);
    // The entry shows a number with its shortcut mark and the bare file name, not the folder.
    QCOMPARE(entries.first()->text(), QStringLiteral("&1 Bad.dat"));
}

// A store the Qt 5 build wrote, with a non-ASCII folder, is read exactly by
// either build and written back with the same keys, values and types.
void TestSettings::storeOfQt5Build()
{
    const QString fixture = QStringLiteral(KLIMORA_TEST_DATA "/klimora-qt5.ini");
    QVERIFY(QDir().mkpath(QFileInfo(TestSupport::settingsFile()).path()));
    QVERIFY(QFile::copy(fixture, TestSupport::settingsFile()));
    // A copy takes over the permissions of its source, which may be read-only, while the program
    // has to write this one.
    QFile::setPermissions(TestSupport::settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    // Opened on the fixture and not on the copy, so the old values stay at hand after the program
    // has written the copy anew.
    const QSettings written(fixture, QSettings::IniFormat);
    const QByteArray state = written.value(QStringLiteral("AppState")).toByteArray();

    {
        const auto window = start();
        QCOMPARE(window->currentProjectDir(), QStringLiteral("/srv/Projekte/K\u00fcche S\u00fcd/"));
        QCOMPARE(window->recentFileList(),
                 QStringList({QStringLiteral("/media/karte/ZEPHASET.DAT"),
                              QStringLiteral("/srv/Projekte/K\u00fcche S\u00fcd/Bad.dat")}));
        // The record must be taken over byte for byte, including fields no widget shows.
        QCOMPARE(toBytes(window->parameters()),
                 written.value(QStringLiteral("Settings")).toByteArray());
        QCOMPARE(child<QLineEdit>(*window, "editName")->text(),
                 QStringLiteral("K\u00fcche S\u00fcd"));
        QCOMPARE(child<QSlider>(*window, "slideMinTemp")->value(), 12);
        QCOMPARE(child<QSlider>(*window, "slideHystHumid")->value(), 23);
        QVERIFY(window->simulationWindow()->isVisible());
        QVERIFY(!child<QAction>(*window, "actionDock")->isChecked());
        // Taller than the test screen, the main window is fitted into it: its
        // stored width kept (or the minimum, which makes room for the form's
        // scroll bar), its height no more than stored and the screen allow.
        const QSize stored =
            storedNormalSize(written.value(QStringLiteral("AppPos")).toByteArray());
        QCOMPARE(window->normalGeometry().width(), qMax(stored.width(), window->minimumWidth()));
        QVERIFY(window->normalGeometry().height() <= stored.height());
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        // Unlike the main window, the simulation window must come back with exactly the stored
        // geometry.
        QCOMPARE(window->simulationWindow()->saveGeometry().toHex(' '),
                 written.value(QStringLiteral("SimPos")).toByteArray().toHex(' '));
        // The state holds the layout's sizes, which follow this toolkit's
        // font metrics; the format itself must be accepted.
        QVERIFY(window->restoreState(state, 0));
        QVERIFY(window->close());
    }

    // The keys of a newer program join those of the older file, as text.
    QMap<QString, QString> kinds = storedKinds(fixture);
    kinds.insert(QStringLiteral("CardDir"), QStringLiteral("text"));
    kinds.insert(QStringLiteral("CurrentFile"), QStringLiteral("text"));
    kinds.insert(QStringLiteral("Presets"), QStringLiteral("text"));
    QCOMPARE(storedKinds(TestSupport::settingsFile()), kinds);
    const QSettings again = store();
    for (const QString &key : written.allKeys()) {
        // The record carries the clock, which is always offered as now; the
        // main window was moved, and its state follows the font metrics.
        if (key != QLatin1String("Settings") && key != QLatin1String("AppState") &&
            key != QLatin1String("AppPos"))
            QCOMPARE(again.value(key).toByteArray(), written.value(key).toByteArray());
    }
    // The record is left out of the loop because of its clock, but its length must still be that
    // of a whole one.
    QCOMPARE(again.value(QStringLiteral("Settings")).toByteArray().size(), 512);
}

// A project file that is gone is no longer current, while a card that is gone stays current, as it
// may be inserted again. A file that differs just in its start does not count as changed.
void TestSettings::currentFileRestored_data()
{
    QTest::addColumn<QString>("name");  // of the current file at the close
    QTest::addColumn<QString>("after"); // what happens to it before the next start
    QTest::addColumn<bool>("current");  // still current at the next start
    QTest::addColumn<bool>("changed");  // with "*"
    QTest::newRow("project file as it was") << "Haus.dat"
                                            << "nothing" << true << false;
    QTest::newRow("project file, only its start older") << "Haus.dat"
                                                        << "start" << true << false;
    QTest::newRow("project file changed on disk") << "Haus.dat"
                                                  << "changed" << true << true;
    QTest::newRow("project file gone") << "Haus.dat"
                                       << "removed" << false << false;
    QTest::newRow("card as it was") << "ZEPHASET.DAT"
                                    << "nothing" << true << false;
    QTest::newRow("card taken out") << "ZEPHASET.DAT"
                                    << "removed" << true << false;
}

// The file "Speichern" aimed at comes back after a restart, with "*" where
// the form kept in the settings differs from the file's bytes now.
void TestSettings::currentFileRestored()
{
    QFETCH(QString, name);
    QFETCH(QString, after);
    QFETCH(bool, current);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, QStringLiteral("Keller"), Record::NameWidth);
    QVERIFY(writeParameterFile(file, record).ok());
    {
        const auto window = start();
        window->openProjectFile(file);
        QCOMPARE(window->currentFileName(), file);
        QVERIFY(window->close());
        // The path must be in the store before the file is touched, as the next start knows the
        // file from there.
        QCOMPARE(store().value(QStringLiteral("CurrentFile")).toString(), file);
    }
    if (after == QLatin1String("removed")) {
        QVERIFY(QFile::remove(file));
    } else if (after != QLatin1String("nothing")) {
        // Both cases left over write the file again: one with another start year, the other with
        // another name. The settings still hold the form as it was at the close.
        record.startYear = after == QLatin1String("start") ? 0x15 : record.startYear;
        if (after == QLatin1String("changed"))
            copyLatin1(record.name, QStringLiteral("Dachboden"), Record::NameWidth);
        QVERIFY(writeParameterFile(file, record).ok());
    }

    const auto window = start();
    QCOMPARE(window->currentFileName(), current ? file : QString());
    QCOMPARE(window->isWindowModified(), changed);
    // windowTitle() gives the title with its "[*]" placeholder, whether or not a star is shown, so
    // the star itself is checked through isWindowModified() above. The addition for the card
    // applies to the one name here that begins with Z.
    QCOMPARE(window->windowTitle(),
             current ? name + QStringLiteral("[*]") +
                           (name.startsWith(QLatin1String("Z")) ? QStringLiteral(" (SD-Karte)")
                                                                : QString()) +
                           QStringLiteral(" \u2014 Klimora-Vuvir V 2.1")
                     : QStringLiteral("Klimora-Vuvir V 2.1"));
    // The form comes from the settings and not from the file: it says "Keller" even where the file
    // now says "Dachboden" or is gone.
    QCOMPARE(child<QLineEdit>(*window, "editName")->text(), QStringLiteral("Keller"));
    const QString note = window->findChild<QStatusBar *>()->currentMessage();
    if (!current)
        QCOMPARE(note, QStringLiteral("Zuletzt bearbeitete Datei nicht gefunden: ") + file);
    else
        QCOMPARE(note, QString());

    // A card that is not inserted: "Speichern" says so and writes nothing.
    if (current && after == QLatin1String("removed")) {
        Questions questions;
        questions.answer(QStringLiteral("Abbrechen"));
        child<QAction>(*window, "actionSave")->trigger();
        // Shows that the box did come up and took the answer; the text is then checked on the last
        // one shown.
        QVERIFY(questions.allAnswered());
        QCOMPARE(questions.last().text, QStringLiteral("SD-Karte nicht gefunden: ") + file);
        QVERIFY(!QFile::exists(file));
    }
}

// The class with its Q_OBJECT stands in a source file, so the generated code has to be included
// below it, where the class is already known.
KLIMORA_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
