/*
 * Window for a table of logger rows: edits them, reads and saves them as CSV, prints their
 * protocol, and writes them as project files or onto cards. The rows live in the SeriesDocument,
 * whose signals bring changes back to title and hints. A CardPass gets its records through
 * callbacks set up in the constructor and reports written and failed rows, which are entered in
 * the document. Row numbers must not shift while it runs, so the methods that add, remove, move or
 * replace rows return early then. `fresh` points at a row just added for typing; while its name
 * and place are empty it is reused or dropped rather than kept.
 */
#include "series/seriesclass.h"

#include "app/cardfolderdialog.h"
#include "app/fileerrorbox.h"
#include "app/messagebox.h"
#include "app/savefiledialog.h"
#include "params/currentfile.h"
#include "params/filequestions.h"
#include "params/filesession.h"
#include "params/filewrite.h"
#include "params/parameterfile.h"
#include "params/presets.h"
#include "params/recordvalues.h"
#include "report/reportpages.h"
#include "series/cardpass.h"
#include "series/passguide.h"
#include "series/seriescelldelegate.h"
#include "series/seriesclipboard.h"
#include "series/seriescsv.h"
#include "series/serieskeys.h"
#include "series/seriesmodel.h"
#include "series/seriesundo.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>

SeriesClass::SeriesClass(FileSession *session, PresetStore *presets,
                         std::function<ParameterSet()> mainForm, QWidget *parent,
                         std::function<QString()> projectFolder)
    : QMainWindow(parent, Qt::Window), session(session), presets(presets),
      mainForm(std::move(mainForm)), projectFolder(std::move(projectFolder))
{
    ui.setupUi(this);
    doc = new SeriesDocument(this);
    rowsModel = new SeriesModel(doc, this);
    ui.tableSeries->setModel(rowsModel);
    undo = new SeriesUndoStack(doc, this);
    auto *delegate = new SeriesCellDelegate(ui.tableSeries);
    ui.tableSeries->setItemDelegate(delegate);
    keys = new SeriesKeys(ui.tableSeries, ui.buttonAddRow, this);
    connect(keys, &SeriesKeys::enterPressed, this, &SeriesClass::enterPressed);
    // Enter reaches enterPressed by two ways: from the key handler, and from the delegate when a
    // cell's editor has the focus.
    connect(delegate, &SeriesCellDelegate::enterCommitted, this, &SeriesClass::enterPressed);
    connect(delegate, &SeriesCellDelegate::leaveWanted, keys, &SeriesKeys::leaveTable);
    connect(undo, &SeriesUndoStack::stateChanged, this, &SeriesClass::updateUndoActions);
    connect(undo, &SeriesUndoStack::stepDone, this, &SeriesClass::stepDone);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(ui.tableSeries->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Leaving the fresh row for another one may drop it. The call is queued, because
                // removing a row while the view is still changing its current cell would pull the
                // indexes from under it.
                if (fresh.isValid() && previous.row() == fresh.row() &&
                    current.row() != fresh.row())
                    QMetaObject::invokeMethod(
                        this, [this] { dropFreshRow(); }, Qt::QueuedConnection);
            });
    ui.actionUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    ui.actionRedo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    // These keys belong to the table: elsewhere Ctrl+C copies a field's
    // text and Alt+Down opens the date's calendar or the preset menu.
    ui.tableSeries->addActions(
        {ui.actionCopy, ui.actionPaste, ui.actionFillDown, ui.actionRowUp, ui.actionRowDown});
    connect(ui.actionUndo, &QAction::triggered, undo, &SeriesUndoStack::undo);
    connect(ui.actionRedo, &QAction::triggered, undo, &SeriesUndoStack::redo);
    connect(ui.actionCopy, &QAction::triggered, this, &SeriesClass::s_copy);
    connect(ui.actionPaste, &QAction::triggered, this, &SeriesClass::s_paste);
    connect(ui.actionFillDown, &QAction::triggered, this, &SeriesClass::s_fillDown);
    connect(ui.actionClearMarks, &QAction::triggered, this, &SeriesClass::s_clearMarks);
    connect(ui.actionColdSpotHumidity, &QAction::triggered, this, &SeriesClass::s_coldSpotHumidity);
    // Stays off until setColdSpotSource supplies something to calculate from.
    ui.actionColdSpotHumidity->setEnabled(false);
    connect(ui.actionRowAdd, &QAction::triggered, this, &SeriesClass::s_addRow);
    connect(ui.actionRowDuplicate, &QAction::triggered, this, &SeriesClass::s_duplicateRow);
    connect(ui.actionRowRemove, &QAction::triggered, this, &SeriesClass::s_removeRow);
    connect(ui.actionRowUp, &QAction::triggered, this, &SeriesClass::s_rowUp);
    connect(ui.actionRowDown, &QAction::triggered, this, &SeriesClass::s_rowDown);
    ui.tableSeries->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui.tableSeries->horizontalHeader()->setStretchLastSection(true);
    ui.editSeriesStart->setDateTime(QDateTime::currentDateTime());

    connect(ui.actionSeriesNew, &QAction::triggered, this, &SeriesClass::s_newSeries);
    connect(ui.actionSeriesOpen, &QAction::triggered, this, &SeriesClass::s_openSeries);
    connect(ui.actionSeriesSave, &QAction::triggered, this, &SeriesClass::s_saveSeries);
    connect(ui.actionSeriesSaveAs, &QAction::triggered, this, &SeriesClass::s_saveSeriesAs);
    connect(ui.actionProtocolPdf, &QAction::triggered, this, &SeriesClass::s_protocolPdf);
    connect(ui.actionProtocolPrint, &QAction::triggered, this, &SeriesClass::s_protocolPrint);
    connect(ui.actionProjectFiles, &QAction::triggered, this, &SeriesClass::s_projectFiles);
    connect(ui.actionSeriesClose, &QAction::triggered, this, &QWidget::close);
    connect(ui.buttonAddRow, &QToolButton::clicked, this, &SeriesClass::s_addRow);
    connect(ui.buttonDuplicateRow, &QPushButton::clicked, this, &SeriesClass::s_duplicateRow);
    connect(ui.buttonRemoveRow, &QPushButton::clicked, this, &SeriesClass::s_removeRow);
    connect(ui.buttonRowUp, &QPushButton::clicked, this, &SeriesClass::s_rowUp);
    connect(ui.buttonRowDown, &QPushButton::clicked, this, &SeriesClass::s_rowDown);
    connect(ui.buttonWriteCards, &QPushButton::clicked, this, &SeriesClass::s_writeCards);
    connect(ui.actionWriteFromSelected, &QAction::triggered, this,
            &SeriesClass::s_writeFromSelected);
    connect(doc, &SeriesDocument::cellEdited, this, &SeriesClass::cellEdited);
    connect(doc, &SeriesDocument::modifiedChanged, this, &SeriesClass::updateTitle);
    connect(doc, &SeriesDocument::filePathChanged, this, &SeriesClass::updateTitle);
    connect(ui.checkSeriesStart, &QCheckBox::toggled, ui.editSeriesStart, &QWidget::setEnabled);

    // "Zeile hinzufügen" copies the row; its arrow starts one from a preset.
    auto *presetMenu = new QMenu(this);
    presetMenu->setObjectName(QStringLiteral("menuRowFromPreset"));
    presetMenu->setTitle(tr("Aus &Vorlage"));
    ui.buttonAddRow->setMenu(presetMenu);
    ui.menuRow->insertMenu(ui.actionRowDuplicate, presetMenu);
    ui.buttonAddRow->setPopupMode(QToolButton::MenuButtonPopup);
    connect(presets, &PresetStore::changed, this, &SeriesClass::fillPresetMenu);

    // The pass calls these back as a row's turn comes, so it sees the table, the start time and
    // the main form as they are then, not as they were when the pass began.
    pass = new CardPass(
        [this](int row, const QDateTime &at) {
            const QDateTime start = cardStart(at);
            return settingsToRecord(rowSettings(row),
                                    {start.date(), start.time(), this->mainForm().timeError});
        },
        [this](int row) {
            const LoggerSettings line = rowSettings(row);
            return deviceLabel(line.name, line.place);
        },
        // Asked over the window that owns the session, as its own card questions are.
        [this](const QString &cardFile, const ParameterSet &onCard, const ParameterSet &next) {
            return askCardOverwrite(this, cardFile, onCard, next, CardWay::Series) ==
                   CardAnswer::Overwrite;
        },
        [this] { return this->session->cardFolder(); }, this);
    pass->setRowCheck([this](int row) { return seriesRowMissing(rowSettings(row)); });
    connect(pass, &CardPass::cardFolderWritten, session, &FileSession::setCardFolder);
    guide = new PassGuide(pass, ui.labelPassGuide, ui.labelPass, statusBar(), this);
    connect(doc, &SeriesDocument::replaced, guide, &PassGuide::tableChanged);
    connect(doc, &SeriesDocument::rowsInserted, guide, &PassGuide::tableChanged);
    connect(doc, &SeriesDocument::rowsRemoved, guide, &PassGuide::tableChanged);
    connect(pass, &CardPass::rowWritten, this, &SeriesClass::passRowWritten);
    connect(pass, &CardPass::rowFailed, this, &SeriesClass::passRowFailed);
    connect(pass, &CardPass::rowWanted, this, [this](int row) {
        doc->setPassRow(row);
        // The whole row, so the room to label stands out from the cell cursor.
        selectRow(row);
        ui.tableSeries->selectRow(row);
    });
    connect(pass, &CardPass::finished, this, [this] { setPassRunning(false); });
    connect(ui.buttonStopPass, &QPushButton::clicked, pass, &CardPass::stop);
    connect(ui.buttonSkipRow, &QPushButton::clicked, pass, &CardPass::skip);
    connect(ui.buttonCardInserted, &QPushButton::clicked, this, [this] {
        const QString folder = chooseCardFolder(this, this->session->cardFolder(), QStringList());
        // The pass may have moved on while the folder dialog was open; cardInserted checks its
        // state again and also ignores an empty folder from a cancelled dialog.
        pass->cardInserted(folder);
    });
    // Has to follow the creation of the pass, since the menu asks whether one is running.
    fillPresetMenu();
    setPassRunning(false);

    startSeries();
    updateTitle();
}

