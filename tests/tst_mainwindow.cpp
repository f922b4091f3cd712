#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "modaldialogs.h"
#include "params/parameterfile.h"
#include "questions.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWindow>

#include <utility>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void dockArithmetic_data();
    void dockArithmetic();
    void construction();
    void catalogueLivesWithWindow();
    void noDockingBeforeReady();
    void firstFrameAfterRestore();
    void mappedOnceAtFinalSize();
    void simulationFollowsWhenReady_data();
    void simulationFollowsWhenReady();
    void exitClosesWindow();
    void quitKeys_data();
    void quitKeys();
    void simulationMenuMnemonic();
    void fileMenuMnemonics();
    void focusAfterNew_data();
    void focusAfterNew();
    void firstStartKeepsKeyboard();
    void titleNamesCurrentFile();
    void statusBarBelowForm();
    void formScrollsOnLowScreen();
    void scrollAreaUnseenOnLargeScreen_data();
    void scrollAreaUnseenOnLargeScreen();
};

void TestMainWindow::dockArithmetic_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("dock");
    QTest::newRow("default window") << QRect(63, 85, 498, 622) << 482 << QPoint(561, 101);
    QTest::newRow("origin") << QRect(0, 0, 512, 672) << 512 << QPoint(528, 16);
    QTest::newRow("left of the screen") << QRect(-300, -10, 498, 622) << 482 << QPoint(198, 6);
}

// The original docking rule where it fits; the placement rules are tst_windowplacement's.
void TestMainWindow::dockArithmetic()
{
    QFETCH(QRect, frame);
    QFETCH(int, width);
    QFETCH(QPoint, dock);
    QCOMPARE(dockPointRight(frame, width), dock);
}

void TestMainWindow::construction()
{
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MainDialog"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Klimora-Vuvir V 2.1"));
    QCOMPARE(window.size(), QSize(512, 672));
    QVERIFY(!window.isWindowReady());
    QCOMPARE(window.currentProjectDir(), QDir::homePath());
    QVERIFY(window.currentFileName().isEmpty());
    QVERIFY(window.simulationWindow());
    QCOMPARE(window.simulationWindow()->parent(), &window);
    QVERIFY(!window.simulationWindow()->isVisible());
    // The form texts survive the second pass after the catalogue is installed.
    auto *hint = window.findChild<QLabel *>(QStringLiteral("labelHintA"));
    QVERIFY(hint);
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("actionAbout"))->text(),
             QString::fromUtf8("\xc3\x9c"
                               "ber"));
}

void TestMainWindow::catalogueLivesWithWindow()
{
    auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    };
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    {
        MainWindow window;
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
    }
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
}

void TestMainWindow::noDockingBeforeReady()
{
    MainWindow window;
    SimulationClass *simulation = window.simulationWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    simulation->s_dock(true);
    simulation->show();
    QTRY_COMPARE(simulation->pos(), QPoint(0, 0));

    window.move(200, 150);
    window.resize(600, 700);
    QCoreApplication::processEvents();
    QCOMPARE(simulation->pos(), QPoint(0, 0));
    QVERIFY(!window.isWindowReady());
}

// Records the size of every frame painted for one window.
class PaintLog : public QObject
{
public:
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            sizes.append(static_cast<QWidget *>(watched)->size());
        return QObject::eventFilter(watched, event);
    }
};

void TestMainWindow::firstFrameAfterRestore()
{
    QFile::remove(TestSupport::settingsFile());
    MainWindow window;
    PaintLog log;
    window.installEventFilter(&log);
    // As the entry point does: shown, then restored at once. Showing the
    // simulation window inside readSettings processes pending window events,
    // which would paint the form at its unrestored size.
    window.show();
    window.readSettings();
    QVERIFY(log.sizes.isEmpty());
    QVERIFY(window.updatesEnabled());
    QVERIFY(window.centralWidget()->updatesEnabled());
    QTRY_VERIFY(!log.sizes.isEmpty());
    QCOMPARE(log.sizes.first(), window.size());
}

// Records the main window's sizes from the moment its native window is first
// on the screen: every resize and every frame painted after that.
class MappedLog : public QObject
{
public:
    explicit MappedLog(QWidget *window) : window(window) { window->installEventFilter(this); }
    bool mapped = false;
    QList<QSize> resizes, frames;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Show && window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        else if (watched == window->windowHandle() && event->type() == QEvent::Expose)
            mapped = mapped || window->windowHandle()->isExposed();
        else if (watched == window && mapped && event->type() == QEvent::Resize)
            resizes.append(static_cast<QResizeEvent *>(event)->size());
        else if (watched == window && event->type() == QEvent::Paint)
            frames.append(window->size());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window;
};

