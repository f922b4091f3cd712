/*
 * Shows the stored presets in a list and lets the user rename or delete the selected one. The list
 * holds only names; values are looked up in the store whenever the current row changes. Both
 * changes go to the store first and then through fill(), which rebuilds the list from it, so the
 * store stays the single source. It keeps the pointer it is given, so the store must outlive the
 * dialog.
 */
#include "dialogs/presetsdialogclass.h"

#include "app/messagebox.h"
#include "params/presets.h"
#include "series/seriestable.h"

#include <QInputDialog>
#include <QPushButton>

PresetsDialogClass::PresetsDialogClass(PresetStore *store, QWidget *parent)
    : QDialog(parent), store(store)
{
    ui.setupUi(this);
    connect(ui.buttonRename, &QPushButton::clicked, this, &PresetsDialogClass::renameSelected);
    connect(ui.buttonDelete, &QPushButton::clicked, this, &PresetsDialogClass::deleteSelected);
    connect(ui.listPresets, &QListWidget::itemDoubleClicked, this,
            &PresetsDialogClass::renameSelected);
    connect(ui.listPresets, &QListWidget::currentRowChanged, this, [this](int row) {
        ui.buttonRename->setEnabled(row >= 0);
        ui.buttonDelete->setEnabled(row >= 0);
        showValues();
    });
    fill();
}

void PresetsDialogClass::fill()
{
    // Read before clear(), which removes the items the name comes from.
    const QString keep = selected();
    ui.listPresets->clear();
    ui.listPresets->addItems(store->names());
    const QList<QListWidgetItem *> found = ui.listPresets->findItems(keep, Qt::MatchExactly);
    // Falls back to the first row when the old name is gone. With an empty list, qMin(0, -1) gives
    // -1, which means no current row.
    ui.listPresets->setCurrentRow(found.isEmpty() ? qMin(0, ui.listPresets->count() - 1)
                                                  : ui.listPresets->row(found.first()));
    // Set here as well as in the signal handler: on an empty list the row can stay at -1, and then
    // currentRowChanged isn't emitted.
    ui.buttonRename->setEnabled(ui.listPresets->currentRow() >= 0);
    ui.buttonDelete->setEnabled(ui.listPresets->currentRow() >= 0);
    showValues();
}

void PresetsDialogClass::showValues()
{
    ParameterSet record = zeroParameterSet();
    if (selected().isEmpty() || !store->find(selected(), &record)) {
        ui.labelPresetValues->clear();
        return;
    }
    // As the series' columns show them: the preset's interval and limits.
    const LoggerSettings values = seriesRowFromRecord(record);
    QStringList lines;
    // Relies on the enum's order: every column from Interval up to, but not including, Status gets
    // a line.
    for (int column = int(SeriesColumn::Interval); column < int(SeriesColumn::Status); ++column)
        lines << seriesColumnTitle(SeriesColumn(column)) + QStringLiteral(": ") +
                     seriesCellText(values, SeriesColumn(column));
    ui.labelPresetValues->setText(lines.join(QLatin1Char('\n')));
}

QString PresetsDialogClass::selected() const
{
    const QListWidgetItem *item = ui.listPresets->currentItem();
    return item ? item->text() : QString();
}

void PresetsDialogClass::renameSelected()
{
    const QString from = selected();
    if (from.isEmpty())
        return;
    bool ok = false;
    const QString to = presetName(QInputDialog::getText(
        this, tr("Vorlage umbenennen"), tr("Neuer Name:"), QLineEdit::Normal, from, &ok));
    // Compared after presetName(), so input that it reduces to nothing or to the old name changes
    // nothing.
    if (!ok || to.isEmpty() || to == from)
        return;
    QString error;
    if (!store->rename(from, to, &error)) {
        // An empty error after a failed rename stands for a name already taken; otherwise the
        // store's own text is shown.
        showMessage(this, QMessageBox::Warning, tr("Vorlagen"),
                    error.isEmpty() ? tr("Die Vorlage „%1“ gibt es schon.").arg(to) : error,
                    {standardButton(QMessageBox::Ok)}, 0, 0);
        return;
    }
    fill();
    // fill() looked for the old name and fell back to the first row, so the renamed preset is
    // selected again here.
    const QList<QListWidgetItem *> found = ui.listPresets->findItems(to, Qt::MatchExactly);
    if (!found.isEmpty())
        ui.listPresets->setCurrentItem(found.first());
}

void PresetsDialogClass::deleteSelected()
{
    const QString name = selected();
    if (name.isEmpty())
        return;
    if (!askYes(this, tr("Vorlagen"), tr("Die Vorlage „%1“ löschen?").arg(name)))
        return;
    store->remove(name);
    fill();
}