SeriesClass::~SeriesClass() = default;

void SeriesClass::bringForward()
{
    show();
    raise();
    activateWindow();
}

void SeriesClass::fillPresetMenu()
{
    QMenu *menu = ui.buttonAddRow->menu();
    menu->clear();
    for (const QString &name : presets->names()) {
        QString shown = name;
        // A single ampersand in a menu text marks a shortcut letter, so it is doubled for display.
        // The lambda keeps the unchanged name for the lookup.
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        menu->addAction(shown, this, [this, name] {
            ParameterSet record = zeroParameterSet();
            // Looked up on the click, not when the menu is built, so the row gets the preset as it
            // is now; one no longer found adds nothing.
            if (!presets->find(name, &record))
                return;
            LoggerSettings row = seriesRowFromRecord(record);
            // Without name and place the row counts as blank, so it is dropped again if nobody
            // types anything.
            row.name.clear();
            row.place.clear();
            addRowFrom(row, tr("Zeile aus Vorlage"), true);
        });
    }
    ui.buttonAddRow->setPopupMode(presets->names().isEmpty() ? QToolButton::DelayedPopup
                                                             : QToolButton::MenuButtonPopup);
    // This also runs when the presets change during a pass, so the pass has to be checked here as
    // well as in setPassRunning.
    menu->menuAction()->setEnabled(!presets->names().isEmpty() && !pass->isRunning());
}