// On a real X server, where the window system's answers arrive after the
// entry point's show and restore: once mapped, the main window keeps its size,
// so its first frame is its only one of that start.
void TestMainWindow::mappedOnceAtFinalSize()
{
    if (!TestSupport::isXDisplayChild()) {
        TestSupport::runAgainOnXDisplay("TestMainWindow", TestSupport::XDisplay());
        return;
    }
    QFile::remove(TestSupport::settingsFile());
    MainWindow window;
    MappedLog log(&window);
    window.show();
    window.readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!log.frames.isEmpty());
    // Past the placement that waits for the window system to settle.
    QTest::qWait(500);
    QVERIFY(log.mapped);
    QCOMPARE(log.resizes, QList<QSize>());
    for (const QSize &frame : std::as_const(log.frames))
        QCOMPARE(frame, window.size());
}

void TestMainWindow::simulationFollowsWhenReady_data()
{
    QTest::addColumn<QPoint>("move");   // applied to the main window's position
    QTest::addColumn<int>("growLeft");  // pixels added at the left edge
    QTest::addColumn<int>("growRight"); // pixels added at the right edge
    QTest::addColumn<QPoint>("shift");  // expected movement of the simulation window
    QTest::newRow("moved by (30, -20)") << QPoint(30, -20) << 0 << 0 << QPoint(30, -20);
    QTest::newRow("widened right by 40") << QPoint() << 0 << 40 << QPoint(40, 0);
    QTest::newRow("widened left by 40") << QPoint() << 40 << 0 << QPoint(0, 0);
}

void TestMainWindow::simulationFollowsWhenReady()
{
    QFETCH(QPoint, move);
    QFETCH(int, growLeft);
    QFETCH(int, growRight);
    QFETCH(QPoint, shift);
    // The offscreen screen (800 x 600) has no room beside the main window;
    // the docking rules would put the simulation window over it instead.
    if (QGuiApplication::primaryScreen()->geometry().width() != 1920) {
        QVERIFY(!TestSupport::isXDisplayChild());
        TestSupport::XDisplay display;
        display.screen = QStringLiteral("1920x1080");
        TestSupport::runAgainOnXDisplay("TestMainWindow", display);
        return;
    }
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(100, 100);
    window.resize(700, 700);
    window.readSettings();
    window.findChild<QAction *>(QStringLiteral("actionDock"))->setChecked(true);
    SimulationClass *simulation = window.simulationWindow();
    simulation->show();
    QTRY_COMPARE(simulation->pos(), dockPointRight(window.frameGeometry(), window.width()));
    const QPoint before = simulation->pos();

    if (!move.isNull())
        window.move(window.pos() + move);
    if (growLeft || growRight)
        window.setGeometry(window.geometry().adjusted(-growLeft, 0, growRight, 0));
    QTRY_COMPARE(simulation->pos(), before + shift);
}

void TestMainWindow::exitClosesWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.readSettings();
    window.findChild<QAction *>(QStringLiteral("actionExit"))->trigger();
    QVERIFY(!window.isVisible());
}

void TestMainWindow::quitKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Alt+X") << QKeySequence(QStringLiteral("Alt+X"));
    const QList<QKeySequence> standard = QKeySequence::keyBindings(QKeySequence::Quit);
    for (const QKeySequence &keys : standard)
        QTest::newRow(qPrintable(keys.toString())) << keys;
}

void TestMainWindow::quitKeys()
{
    QFETCH(QKeySequence, keys);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.readSettings();
    QAction *exit = window.findChild<QAction *>(QStringLiteral("actionExit"));
    // Alt+X stays the one the menu shows.
    QCOMPARE(exit->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
    QVERIFY(exit->shortcuts().contains(keys));

    QTest::keySequence(&window, keys);
    QTRY_VERIFY(!window.isVisible());
}

void TestMainWindow::simulationMenuMnemonic()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("menuSimulation"));
    QVERIFY(menu);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    menu->close();
}

