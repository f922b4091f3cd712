#include "app/mainwindow.h"

#include "app/commandline.h"
#include "app/datestepfilter.h"
#include "app/latin1validator.h"
#include "app/mainformaccessibility.h"
#include "app/menuicons.h"
#include "app/messagebox.h"
#include "app/presetmenu.h"
#include "app/screenfit.h"
#include "app/windowdocking.h"
#include "dialogs/aboutdialogclass.h"
#include "dialogs/helpdialogclass.h"
#include "params/currentfile.h"
#include "params/filesession.h"
#include "params/presets.h"
#include "params/recentmenu.h"
#include "params/recordvalues.h"
#include "series/seriesclass.h"
#include "simulation/advicemapclass.h"
#include "simulation/coldspotlink.h"
#include "simulation/simulationclass.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <QScrollArea>
#include <csignal>

MainWindow::MainWindow()
    : QMainWindow(nullptr), params(zeroParameterSet()), session(new FileSession(this)),
      fileName(session->currentPath()), simulation(nullptr), windowReady(false)
{
    ui.setupUi(this);
    setMenuIcons(ui);
    // Where the screen is lower than the form, the form scrolls instead of
    // being cut off; elsewhere the frameless area shows nothing of itself.
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollForm"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // A container, not a control: the form's fields take the focus, and the
    // area scrolls to each as it gets it.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(takeCentralWidget());
    setCentralWidget(scrollArea);

#ifdef SIGXFSZ
    // A file-size limit must end a save with the error box, not end the
    // program with the unsaved form.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    homeDir = QDir::homePath();
    projectDir = homeDir;
    windowReady = false;

    if (translator.load(QStringLiteral(":/res/resources/qtbase_de.qm")))
        QCoreApplication::installTranslator(&translator);

    ui.retranslateUi(this);
    s_updateTitle();

    // A record may hold no valid date (start year 0xFF); its day before 2000
    // reaches the editor's first day and shows as such.
    ui.editDate->setDateRange(noStartDate(), QDate(2099, 12, 31));
    ui.editDate->setSpecialValueText(tr("kein Datum"));
    new DateStepFilter(ui.editDate, QDate(2000, 1, 1));

    const auto note = [this](const QString &text) { showStatusNote(text); };
    Latin1Validator::watch(ui.editName, tr("Gerätename"), note);
    Latin1Validator::watch(ui.editPlace, tr("Standort"), note);
    // After the form's texts: retranslating would leave only the form's own shortcut.
    QList<QKeySequence> quitKeys{ui.actionExit->shortcut()};
    quitKeys += QKeySequence::keyBindings(QKeySequence::Quit);
    ui.actionExit->setShortcuts(quitKeys);

    simulation = new SimulationClass(this);

    // Every other window the program shows is kept on its screen as it opens.
    QCoreApplication::instance()->installEventFilter(new WindowFitter(this));
    WindowFitter::exempt(this);
    WindowFitter::exempt(simulation);
    docking = new WindowDocking(this, scrollArea, simulation);

    // String-based on purpose: actionSave's triggered() reaches the argument-less
    // form of s_saveProject.
    connect(simulation, SIGNAL(simulationClosed()), this, SLOT(s_simulationClosed()));
    connect(ui.slideMinTemp, SIGNAL(valueChanged(int)), this, SLOT(s_minTempChanged(int)));
    connect(ui.slideMaxTemp, SIGNAL(valueChanged(int)), this, SLOT(s_maxTempChanged(int)));
    connect(ui.slideIceTemp, SIGNAL(valueChanged(int)), this, SLOT(s_iceTempChanged(int)));
    connect(ui.slideMinHumid, SIGNAL(valueChanged(int)), this, SLOT(s_minHumidChanged(int)));
    connect(ui.slideMaxHumid, SIGNAL(valueChanged(int)), this, SLOT(s_maxHumidChanged(int)));
    connect(ui.slideHystHumid, SIGNAL(valueChanged(int)), this, SLOT(s_hystHumidChanged(int)));
    connect(ui.slideHystTemp, SIGNAL(valueChanged(int)), this, SLOT(s_hystTempChanged(int)));
    connect(ui.spinSecond, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.spinMinute, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.spinHour, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.actionSimulation, SIGNAL(toggled(bool)), this, SLOT(s_showSimulation(bool)));
    connect(ui.actionDock, SIGNAL(toggled(bool)), simulation, SLOT(s_dock(bool)));
    connect(ui.actionLoad, SIGNAL(triggered()), this, SLOT(s_openProject()));
    connect(ui.actionSave, SIGNAL(triggered()), this, SLOT(s_saveProject()));
    connect(ui.actionSaveAs, SIGNAL(triggered()), this, SLOT(s_saveProjectAs()));
    connect(ui.actionExport, SIGNAL(triggered()), this, SLOT(s_exportProject()));
    connect(ui.actionPrint, SIGNAL(triggered()), this, SLOT(s_printProject()));
    connect(ui.actionExportPDF, SIGNAL(triggered()), this, SLOT(s_exportPDF()));
    connect(ui.actionAbout, SIGNAL(triggered()), this, SLOT(s_about()));
    connect(ui.actionHelp, SIGNAL(triggered()), this, SLOT(s_help()));
    connect(ui.actionExit, SIGNAL(triggered()), this, SLOT(s_exit()));
    connect(ui.actionAdviceMap, SIGNAL(triggered()), this, SLOT(s_showAdviceMap()));
    describeMainForm(ui);

    actionNew = new QAction(tr("&Neu"), this);
    actionNew->setObjectName(QStringLiteral("actionNew"));
    actionNew->setShortcut(QKeySequence(tr("Ctrl+N")));
    ui.menuText->insertAction(ui.actionLoad, actionNew);
    auto *menuRecent = new RecentMenu(session, this);
    ui.menuText->insertMenu(ui.actionSave, menuRecent);
    connect(menuRecent, &RecentMenu::fileChosen, this, &MainWindow::s_openRecent);
    auto *actionSeries = new QAction(tr("Se&rie…"), this);
    actionSeries->setObjectName(QStringLiteral("actionSeries"));
    ui.menuText->insertAction(ui.actionSave, actionSeries);
    connect(actionSeries, &QAction::triggered, this, [this] { seriesWindow()->bringForward(); });
    presets = new PresetStore(this);
    ui.menuText->insertMenu(ui.actionSave, new PresetMenu(
                                               presets, session, [this] { return formRecord(); },
                                               [this](const ParameterSet &record) {
                                                   params = record;
                                                   recordToForm();
                                               },
                                               this));
    connect(actionNew, &QAction::triggered, this, &MainWindow::s_newProject);
    coldSpot = new ColdSpotLink(simulation, ui.slideMaxHumid, note, ui.menuSimulation, this);

    // The form's own title is only the start; from now on it names the file.
    for (QSpinBox *spin : {ui.spinTimeError, ui.spinHour, ui.spinMinute, ui.spinSecond})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &MainWindow::s_updateTitle);
    for (QSlider *slider : {ui.slideMinTemp, ui.slideMaxTemp, ui.slideIceTemp, ui.slideMinHumid,
                            ui.slideMaxHumid, ui.slideHystTemp, ui.slideHystHumid})
        connect(slider, &QSlider::valueChanged, this, &MainWindow::s_updateTitle);
    connect(ui.editDate, &QDateEdit::dateChanged, this, &MainWindow::s_updateTitle);
    connect(ui.editTime, &QTimeEdit::timeChanged, this, &MainWindow::s_updateTitle);
    connect(ui.editName, &QLineEdit::textChanged, this, &MainWindow::s_updateTitle);
    connect(ui.editPlace, &QLineEdit::textChanged, this, &MainWindow::s_updateTitle);

    // Below the form, which keeps its size: the window's minimum grows instead.
    statusBar()->setObjectName(QStringLiteral("statusBar"));

    // After s_dock has moved the window to its dock point: where that point
    // has no room, the docking rules find another.
    connect(ui.actionDock, &QAction::toggled, this, [this](bool on) {
        if (on && windowReady)
            docking->place(true);
    });

    markFormUnchanged();
    // Until readSettings knows the screen, the form's own minimum, as the
    // window had it without the scroll area.
    scrollArea->setMinimumSize(scrollArea->widget()->minimumSizeHint());
}