// A row outside the table gives default settings instead of an invalid access.
LoggerSettings SeriesClass::rowSettings(int row) const
{
    // One row, not a copy of the whole table on every call of the pass.
    return row >= 0 && row < doc->rowCount() ? doc->row(row).settings : LoggerSettings();
}

void SeriesClass::updateTitle()
{
    const bool modified = isSeriesModified();
    setWindowTitle(windowTitleFor(doc->filePath(), modified, tr("Serie")));
    setWindowModified(modified);
}

// The folder used last in this window comes first, then the project's folder, then the home
// folder.
QString SeriesClass::startFolder() const
{
    if (!lastFolder.isEmpty())
        return lastFolder;
    const QString project = projectFolder ? projectFolder() : QString();
    return project.isEmpty() ? QDir::homePath() : project;
}

void SeriesClass::rememberFolder(const QString &file)
{
    lastFolder = QFileInfo(file).absolutePath();
}

// True means the caller may go on. Without unsaved changes no question is asked.
bool SeriesClass::confirmDiscard(const QString &question)
{
    return !isSeriesModified() ||
           askDiscardChanges(this, UnsavedEdits::Series, question) == DiscardAnswer::Discard;
}

// Without a current cell the last row counts. In an empty table the result is -1, which callers
// have to expect.
int SeriesClass::currentRow() const
{
    const int row = ui.tableSeries->currentIndex().row();
    return row >= 0 && row < doc->rowCount() ? row : doc->rowCount() - 1;
}

// A negative column keeps the current one. A row outside the table is ignored, so callers may pass
// the -1 of an empty table.
void SeriesClass::selectRow(int row, int column)
{
    if (column < 0)
        column = qMax(0, ui.tableSeries->currentIndex().column());
    if (row >= 0 && row < doc->rowCount())
        ui.tableSeries->setCurrentIndex(rowsModel->index(row, column));
}

void SeriesClass::cellEdited(int row, SeriesColumn column, const QString &error)
{
    guide->tableChanged();
    if (column == SeriesColumn::Name || column == SeriesColumn::Place)
        guide->rowEdited(row);
    // What the rules changed is told once the step is done.
    if (!error.isEmpty()) {
        // The cell is remembered with its text, so a later valid entry there can take the message
        // back, but only if the status line still shows it and not something newer.
        cellNote = {row, int(column), error};
        statusBar()->showMessage(error, 10000);
    } else if (cellNote.row == row && cellNote.column == int(column) &&
               statusBar()->currentMessage() == cellNote.text) {
        // The cell it complained of is right now.
        statusBar()->clearMessage();
    }
}

// Tells the user itself when the rows do not fit, so callers need only stop on false.
bool SeriesClass::roomForRows(int count)
{
    if (seriesRowsFit(doc->rowCount(), count))
        return true;
    const QString &path = doc->filePath();
    showMessage(
        this, QMessageBox::Warning, tr("Serie"),
        tooManyRowsText(path.isEmpty() ? tr("Serie") : oneLineFileName(QFileInfo(path).fileName())),
        {standardButton(QMessageBox::Ok)}, 0, 0);
    return false;
}

// A step that corrected nothing leaves the status line to whatever it shows.
void SeriesClass::stepDone(const QString &, int corrected)
{
    if (corrected == 1)
        statusBar()->showMessage(tr("1 Wert angepasst – markierte Zelle"), 10000);
    else if (corrected > 1)
        statusBar()->showMessage(tr("%1 Werte angepasst – markierte Zellen").arg(corrected), 10000);
}

void SeriesClass::updateUndoActions()
{
    const bool free = !pass->isRunning();
    ui.actionUndo->setEnabled(free && undo->canUndo());
    ui.actionRedo->setEnabled(free && undo->canRedo());
    ui.actionUndo->setText(undo->canUndo() ? tr("&Rückgängig: %1").arg(undo->undoText())
                                           : tr("&Rückgängig"));
    ui.actionRedo->setText(undo->canRedo() ? tr("&Wiederholen: %1").arg(undo->redoText())
                                           : tr("&Wiederholen"));
}