// Each entry of "Datei" has a key of its own, and "Exportiere PDF" is
// reached by keys alone.
void TestMainWindow::fileMenuMnemonics()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("menuText"));
    QVERIFY(menu);
    QMap<QString, QString> taken;
    for (QAction *action : menu->actions()) {
        const QString key = QKeySequence::mnemonic(action->text()).toString();
        if (key.isEmpty())
            continue;
        QVERIFY2(!taken.contains(key), qPrintable(taken.value(key) + QStringLiteral(" and ") +
                                                  action->text() + QStringLiteral(": ") + key));
        taken.insert(key, action->text());
    }
    QCOMPARE(taken.value(QKeySequence(QStringLiteral("Alt+P")).toString()),
             QStringLiteral("Exportiere &PDF"));

    QString opened;
    ModalDialogs dialogs;
    dialogs.next<QPrintPreviewDialog>([&opened](QPrintPreviewDialog *preview) {
        opened = preview->windowTitle();
        preview->reject();
    });
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_P);
    QTRY_COMPARE(opened, QStringLiteral("Klimora PDF Vorschau"));
}

void TestMainWindow::focusAfterNew_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("inName");
    QTest::newRow("unchanged form") << false << "" << true;
    QTest::newRow("changes discarded") << true << "Ja" << true;
    QTest::newRow("changes kept") << true << "Nein" << false;
}

// A new form is filled in from the top: "Neu" puts the keyboard into the
// device's name, selected, so typing replaces it. Declined, it stays put.
void TestMainWindow::focusAfterNew()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, inName);
    MainWindow window;
    window.show();
    window.readSettings();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *name = window.findChild<QLineEdit *>(QStringLiteral("editName"));
    auto *place = window.findChild<QLineEdit *>(QStringLiteral("editPlace"));
    QVERIFY(name && place);
    if (edited)
        place->setText(QStringLiteral("Bad"));
    place->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), place);

    Questions questions;
    if (!answer.isEmpty())
        questions.answer(answer);
    QTest::keyClick(place, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(questions.asked().size(), answer.isEmpty() ? 0 : 1);
    QCOMPARE(QApplication::focusWidget(), inName ? name : place);
    if (inName)
        QCOMPARE(name->selectedText(), name->text());
}

// At the first start the simulation window comes up beside the main window,
// which keeps the keyboard; shown later from the menu, the simulation window
// takes it as any window does.
void TestMainWindow::firstStartKeepsKeyboard()
{
    MainWindow window;
    window.show();
    window.readSettings();
    SimulationClass *simulation = window.simulationWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(simulation));
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &window);

    auto *show = window.findChild<QAction *>(QStringLiteral("actionSimulation"));
    show->setChecked(false);
    show->setChecked(true);
    QTRY_COMPARE(QApplication::activeWindow(), simulation);
}

// What the window system is told, not only the widget's own title.
void TestMainWindow::titleNamesCurrentFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString program = QStringLiteral(" \u2014 Klimora-Vuvir V 2.1");
    auto shown = [&window] { return window.windowHandle()->title(); };
    QCOMPARE(shown(), QStringLiteral("Klimora-Vuvir V 2.1"));

    const QString project = dir.filePath(QStringLiteral("Keller.dat"));
    QVERIFY(writeParameterFile(project, defaultParameterSet()).ok());
    window.openProjectFile(project);
    QCOMPARE(shown(), QStringLiteral("Keller.dat") + program);

    auto *name = window.findChild<QLineEdit *>(QStringLiteral("editName"));
    name->setText(QStringLiteral("Bad"));
    QCOMPARE(shown(), QStringLiteral("Keller.dat*") + program);
    QVERIFY(window.isWindowModified());
    // Undone by hand, the form is what the file holds again.
    name->setText(QStringLiteral("ZEPHA Testger\u00e4t"));
    QCOMPARE(shown(), QStringLiteral("Keller.dat") + program);

    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("karte")));
    const QString card = dir.filePath(QStringLiteral("karte/ZEPHASET.DAT"));
    QVERIFY(writeParameterFile(card, defaultParameterSet()).ok());
    window.openProjectFile(card);
    QCOMPARE(shown(), QStringLiteral("ZEPHASET.DAT (SD-Karte)") + program);
    window.findChild<QSlider *>(QStringLiteral("slideMaxTemp"))->setValue(30);
    QCOMPARE(shown(), QStringLiteral("ZEPHASET.DAT* (SD-Karte)") + program);

    const QString odd = dir.filePath(QStringLiteral("a[*]b.dat"));
    QVERIFY(writeParameterFile(odd, defaultParameterSet()).ok());
    window.openProjectFile(odd);
    QCOMPARE(shown(), QStringLiteral("a[*]b.dat") + program);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// The status bar lies below the form, which keeps its own minimum; that the
