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
#include "series/seriescsv.h"
#include "series/seriesmodel.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

SeriesClass::SeriesClass(FileSession *session, PresetStore *presets,
                         std::function<ParameterSet()> mainForm, QWidget *parent)
    : QMainWindow(parent, Qt::Window), session(session), presets(presets),
      mainForm(std::move(mainForm))
{
    ui.setupUi(this);
    doc = new SeriesDocument(this);
    rowsModel = new SeriesModel(doc, this);
    ui.tableSeries->setModel(rowsModel);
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
    ui.buttonAddRow->setMenu(presetMenu);
    ui.buttonAddRow->setPopupMode(QToolButton::MenuButtonPopup);
    connect(presets, &PresetStore::changed, this, &SeriesClass::fillPresetMenu);
    fillPresetMenu();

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
        selectRow(row);
    });
    connect(pass, &CardPass::finished, this, [this] { setPassRunning(false); });
    connect(ui.buttonStopPass, &QPushButton::clicked, pass, &CardPass::stop);
    connect(ui.buttonSkipRow, &QPushButton::clicked, pass, &CardPass::skip);
    connect(ui.buttonCardInserted, &QPushButton::clicked, this, [this] {
        const QString folder = chooseCardFolder(this, this->session->cardFolder(), QStringList());
        pass->cardInserted(folder);
    });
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
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        menu->addAction(shown, this, [this, name] {
            ParameterSet record = zeroParameterSet();
            if (!presets->find(name, &record))
                return;
            LoggerSettings row = seriesRowFromRecord(record);
            row.name.clear();
            row.place.clear();
            addRowFrom(row);
        });
    }
    ui.buttonAddRow->setPopupMode(presets->names().isEmpty() ? QToolButton::DelayedPopup
                                                             : QToolButton::MenuButtonPopup);
}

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

bool SeriesClass::confirmDiscard(const QString &question)
{
    return !isSeriesModified() ||
           askDiscardChanges(this, UnsavedEdits::Series, question) == DiscardAnswer::Discard;
}

int SeriesClass::currentRow() const
{
    const int row = ui.tableSeries->currentIndex().row();
    return row >= 0 && row < doc->rowCount() ? row : doc->rowCount() - 1;
}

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
    const QString note = error.isEmpty() ? doc->correctionReason(row, column) : error;
    if (!note.isEmpty()) {
        cellNote = {row, int(column), note};
        statusBar()->showMessage(note, 10000);
    } else if (cellNote.row == row && cellNote.column == int(column) &&
               statusBar()->currentMessage() == cellNote.text) {
        // The cell it complained of is right now.
        statusBar()->clearMessage();
    }
}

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

void SeriesClass::addRowFrom(const LoggerSettings &row)
{
    if (pass->isRunning() || !roomForRows(1))
        return;
    const int at = currentRow() + 1;
    doc->insertRows(at, {row});
    selectRow(at);
}

void SeriesClass::s_addRow()
{
    if (pass->isRunning())
        return;
    LoggerSettings row =
        doc->rowCount() == 0 ? seriesRowFromRecord(mainForm()) : doc->row(currentRow()).settings;
    row.name.clear();
    row.place.clear();
    addRowFrom(row);
}

void SeriesClass::s_duplicateRow()
{
    if (doc->rowCount() > 0 && !pass->isRunning())
        addRowFrom(doc->row(currentRow()).settings);
}

void SeriesClass::s_removeRow()
{
    if (doc->rowCount() == 0 || pass->isRunning())
        return;
    const int row = currentRow();
    doc->removeRow(row);
    selectRow(qMin(row, doc->rowCount() - 1));
}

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

void SeriesClass::startSeries()
{
    SeriesCorrections fixed;
    // Replacing the rows resets the view's current cell; its column stays.
    const int column = ui.tableSeries->currentIndex().column();
    // An untouched new series has nothing to lose.
    doc->replaceAll({seriesRowFromRecord(mainForm(), &fixed)}, {fixed}, QString());
    selectRow(0, qMax(0, column));
}

void SeriesClass::s_openSeries()
{
    if (pass->isRunning() || !confirmDiscard(tr("Verwerfen und eine Serie öffnen?")))
        return;
    const QString &path = doc->filePath();
    const QString start = path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, tr("Serie öffnen"), start,
                                                      tr("Serie (*.csv);;Alle Dateien (*)"));
    if (!file.isEmpty())
        openFile(file);
}