namespace {

// Name and place alone decide, because a new row already carries the other settings of the row it
// was copied from.
bool isBlank(const LoggerSettings &row)
{
    return row.name.isEmpty() && row.place.isEmpty();
}

} // namespace

void SeriesClass::dropFreshRow()
{
    // The call was queued, so the cursor may be back on the row by now; then it stays.
    if (!fresh.isValid() || fresh.row() == ui.tableSeries->currentIndex().row())
        return;
    const int row = fresh.row();
    // Forgotten before anything else happens: from here on the row is either an ordinary one or
    // about to go.
    fresh = QPersistentModelIndex();
    // A row that got a name or place in the meantime has become a real one and is kept.
    if (pass->isRunning() || !isBlank(doc->row(row).settings))
        return;
    // Nothing happened since it was added: it goes as if never added.
    if (undo->count() == freshStep && undo->undoText() == tr("Zeile hinzufügen"))
        undo->dropLast();
    else
        doc->removeRow(row);
}

void SeriesClass::enterPressed()
{
    const QModelIndex current = ui.tableSeries->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // With 5 rows, Enter in row index 2 goes to index 3 in the same column; in index 4 it falls
    // through to adding a row.
    if (row + 1 < doc->rowCount()) {
        selectRow(row + 1, current.column());
        return;
    }
    // On the last row a new one follows, unless this is a new one still empty.
    if (fresh.isValid() && fresh.row() == row && isBlank(doc->row(row).settings))
        return;
    s_addRow();
}

void SeriesClass::addRowFrom(const LoggerSettings &row, const QString &step, bool editName)
{
    if (pass->isRunning() || !roomForRows(1))
        return;
    // Below the current row. In an empty table currentRow is -1, so the row goes in at 0.
    const int at = currentRow() + 1;
    {
        // The braces end the undo step before freshStep takes the stack's count further down.
        SeriesUndoStep done(undo, step);
        doc->insertRows(at, {row});
    }
    // A row that already has its name needs no typing. It does not become `fresh`, so it is not
    // dropped when the cursor leaves it.
    if (!editName) {
        selectRow(at);
        return;
    }
    const QModelIndex name = rowsModel->index(at, int(SeriesColumn::Name));
    ui.tableSeries->setCurrentIndex(name);
    // A persistent index, so it follows the row when others are inserted or removed above it, and
    // turns invalid when the row itself goes.
    fresh = name;
    // dropFreshRow compares this with the count at that time, to tell whether the adding is still
    // the newest step.
    freshStep = undo->count();
    // A click on the add button may have moved the focus there; the editor belongs to the table.
    ui.tableSeries->setFocus(Qt::OtherFocusReason);
    ui.tableSeries->edit(name);
}

void SeriesClass::s_addRow()
{
    if (pass->isRunning())
        return;
    // A new row still empty is where the next one would be typed.
    if (fresh.isValid() && isBlank(doc->row(fresh.row()).settings)) {
        const QModelIndex name = rowsModel->index(fresh.row(), int(SeriesColumn::Name));
        ui.tableSeries->setCurrentIndex(name);
        ui.tableSeries->setFocus(Qt::OtherFocusReason);
        ui.tableSeries->edit(name);
        return;
    }
    // The loggers of a house mostly share their settings, so the current row is the pattern. An
    // empty table has none, and the main form stands in.
    LoggerSettings row =
        doc->rowCount() == 0 ? seriesRowFromRecord(mainForm()) : doc->row(currentRow()).settings;
    row.name.clear();
    row.place.clear();
    addRowFrom(row, tr("Zeile hinzufügen"), true);
}

// Keeps name and place, unlike s_addRow, so the copy needs its name changed before project files
// can be saved.
void SeriesClass::s_duplicateRow()
{
    if (doc->rowCount() > 0 && !pass->isRunning())
        addRowFrom(doc->row(currentRow()).settings, tr("Zeile duplizieren"), false);
}

// Row numbers in ascending order, each once: cells selected in rows 4, 1 and 4 give 1 and 4.
// Without a selection the current row counts, so the result is empty only for an empty table.
QVector<int> SeriesClass::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex &index : ui.tableSeries->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && doc->rowCount() > 0)
        rows.append(currentRow());
    return rows;
}

// The smallest rectangle around the selected cells: (1,2) and (3,0) give rows 1 to 3 and columns 0
// to 2, including cells between them that are not selected. On false the four values are left
// untouched.
bool SeriesClass::selectedBlock(int *top, int *bottom, int *left, int *right) const
{
    QModelIndexList cells = ui.tableSeries->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && ui.tableSeries->currentIndex().isValid())
        cells.append(ui.tableSeries->currentIndex());
    if (cells.isEmpty())
        return false;
    *top = *bottom = cells.first().row();
    *left = *right = cells.first().column();
    for (const QModelIndex &cell : cells) {
        *top = qMin(*top, cell.row());
        *bottom = qMax(*bottom, cell.row());
        *left = qMin(*left, cell.column());
        *right = qMax(*right, cell.column());
    }
    return true;
}

