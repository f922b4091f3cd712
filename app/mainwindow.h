#ifndef KLIMORA_MAINWINDOW_H
#define KLIMORA_MAINWINDOW_H

#include "params/parameterset.h"
#include "ui_MainDialog.h"

#include <QMainWindow>
#include <QString>
#include <QTranslator>

class AdviceMapClass;
class ColdSpotLink;
class FileSession;
class PresetStore;
class QAction;
class QLCDNumber;
class QPrinter;
class QScrollArea;
class QSlider;
class SeriesClass;
class SimulationClass;
class WindowDocking;
enum class FormLimit;
struct LoggerSettings;
struct LoggerStart;
namespace Report {
struct Page;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    void readSettings();
    void writeSettings();
    void formToRecord();
    void recordToForm();
    void updateDockPosition();
    // "Öffnen" without the dialog: the same checks, messages and folder rules.
    void openProjectFile(const QString &path);
    // The file named on the command line, or the error box saying why not.
    void openCommandLineFile(const QList<QByteArray> &arguments);

    // Read-only views for the tests and the report.
    const ParameterSet &parameters() const { return params; }
    const QString &currentProjectDir() const { return projectDir; }
    const QString &currentFileName() const { return fileName; }
    // The form as the report prints it, the start as its editors show it.
    Report::Page reportPage() const;
    SimulationClass *simulationWindow() const { return simulation; }
    // Null until the advice map is first opened.
    AdviceMapClass *adviceMapWindow() const { return adviceMap; }
    // The cold spot window's entry and figure.
    ColdSpotLink *coldSpotLink() const { return coldSpot; }
    // The series window, built when first asked for.
    SeriesClass *seriesWindow();
    bool isWindowReady() const { return windowReady; }
    const QStringList &recentFileList() const;
    // The form differs from what was last opened, saved or exported.
    bool isFormModified() const;
    // A line in the status bar for about ten seconds.
    void showStatusNote(const QString &text);
    // The frameless scroll area around the form (the central widget).
    QScrollArea *formScrollArea() const { return scrollArea; }

public slots:
    void s_exit();
    void s_help();
    void s_about();
    void s_openProject();
    void s_saveProject(QString *fName = nullptr);
    void s_saveProjectAs();
    void s_exportProject();
    void s_printProject();
    void s_exportPDF();
    void s_printDocument(QPrinter *printer);
    void s_showSimulation(bool show);
    void s_minTempChanged(int value);
    void s_maxTempChanged(int value);
    void s_minHumidChanged(int value);
    void s_maxHumidChanged(int value);
    void s_iceTempChanged(int value);
    void s_hystTempChanged(int value);
    void s_hystHumidChanged(int value);
    void s_intervalChanged(int value);
    void s_simulationClosed();
    void s_showAdviceMap();
    void s_newProject();
    void s_openRecent(const QString &path);
    void s_updateTitle();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    LoggerSettings formSettings() const;
    LoggerStart formStart() const;
    // The form as the record a write would take.
    ParameterSet formRecord() const;
    struct LimitWidgets
    {
        QSlider *slider;
        QLCDNumber *lcd;
        int simulationIndex;
    };
    LimitWidgets limitWidgets(FormLimit limit) const;
    // A limit slider's value pushes its partner as the rules say, and shows
    // on its display and in the simulation window.
    void limitChanged(FormLimit limit, int value);
    // Remembers the form as it is now as the state that needs no saving.
    void markFormUnchanged();
    // Whether the command goes on; "Auf jetzt setzen" sets the form's start.
    bool confirmStartTime();
    // Whether the card `target` lay on as `seen` before a question went;
    // then the status line says so.
    bool cardGoneSince(const QString &target, const QByteArray &seen);
    void setReportMetadata(QPrinter *printer) const;

    Ui_MainDialog ui;
    QTranslator translator;
    ParameterSet params;
    QString homeDir;
    QString projectDir;
    // The current file, held and changed by the session alone.
    FileSession *session;
    const QString &fileName;
    SimulationClass *simulation;
    AdviceMapClass *adviceMap = nullptr;
    QScrollArea *scrollArea = nullptr;
    bool windowReady;
    WindowDocking *docking = nullptr;
    QAction *actionNew = nullptr;
    PresetStore *presets = nullptr;
    SeriesClass *series = nullptr;
    ColdSpotLink *coldSpot = nullptr;
};

#endif