bool SeriesClass::openFile(const QString &file)
{
    if (pass->isRunning())
        return false;
    FileStatus status;
    const SeriesFile read = readSeriesFile(file, seriesRowFromRecord(mainForm()), &status);
    if (!status.ok()) {
        showFileError(this, tr("Die Serie konnte nicht gelesen werden."), file, status);
        return false;
    }
    if (!read.ok()) {
        showMessage(this, QMessageBox::Critical, tr("Fehler"), read.error,
                    {standardButton(QMessageBox::Ok)}, 0, 0, QDir::toNativeSeparators(file));
        return false;
    }
    const int column = ui.tableSeries->currentIndex().column();
    doc->replaceAll(read.rows, read.corrections, QFileInfo(file).absoluteFilePath(), read.status,
                    read.extra);
    selectRow(0, qMax(0, column));
    const QString &path = doc->filePath();
    const int corrected = doc->correctionCount();
    QString opened = corrected == 0 ? tr("Geöffnet: %1").arg(QDir::toNativeSeparators(path))
                                    : tr("Geöffnet: %1 – %2 Werte angepasst (siehe Tooltips)")
                                          .arg(QDir::toNativeSeparators(path))
                                          .arg(corrected);
    // Values nobody typed for this house: said, and left in view longer.
    const QString missing = missingColumnsNote(read.missingColumns);
    if (!missing.isEmpty())
        opened += QStringLiteral(" – ") + missing;
    statusBar()->showMessage(opened, missing.isEmpty() ? 10000 : 60000);
    return true;
}

bool SeriesClass::writeTo(const QString &target)
{
    const FileStatus status = writeWholeFile(
        target, writeSeriesCsv(doc->settings(), doc->statusTexts(), doc->extraColumns()),
        InPlace::Never);
    if (!status.ok()) {
        showFileError(this, tr("Fehler beim Schreiben der Datei !"), target, status);
        return false;
    }
    doc->markSaved(QFileInfo(target).absoluteFilePath());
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
        path.isEmpty() ? QDir::home().filePath(tr("Serie") + QStringLiteral(".csv")) : path;
    const QString target = askSaveFileName(this, tr("Serie speichern"), start, tr("Serie (*.csv)"),
                                           QStringLiteral("csv"));
    return !target.isEmpty() && writeTo(target);
}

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
    const QString base = path.isEmpty() ? QDir::home().filePath(tr("Serie"))
                                        : QFileInfo(path).absolutePath() + QLatin1Char('/') +
                                              QFileInfo(path).completeBaseName();
    const QString target =
        askSaveFileName(this, tr("Protokoll speichern"), base + QStringLiteral(".pdf"),
                        tr("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (target.isEmpty())
        return;
    const Report::Protocol shown = protocol();
    const FileStatus status = writeReportPdf(target, Report::protocolSheets(shown), shown.name);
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
    const Report::Protocol shown = protocol();
    printer.setDocName(shown.name);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(tr("Protokoll Druckvorschau"));
    const QVector<QVector<Report::Item>> pages = Report::protocolSheets(shown);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter *target) { printReportSheets(target, pages); });
    preview.exec();
}

void SeriesClass::s_projectFiles()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Ordner für die Projektdateien"), QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // Named by device, as places repeat within a house. Two rows with one
    // file name would overwrite each other: refused first, regardless of
    // case, since the usual card and desktop file systems ignore it.
    const QVector<LoggerSettings> rows = doc->settings();
    QStringList names;
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = safeFileName(rows.at(row).name) + QStringLiteral(".dat");
        int other = 0;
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
        records.append(
            settingsToRecord(rows.at(row), {start.date(), start.time(), mainForm().timeError}));
        ParameterSet existing = zeroParameterSet();
        const QString file = QDir(folder).filePath(names.at(row));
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
    setPassRunning(true);
    pass->start(first, doc->rowCount(), [this](int row) { return !doc->isWritten(row); });
}

void SeriesClass::setPassRunning(bool running)
{
    if (!running)
        doc->setPassRow(-1);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui.buttonWriteCards), static_cast<QWidget *>(ui.buttonAddRow),
          static_cast<QWidget *>(ui.buttonDuplicateRow), static_cast<QWidget *>(ui.buttonRemoveRow),
          static_cast<QWidget *>(ui.buttonRowUp), static_cast<QWidget *>(ui.buttonRowDown)})
        widget->setEnabled(!running);
    for (QAction *action : {ui.actionWriteFromSelected, ui.actionSeriesNew, ui.actionSeriesOpen})
        action->setEnabled(!running);
    ui.buttonCardInserted->setEnabled(running);
    ui.buttonSkipRow->setEnabled(running);
    ui.buttonStopPass->setEnabled(running);
}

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
    if (!confirmDiscard(tr("Verwerfen und das Fenster schließen?"))) {
        event->ignore();
        return;
    }
    if (pass->isRunning())
        pass->stop();
    event->accept();
}