void SeriesClass::s_removeRow()
{
    if (doc->rowCount() == 0 || pass->isRunning())
        return;
    const QVector<int> rows = selectedRows();
    {
        SeriesUndoStep step(undo, rows.size() == 1 ? tr("Zeile entfernen")
                                                   : tr("%1 Zeilen entfernen").arg(rows.size()));
        // From the bottom up, so the numbers still to come stay right: with 1 and 3 selected,
        // removing 1 first would turn 3 into 2.
        for (int index = rows.size() - 1; index >= 0; --index)
            doc->removeRow(rows.at(index));
    }
    ui.tableSeries->clearSelection();
    // The cursor goes to the row that moved up into the gap, or to the new last row when the end
    // was removed. With nothing left this asks for -1, which selectRow ignores.
    selectRow(qMin(rows.first(), doc->rowCount() - 1));
}

void SeriesClass::s_copy()
{
    QVector<int> rows;
    SeriesColumn first = SeriesColumn::Name;
    SeriesColumn last = SeriesColumn::Status;
    // The selection model lists a row here only if it is selected across all columns. Then the
    // rows are copied from Name to Status and gaps between them stay out; otherwise the block
    // around the cells is copied.
    const QModelIndexList whole = ui.tableSeries->selectionModel()->selectedRows();
    if (!whole.isEmpty()) {
        rows = selectedRows();
    } else {
        int top = 0, bottom = 0, left = 0, right = 0;
        if (!selectedBlock(&top, &bottom, &left, &right))
            return;
        for (int row = top; row <= bottom; ++row)
            rows.append(row);
        first = SeriesColumn(left);
        last = SeriesColumn(right);
    }
    QGuiApplication::clipboard()->setText(seriesCellsText(*doc, rows, first, last));
}

void SeriesClass::s_paste()
{
    if (pass->isRunning())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // With whole rows selected, the text goes in from the first of them at column 0, wherever the
    // cursor is. Otherwise the current cell is the upper left corner.
    const bool wholeRows = !ui.tableSeries->selectionModel()->selectedRows().isEmpty();
    // In an empty table currentRow gives -1, and the paste has to start at 0.
    const int row = wholeRows ? selectedRows().first() : qMax(0, currentRow());
    const int column = wholeRows ? 0 : qMax(0, ui.tableSeries->currentIndex().column());
    // Pasted text may fill the new row or add others below it, so it is no longer treated as one
    // to drop.
    fresh = QPersistentModelIndex();
    const SeriesEditResult pasted = pasteSeriesText(*doc, *undo, row, SeriesColumn(column), text,
                                                    seriesRowFromRecord(mainForm()));
    if (pasted.rowsBeyondLimit > 0) {
        // Called for its message alone; the paste is over either way.
        roomForRows(pasted.rowsBeyondLimit);
        return;
    }
    reportEdit(pasted, tr("Einfügen"));
}

void SeriesClass::s_fillDown()
{
    int top = 0, bottom = 0, left = 0, right = 0;
    // The four numbers hold a block only once selectedBlock has returned true, so this check has
    // to come before they are used.
    if (pass->isRunning() || !selectedBlock(&top, &bottom, &left, &right))
        return;
    reportEdit(fillSeriesDown(*doc, *undo, top, bottom, SeriesColumn(left), SeriesColumn(right)),
               tr("Nach unten ausfüllen"));
}

void SeriesClass::s_clearMarks()
{
    if (pass->isRunning())
        return;
    // As an undo step of its own, so the marks can be brought back.
    SeriesUndoStep step(undo, tr("Markierungen entfernen"));
    doc->clearCorrections();
}

// An empty source switches the action off. One set during a pass takes effect when setPassRunning
// enables the action again.
void SeriesClass::setColdSpotSource(std::function<ColdSpotInput()> source)
{
    coldSpotSource = std::move(source);
    ui.actionColdSpotHumidity->setEnabled(coldSpotSource && !pass->isRunning());
}

void SeriesClass::s_coldSpotHumidity()
{
    if (pass->isRunning() || !coldSpotSource || doc->rowCount() == 0)
        return;
    const ColdSpotInput input = coldSpotSource();
    // Not empty here, as the table has at least one row; rows.first() below relies on that.
    const QVector<int> rows = selectedRows();
    // The limit goes in as text through the column setter, in one step for all chosen rows, and
    // refused cells are reported as for a paste.
    reportEdit(setSeriesColumn(*doc, *undo, rows, SeriesColumn::MaxHumid,
                               QString::number(coldSpotHumidityLimit(input)),
                               tr("max. Feuchte aus Kalte Stellen")),
               tr("max. Feuchte aus Kalte Stellen"));
    // What the rows took, held to the limit's range as a typed value is.
    const int taken = doc->row(rows.first()).settings.maxHumid;
    const QString note = humidityLimitNote(taken, input);
    statusBar()->showMessage(
        rows.size() == 1 ? note : tr("%1 – %2 Zeilen").arg(note).arg(rows.size()), 10000);
}

// Silent when no cell was refused. Otherwise the status line repeats what the box says, so a short
// form is still readable after it is closed.
void SeriesClass::reportEdit(const SeriesEditResult &result, const QString &what)
{
    if (result.refused.isEmpty())
        return;
    // The rest was taken, one undo step: the refused cells are named, not lost.
    const int count = result.refused.size();
    const QString text =
        count == 1 ? tr("1 Zelle wurde nicht übernommen und behält ihren Wert.")
                   : tr("%1 Zellen wurden nicht übernommen und behalten ihren Wert.").arg(count);
    statusBar()->showMessage(what + QStringLiteral(": ") + text, 10000);
    showMessage(this, QMessageBox::Warning, what, text, {standardButton(QMessageBox::Ok)}, 0, 0,
                result.refused.join(QLatin1Char('\n')));
}