// window's minimum grows by the bar is checked on a large screen below.
void TestMainWindow::statusBarBelowForm()
{
    MainWindow window;
    QMainWindow bare;
    Ui_MainDialog ui;
    ui.setupUi(&bare);
    auto *status = window.findChild<QStatusBar *>(QStringLiteral("statusBar"));
    QVERIFY(status);
    QVERIFY(!bare.findChild<QStatusBar *>());
    QCOMPARE(window.formScrollArea()->widget()->minimumSizeHint(),
             bare.centralWidget()->minimumSizeHint());
    QVERIFY(!window.formScrollArea()->isAncestorOf(status));
}

// The offscreen screen (800 x 600) is lower than the form with its fonts:
// the form scrolls and the window keeps to the screen, no smaller than the
// form allows across.
void TestMainWindow::formScrollsOnLowScreen()
{
    {
        Ui_MainDialog ui;
        QMainWindow bare;
        ui.setupUi(&bare);
        if (bare.centralWidget()->minimumSizeHint().height() <=
            QGuiApplication::primaryScreen()->availableGeometry().height())
            QSKIP("this toolkit's font metrics make the form fit the offscreen screen; "
                  "the scrolling form is seen on low screens in tst_screens");
    }
    QFile::remove(TestSupport::settingsFile());
    MainWindow window;
    window.show();
    window.readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    QWidget *form = window.findChild<QWidget *>(QStringLiteral("centralWidget"));
    QScrollArea *scroll = window.formScrollArea();
    QCOMPARE(window.centralWidget(), scroll);
    QCOMPARE(scroll->widget(), form);
    QVERIFY2(form->minimumSizeHint().height() > area.height(), "the screen is not low enough");

    QVERIFY(area.contains(window.frameGeometry()));
    const int frame = window.frameGeometry().height() - window.height();
    QCOMPARE(window.minimumSize().height(), area.height() - frame);
    QCOMPARE(window.height(), window.minimumSize().height());
    const int scrollBar = scroll->verticalScrollBar()->sizeHint().width();
    QCOMPARE(window.minimumSize().width(), form->minimumSizeHint().width() + scrollBar);
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(form->height(), form->minimumSizeHint().height());
    // Every field can be reached.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    auto *last = window.findChild<QWidget *>(QStringLiteral("slideHystHumid"));
    const QPoint bottom = last->mapTo(scroll->viewport(), QPoint(0, last->height()));
    QVERIFY(bottom.y() <= scroll->viewport()->height());
}

void TestMainWindow::scrollAreaUnseenOnLargeScreen_data()
{
    QTest::addColumn<bool>("statusBar");
    QTest::newRow("status bar hidden") << false;
    QTest::newRow("menu bar and status bar") << true;
}

// Where the screen is large enough, the scroll area shows nothing of itself
// and the window keeps the minimum it had without it, a status bar included.
void TestMainWindow::scrollAreaUnseenOnLargeScreen()
{
    QFETCH(bool, statusBar);
    if (QGuiApplication::primaryScreen()->geometry().width() != 1920) {
        QVERIFY(!TestSupport::isXDisplayChild());
        TestSupport::XDisplay display;
        display.screen = QStringLiteral("1920x1200");
        TestSupport::runAgainOnXDisplay("TestMainWindow", display);
        return;
    }
    QFile::remove(TestSupport::settingsFile());
    MainWindow window;
    if (statusBar)
        window.statusBar()->showMessage(QStringLiteral("Bereit"));
    else
        window.statusBar()->hide();
    window.show();
    window.readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // As without the scroll area: the form's minimum and the bars as laid out.
    QWidget *form = window.findChild<QWidget *>(QStringLiteral("centralWidget"));
    int bars = window.menuBar()->height();
    if (statusBar)
        bars += window.statusBar()->height();
    QTRY_COMPARE(window.minimumSize(), form->minimumSizeHint() + QSize(0, bars));
    QCOMPARE(window.size(), window.minimumSize().expandedTo(QSize(482, 584)));
    QScrollArea *scroll = window.formScrollArea();
    QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
    QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(scroll->widget()->geometry(), scroll->viewport()->rect());
    QCOMPARE(scroll->viewport()->rect(), scroll->rect());

    // A form that grows later (a longer hint) still grows the window.
    const int before = window.minimumSize().height();
    auto *hint = window.findChild<QLabel *>(QStringLiteral("labelHintA"));
    hint->setText(hint->text() + QStringLiteral("\nNoch eine Zeile."));
    QTRY_VERIFY(window.minimumSize().height() > before);
    QTRY_COMPARE(window.minimumSize(), form->minimumSizeHint() + QSize(0, bars));
    QTRY_VERIFY(window.height() >= window.minimumSize().height());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
}

KLIMORA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