MainWindow::~MainWindow()
{
    // Before the windows it watches start to go.
    delete docking;
}

bool MainWindow::isFormModified() const
{
    return session->isModified(formRecord());
}

const QStringList &MainWindow::recentFileList() const
{
    return session->recentFiles();
}

void MainWindow::s_updateTitle()
{
    const ParameterSet form = formRecord();
    setWindowTitle(session->windowTitle(form));
    setWindowModified(session->isModified(form));
}

void MainWindow::showStatusNote(const QString &text)
{
    statusBar()->showMessage(text, 10000);
}

void MainWindow::openCommandLineFile(const QList<QByteArray> &arguments)
{
    const StartFile start = startFileFromArguments(arguments);
    if (!start.problem.isEmpty()) {
        showMessage(this, QMessageBox::Critical, tr("Fehler"), start.problem,
                    {standardButton(QMessageBox::Ok)}, 0, 0, start.details);
    } else if (start.path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        SeriesClass *window = seriesWindow();
        window->show();
        window->openFile(start.path);
        // Named at start, it belongs in front: once the event loop runs,
        // after the main window took the keyboard from the simulation window.
        QTimer::singleShot(0, window, &SeriesClass::bringForward);
    } else if (!start.path.isEmpty()) {
        openProjectFile(start.path);
    }
}