// The bounds are left to the document: going up from row 0 asks for row -1, and the selection
// follows only when the document reports a move.
void SeriesClass::moveRow(int from, int to)
{
    if (pass->isRunning() || !doc->moveRow(from, to))
        return;
    selectRow(to);
}

void SeriesClass::s_rowUp()
{
    moveRow(currentRow(), currentRow() - 1);
}

void SeriesClass::s_rowDown()
{
    moveRow(currentRow(), currentRow() + 1);
}

void SeriesClass::s_newSeries()
{
    if (pass->isRunning() || !confirmDiscard(tr("Verwerfen und eine neue Serie beginnen?")))
        return;
    startSeries();
}

// Begins with one row taken from the main form and no file path, so the first save asks for a
// name. The constructor uses it too.
void SeriesClass::startSeries()
{
    SeriesCorrections fixed;
    // Replacing the rows resets the view's current cell; its column stays.
    const int column = ui.tableSeries->currentIndex().column();
    // An untouched new series has nothing to lose.
    doc->replaceAll({seriesRowFromRecord(mainForm(), &fixed)}, {fixed}, QString());
    // At the first start there is no current cell and the column is -1; then the cursor goes to
    // column 0.
    selectRow(0, qMax(0, column));
}

void SeriesClass::s_openSeries()
{
    if (pass->isRunning() || !confirmDiscard(tr("Verwerfen und eine Serie öffnen?")))
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Serie öffnen"), startFolder(),
                                                      tr("Serie (*.csv);;Alle Dateien (*)"));
    if (!file.isEmpty())
        openFile(file);
}

// Reads and checks the file completely before the table is touched, so a failure leaves the open
// series as it was. Asking about unsaved changes is up to the caller.
bool SeriesClass::openFile(const QString &file)
{
    if (pass->isRunning())
        return false;
    FileStatus status;
    const SeriesFile read = readSeriesFile(file, seriesRowFromRecord(mainForm()), &status);
    // Two kinds of failure: the status tells whether the file could be read at all, read.ok()
    // below whether its content made a series.
    if (!status.ok()) {
        showFileError(this, tr("Die Serie konnte nicht gelesen werden."), file, status);
        return false;
    }
    if (!read.ok()) {
        showMessage(this, QMessageBox::Critical, tr("Fehler"), read.error,
                    {standardButton(QMessageBox::Ok)}, 0, 0, QDir::toNativeSeparators(file));
        return false;
    }
    // Taken before replaceAll, which resets the view's current cell.
    const int column = ui.tableSeries->currentIndex().column();
    // The row it pointed at belongs to the table being replaced.
    fresh = QPersistentModelIndex();
    // Stored as an absolute path, so a later save does not depend on the working folder.
    doc->replaceAll(read.rows, read.corrections, QFileInfo(file).absoluteFilePath(), read.status,
                    read.extra);
    rememberFolder(file);
    selectRow(0, qMax(0, column));
    const QString shown = QDir::toNativeSeparators(doc->filePath());
    const int corrected = doc->correctionCount();
    // Saved, the file would hold other values than it does.
    if (corrected > 0)
        doc->markUnsaved();
    QString opened =
        corrected == 0 ? tr("Geöffnet: %1").arg(shown)
        : corrected == 1
            ? tr("Geöffnet: %1 – 1 Wert angepasst (markierte Zelle)").arg(shown)
            : tr("Geöffnet: %1 – %2 Werte angepasst (markierte Zellen)").arg(shown).arg(corrected);
    // Values nobody typed for this house: said, and left in view longer.
    const QString missing = missingColumnsNote(read.missingColumns);
    if (!missing.isEmpty())
        opened += QStringLiteral(" – ") + missing;
    // 10 seconds as a rule, 60 when columns were missing.
    statusBar()->showMessage(opened, missing.isEmpty() ? 10000 : 60000);
    return true;
}

bool SeriesClass::writeTo(const QString &target)
{
    // A new row left empty is no logger of the house.
    if (fresh.isValid() && isBlank(doc->row(fresh.row()).settings)) {
        // dropFreshRow spares the row under the cursor, so the cursor is taken away first. The
        // drop this also queues finds `fresh` already cleared and does nothing.
        ui.tableSeries->setCurrentIndex(QModelIndex());
        dropFreshRow();
    }
    const FileStatus status = writeWholeFile(
        target, writeSeriesCsv(doc->settings(), doc->statusTexts(), doc->extraColumns()),
        InPlace::Never);
    if (!status.ok()) {
        showFileError(this, tr("Fehler beim Schreiben der Datei !"), target, status);
        return false;
    }
    // Only after a successful write: a failed one leaves the series marked as changed, under its
    // old path.
    doc->markSaved(QFileInfo(target).absoluteFilePath());
    rememberFolder(target);
    statusBar()->showMessage(tr("Gespeichert: %1").arg(QDir::toNativeSeparators(doc->filePath())),
                             10000);
    return true;
}

bool SeriesClass::s_saveSeries()
{
    return doc->filePath().isEmpty() ? s_saveSeriesAs() : writeTo(doc->filePath());
}

