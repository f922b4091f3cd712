#ifndef KLIMORA_SERIESCLASS_H
#define KLIMORA_SERIESCLASS_H

// The series window: one row per logger of a house, kept as a CSV file a
// spreadsheet opens, written card after card, printed as one protocol.

#include "params/parameterset.h"
#include "report/reportlayout.h"
#include "series/seriesdocument.h"
#include "series/seriestable.h"
#include "simulation/coldspot.h"
#include "ui_SeriesDialog.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

#include <functional>

class CardPass;
class PassGuide;
class FileSession;
class PresetStore;
class QPrinter;
class SeriesKeys;
class SeriesModel;
class SeriesUndoStack;
struct SeriesEditResult;

class SeriesClass : public QMainWindow
{
    Q_OBJECT

public:
    // `mainForm` collects the main window's form: a new series starts from
    // it, missing columns of a file take its values, and the protocol and
    // the cards take its clock correction.
    // `projectFolder` names where the main window saves: the series' file
    // dialogs start there until a series was opened or saved.
    SeriesClass(FileSession *session, PresetStore *presets, std::function<ParameterSet()> mainForm,
                QWidget *parent, std::function<QString()> projectFolder = {});
    ~SeriesClass() override;

    // Shown, on top and with the keyboard.
    void bringForward();

    // Where "max. Feuchte aus Kalte Stellen" takes the cold spot's settings
    // from; without one the entry stays off.
    void setColdSpotSource(std::function<ColdSpotInput()> source);

    // Reads `path`, or says in an error box why not; the table is left as
    // it was then.
    bool openFile(const QString &path);

    // Copies, in table order.
    QVector<LoggerSettings> seriesRows() const { return doc->settings(); }
    QStringList rowStatus() const { return doc->statusTexts(); }
    const QString &currentFile() const { return doc->filePath(); }
    bool isSeriesModified() const { return doc->isModified(); }
    SeriesDocument *document() const { return doc; }
    SeriesModel *model() const { return rowsModel; }
    SeriesUndoStack *undoStack() const { return undo; }
    CardPass *cardPass() const { return pass; }
    // What the protocol prints: the overview, then one page per row, in
    // table order.
    Report::Protocol protocol() const;
    QVector<QVector<Report::Item>> protocolPages() const;

    Ui_SeriesDialog ui;

public slots:
    void s_newSeries();
    void s_openSeries();
    bool s_saveSeries();
    bool s_saveSeriesAs();
    void s_protocolPdf();
    void s_protocolPrint();
    void s_projectFiles();
    void s_addRow();
    void s_duplicateRow();
    void s_removeRow();
    void s_rowUp();
    void s_rowDown();
    void s_writeCards();
    void s_writeFromSelected();
    void s_copy();
    void s_paste();
    void s_fillDown();
    void s_clearMarks();
    void s_coldSpotHumidity();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cellEdited(int row, SeriesColumn column, const QString &error);
    void stepDone(const QString &name, int corrected);
    void updateUndoActions();
    // Enter, with or without an editor open: down one row; on the last row
    // a new row, its name being edited.
    void enterPressed();
    // A new row the cursor left with neither name nor place goes again.
    void dropFreshRow();
    // The rows with a selected cell, in order; the current row for none.
    QVector<int> selectedRows() const;
    // The selection's bounding block; false for none.
    bool selectedBlock(int *top, int *bottom, int *left, int *right) const;
    void reportEdit(const SeriesEditResult &result, const QString &what);
    QString startFolder() const;
    void rememberFolder(const QString &file);
    // One row from the main form's values, no file.
    void startSeries();
    // One step `step`; `editName` opens the new row's name for typing.
    void addRowFrom(const LoggerSettings &row, const QString &step, bool editName);
    // Whether `count` more rows fit the series; says why not.
    bool roomForRows(int count);
    // `column` < 0: the current cell's column.
    void selectRow(int row, int column = -1);
    int currentRow() const;
    void moveRow(int from, int to);
    LoggerSettings rowSettings(int row) const;
    void updateTitle();
    bool confirmDiscard(const QString &question);
    bool writeTo(const QString &target);
    QDateTime startOf(int row) const;
    void fillPresetMenu();
    // The start a card written at `at` gets.
    QDateTime cardStart(const QDateTime &at) const;
    void startPass(int first);
    // What may change the table's rows is off while a pass runs.
    void setPassRunning(bool running);
    void passRowWritten(int row, const QDateTime &at);
    void passRowFailed(int row, const QString &reason);

    FileSession *session;
    PresetStore *presets;
    std::function<ParameterSet()> mainForm;
    CardPass *pass = nullptr;
    PassGuide *guide = nullptr;
    // The status line's complaint about a cell, cleared once the cell is right.
    struct CellNote
    {
        int row = -1;
        int column = -1;
        QString text;
    } cellNote;

    SeriesDocument *doc = nullptr;
    SeriesModel *rowsModel = nullptr;
    SeriesUndoStack *undo = nullptr;
    SeriesKeys *keys = nullptr;
    std::function<QString()> projectFolder;
    std::function<ColdSpotInput()> coldSpotSource;
    QString lastFolder;
    // The row "Zeile hinzufügen" just added, until it is left or filled.
    QPersistentModelIndex fresh;
    int freshStep = 0; // the undo history's steps once it was added
};

#endif