SeriesClass *MainWindow::seriesWindow()
{
    // Built on first use, like the advice map: most runs never open it.
    if (!series) {
        series = new SeriesClass(
            session, presets, [this] { return formRecord(); }, this, [this] { return projectDir; });
        series->setColdSpotSource([this] { return coldSpot->currentInput(); });
    }
    return series;
}

void MainWindow::updateDockPosition()
{
    docking->place(false);
}

void MainWindow::moveEvent(QMoveEvent *)
{
    if (windowReady) {
        updateDockPosition();
        docking->mainWindowMoved();
    }
}

void MainWindow::resizeEvent(QResizeEvent *)
{
    if (windowReady) {
        updateDockPosition();
        docking->mainWindowMoved();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    event->accept();
}

void MainWindow::s_exit()
{
    close();
}

void MainWindow::s_help()
{
    // The dialog runs modally inside its constructor.
    auto *dialog = new HelpDialogClass(this);
    dialog->deleteLater();
}

void MainWindow::s_about()
{
    auto *dialog = new AboutDialogClass(this);
    dialog->deleteLater();
}

void MainWindow::s_showSimulation(bool show)
{
    if (show) {
        // Restored at start, the simulation window leaves the keyboard with
        // the form, also where the window system activates every window it
        // shows; asked for later, it takes it as any window does.
        simulation->setAttribute(Qt::WA_ShowWithoutActivating, !windowReady);
        simulation->show();
        if (windowReady)
            docking->place(true);
        else if (isVisible())
            activateWindow();
    } else {
        simulation->hide();
    }
}

void MainWindow::s_simulationClosed()
{
    ui.actionSimulation->setChecked(false);
}

void MainWindow::s_showAdviceMap()
{
    // Built on first use: most runs never open it, and start-up stays as it was.
    if (!adviceMap)
        adviceMap = new AdviceMapClass(simulation, this);
    adviceMap->show();
    adviceMap->raise();
    adviceMap->activateWindow();
}