bool SeriesClass::s_saveSeriesAs()
{
    const QString &path = doc->filePath();
    const QString start =
        path.isEmpty() ? QDir(startFolder()).filePath(tr("Serie") + QStringLiteral(".csv")) : path;
    const QString target = askSaveFileName(this, tr("Serie speichern"), start, tr("Serie (*.csv)"),
                                           QStringLiteral("csv"));
    // A cancelled dialog gives false like a failed write, and closeEvent then keeps the window
    // open.
    return !target.isEmpty() && writeTo(target);
}

// A written row keeps the start its card was given, even if the common start was changed since.
// Other rows take the common start if it is switched on, or else the present moment.
QDateTime SeriesClass::startOf(int row) const
{
    if (doc->isWritten(row))
        return doc->row(row).writtenStart;
    if (ui.checkSeriesStart->isChecked())
        return ui.editSeriesStart->dateTime();
    return QDateTime::currentDateTime();
}

Report::Protocol SeriesClass::protocol() const
{
    Report::Protocol protocol;
    protocol.name =
        doc->filePath().isEmpty() ? tr("Unbenannt") : QFileInfo(doc->filePath()).fileName();
    protocol.printedOn = QDate::currentDate();
    protocol.timeCorrection = mainForm().timeError;
    for (int row = 0; row < doc->rowCount(); ++row)
        protocol.rows.append(protocolRowOf(doc->row(row)));
    return protocol;
}

QVector<QVector<Report::Item>> SeriesClass::protocolPages() const
{
    return Report::protocolSheets(protocol());
}

void SeriesClass::s_protocolPdf()
{
    const QString &path = doc->filePath();
    // The PDF is offered beside the series under the same name. completeBaseName cuts off the last
    // suffix alone: "Haus.2.csv" becomes "Haus.2.pdf".
    const QString base = path.isEmpty() ? QDir(startFolder()).filePath(tr("Serie"))
                                        : QFileInfo(path).absolutePath() + QLatin1Char('/') +
                                              QFileInfo(path).completeBaseName();
    const QString target =
        askSaveFileName(this, tr("Protokoll speichern"), base + QStringLiteral(".pdf"),
                        tr("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (target.isEmpty())
        return;
    const Report::Protocol shown = protocol();
    const FileStatus status = writeProtocolPdf(target, shown);
    if (!status.ok()) {
        showFileError(this, tr("Fehler beim Schreiben der Datei !"), target, status);
        return;
    }
    statusBar()->showMessage(tr("Protokoll gespeichert: %1").arg(QDir::toNativeSeparators(target)),
                             10000);
}

void SeriesClass::s_protocolPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(Report::Resolution);
    // Taken once, so the pages look the same however often the preview asks for them. The lambda
    // may hold a reference, because exec returns only after the preview is closed.
    const Report::Protocol shown = protocol();
    printer.setDocName(shown.name);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(tr("Protokoll Druckvorschau"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&shown](QPrinter *target) { printProtocol(target, shown); });
    preview.exec();
}

// Works in three rounds: settle the names, build the records and compare them with existing files,
// then write. No file is written before the names are distinct and any replacement is agreed to.
void SeriesClass::s_projectFiles()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Ordner für die Projektdateien"), startFolder(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // Named by device, as places repeat within a house. Two rows with one
    // file name would overwrite each other: refused first, regardless of
    // case, since the usual card and desktop file systems ignore it.
    const QVector<LoggerSettings> rows = doc->settings();
    QStringList names;
    for (int row = 0; row < rows.size(); ++row) {
        // Compared after safeFileName, since two different device names could still end up as one
        // file name.
        const QString name = safeFileName(rows.at(row).name) + QStringLiteral(".dat");
        int other = 0;
        // Finds the earlier row with this name, so the message can give both: "Bad" in the first
        // row and "bad" in the second are refused as Zeile 1 and Zeile 2.
        while (other < names.size() && names.at(other).compare(name, Qt::CaseInsensitive) != 0)
            ++other;
        if (other < names.size()) {
            showMessage(this, QMessageBox::Critical, tr("Fehler"),
                        tr("Zeile %1 und Zeile %2 ergäben dieselbe Datei „%3“ – bitte die "
                           "Gerätenamen unterscheiden")
                            .arg(other + 1)
                            .arg(row + 1)
                            .arg(names.at(other)),
                        {standardButton(QMessageBox::Ok)}, 0, 0);
            return;
        }
        names.append(name);
    }
    QVector<ParameterSet> records;
    bool replacesOther = false;
    for (int row = 0; row < rows.size(); ++row) {
        const QDateTime start = startOf(row);
        // Kept for the writing round. Built again there, a row without a fixed start would get a
        // later moment than the one compared here.
        records.append(
            settingsToRecord(rows.at(row), {start.date(), start.time(), mainForm().timeError}));
        ParameterSet existing = zeroParameterSet();
        const QString file = QDir(folder).filePath(names.at(row));
        // A file that cannot be read as a record counts as other content. One with the same bytes
        // needs no question, so saving unchanged files twice may pass silently.
        if (QFileInfo::exists(file) && (!readParameterFile(file, &existing).ok() ||
                                        toBytes(existing) != toBytes(records.last())))
            replacesOther = true;
    }
    if (replacesOther &&
        !askYes(this, tr("Projektdateien"),
                tr("Im Ordner gibt es schon Projektdateien mit anderem Inhalt. Ersetzen?")))
        return;
    for (int row = 0; row < rows.size(); ++row) {
        const QString file = QDir(folder).filePath(names.at(row));
        const FileStatus status = writeParameterFile(file, records.at(row));
        // Stops at the first failure; the files written before it stay in the folder.
        if (!status.ok()) {
            showFileError(this, tr("Fehler beim Schreiben der Datei !"), file, status);
            return;
        }
    }
    statusBar()->showMessage(tr("%1 Projektdateien gespeichert: %2")
                                 .arg(rows.size())
                                 .arg(QDir::toNativeSeparators(folder)),
                             10000);
}

