/*
 * Records the document's changes as named steps and replays them backwards or forwards. The
 * document's `changed` signal feeds record, which collects a change in the open step or makes it a
 * step by itself; finish then puts the step on the history. `done` divides that history: steps
 * below it can be undone, those from it on redone. Undo and redo edit through the document too, so
 * `applying` keeps their own announcements out of the record.
 */
#include "series/seriesundo.h"

namespace {

QString changeName(const SeriesChange &change)
{
    switch (change.kind) {
    case SeriesChange::Kind::Insert:
        return SeriesUndoStack::tr("Zeile hinzufügen");
    case SeriesChange::Kind::Remove:
        return SeriesUndoStack::tr("Zeile entfernen");
    case SeriesChange::Kind::Move:
        return SeriesUndoStack::tr("Zeile verschieben");
    case SeriesChange::Kind::Cells:
        break;
    }
    return SeriesUndoStack::tr("Eingabe in „%1“").arg(seriesColumnTitle(change.column));
}

} // namespace

SeriesUndoStack::SeriesUndoStack(SeriesDocument *document, QObject *parent)
    : QObject(parent), document(document)
{
    connect(document, &SeriesDocument::changed, this, &SeriesUndoStack::record);
    // Another series has another history.
    connect(document, &SeriesDocument::replaced, this, &SeriesUndoStack::clear);
}

void SeriesUndoStack::begin(const QString &name)
{
    if (open++ == 0)
        current = Step{name, {}};
}

void SeriesUndoStack::end()
{
    // After clear has reset `open`, the end of a step begun earlier does nothing here.
    if (open == 0 || --open > 0)
        return;
    Step step = current;
    // Emptied before finish emits its signals, so a slot that begins a step meets no leftovers.
    current = Step();
    if (!step.changes.isEmpty())
        finish(step);
    else
        emit stateChanged();
}

void SeriesUndoStack::record(const SeriesChange &change)
{
    if (applying)
        return;
    // An edit the rules turned into what the cell held is no step.
    if (change.kind == SeriesChange::Kind::Cells && change.rows.size() == 2 &&
        change.rows.at(0).settings == change.rows.at(1).settings &&
        change.rows.at(0).corrections == change.rows.at(1).corrections)
        return;
    if (open > 0) {
        current.changes.append(change);
        return;
    }
    finish(Step{changeName(change), {change}});
}

void SeriesUndoStack::finish(Step step)
{
    // A new step discards the undone ones: with three steps and `done` at 1, two go and the new
    // one becomes the second.
    steps.resize(done);
    steps.append(step);
    done = steps.size();
    int corrected = 0;
    for (const SeriesChange &change : step.changes)
        corrected += newCorrections(change);
    emit stateChanged();
    emit stepDone(step.name, corrected);
}

void SeriesUndoStack::apply(const SeriesChange &change, bool forward)
{
    const int count = change.rows.size();
    switch (change.kind) {
    case SeriesChange::Kind::Insert:
        if (forward)
            document->insertWholeRows(change.row, change.rows);
        else
            document->removeRows(change.row, count);
        break;
    case SeriesChange::Kind::Remove:
        if (forward)
            document->removeRows(change.row, count);
        else
            document->insertWholeRows(change.row, change.rows);
        break;
    case SeriesChange::Kind::Move:
        // `to` counts as the row's index after the move, so swapping the two reverses it.
        if (forward)
            document->moveRow(change.row, change.to);
        else
            document->moveRow(change.to, change.row);
        break;
    case SeriesChange::Kind::Cells: {
        // Row 0 holds the cells before the edit, row 1 after it.
        const SeriesRow &to = change.rows.at(forward ? 1 : 0);
        document->setCells(change.row, to.settings, to.corrections);
        break;
    }
    }
}

void SeriesUndoStack::undo()
{
    if (!canUndo())
        return;
    const Step &step = steps.at(--done);
    applying = true;
    // Last change first, because each row index fits the rows as its predecessors left them.
    for (int index = step.changes.size() - 1; index >= 0; --index)
        apply(step.changes.at(index), false);
    applying = false;
    emit stateChanged();
}

void SeriesUndoStack::redo()
{
    if (!canRedo())
        return;
    const Step &step = steps.at(done++);
    applying = true;
    for (const SeriesChange &change : step.changes)
        apply(change, true);
    applying = false;
    emit stateChanged();
}

void SeriesUndoStack::dropLast()
{
    if (!canUndo())
        return;
    undo();
    // undo left the step open to redo; this removes it and any undone steps behind it, hence the
    // second signal.
    steps.resize(done);
    emit stateChanged();
}

void SeriesUndoStack::clear()
{
    steps.clear();
    done = 0;
    open = 0;
    current = Step();
    emit stateChanged();
}