void SeriesClass::s_writeCards()
{
    startPass(0);
}

void SeriesClass::s_writeFromSelected()
{
    // Rows above the selected one are not left out: the pass comes round to them after the last
    // row. Without a current cell it begins at the top.
    startPass(qMax(0, ui.tableSeries->currentIndex().row()));
}

void SeriesClass::startPass(int first)
{
    if (doc->rowCount() == 0 || pass->isRunning())
        return;
    // The logger sets its clock from the start when the card goes in: a
    // common start long past would set every clock of the house wrong.
    if (ui.checkSeriesStart->isChecked()) {
        const QDateTime start = ui.editSeriesStart->dateTime();
        switch (confirmStartTime(this, start, QDateTime::currentDateTime(),
                                 start.toString(QStringLiteral("dd.MM.yyyy HH:mm")))) {
        case StartAnswer::SetNow:
            // Each card then gets the moment it is written.
            ui.checkSeriesStart->setChecked(false);
            break;
        case StartAnswer::Keep:
            break;
        case StartAnswer::Cancel:
            return;
        }
    }
    // Before pass->start, which may end at once when no row needs a card. Its finished signal then
    // releases the controls; the other way round they would stay locked.
    setPassRunning(true);
    // The pass asks the document about a row when its turn comes, so rows written in an earlier
    // pass are left out.
    pass->start(first, doc->rowCount(), [this](int row) { return !doc->isWritten(row); });
}

// Also called from the constructor with false, to bring the controls into their resting state.
void SeriesClass::setPassRunning(bool running)
{
    // -1 stands for no row, so the table stops showing one as waiting for its card.
    if (!running)
        doc->setPassRow(-1);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui.buttonWriteCards), static_cast<QWidget *>(ui.buttonAddRow),
          static_cast<QWidget *>(ui.buttonDuplicateRow), static_cast<QWidget *>(ui.buttonRemoveRow),
          static_cast<QWidget *>(ui.buttonRowUp), static_cast<QWidget *>(ui.buttonRowDown)})
        widget->setEnabled(!running);
    for (QAction *action :
         {ui.actionWriteFromSelected, ui.actionSeriesNew, ui.actionSeriesOpen, ui.actionRowAdd,
          ui.actionRowDuplicate, ui.actionRowRemove, ui.actionRowUp, ui.actionRowDown,
          ui.actionPaste, ui.actionFillDown, ui.actionClearMarks})
        action->setEnabled(!running);
    // Needs a source as well as an idle pass, so it cannot go into the list above.
    ui.actionColdSpotHumidity->setEnabled(!running && coldSpotSource);
    ui.buttonAddRow->menu()->menuAction()->setEnabled(!running && !presets->names().isEmpty());
    updateUndoActions();
    ui.buttonCardInserted->setEnabled(running);
    ui.buttonSkipRow->setEnabled(running);
    ui.buttonStopPass->setEnabled(running);
}

// Used both for the record that goes onto the card and for the start noted in the document
// afterwards, with the same `at`, so the two agree as long as the start fields are left alone.
QDateTime SeriesClass::cardStart(const QDateTime &at) const
{
    return ui.checkSeriesStart->isChecked() ? ui.editSeriesStart->dateTime() : at;
}

void SeriesClass::passRowWritten(int row, const QDateTime &at)
{
    doc->setWritten(row, at, cardStart(at));
}

void SeriesClass::passRowFailed(int row, const QString &reason)
{
    doc->setStatus(row, reason);
}

void SeriesClass::closeEvent(QCloseEvent *event)
{
    enum class CloseAnswer
    {
        Save,
        Discard,
        Cancel
    };
    if (isSeriesModified()) {
        const CloseAnswer answer = askQuestion<CloseAnswer>(
            this, QMessageBox::Question, tr("Ungespeicherte Änderungen"),
            tr("Die Änderungen an der Serie sind nicht gespeichert."),
            {{CloseAnswer::Save, {tr("&Speichern"), QMessageBox::AcceptRole}},
             {CloseAnswer::Discard, {tr("&Verwerfen"), QMessageBox::DestructiveRole}},
             {CloseAnswer::Cancel, {tr("&Abbrechen"), QMessageBox::RejectRole}}},
            CloseAnswer::Cancel, CloseAnswer::Cancel);
        // Saving can still fail or be cancelled in the file dialog; the window then stays open, so
        // the changes are not lost.
        if (answer == CloseAnswer::Cancel || (answer == CloseAnswer::Save && !s_saveSeries())) {
            event->ignore();
            return;
        }
    }
    // Stopped only once closing is settled, so Abbrechen leaves a running pass as it is.
    if (pass->isRunning())
        pass->stop();
    event->accept();
}
