#ifndef KLIMORA_SERIESUNDO_H
#define KLIMORA_SERIESUNDO_H

// The series' undo history: every change of the document's rows, grouped
// into named steps as the user gave the commands. Plain code, so that the
// core can test it alone; the window only offers its steps.

#include "series/seriesdocument.h"

#include <QObject>
#include <QString>
#include <QVector>

class SeriesUndoStack : public QObject
{
    Q_OBJECT

public:
    explicit SeriesUndoStack(SeriesDocument *document, QObject *parent = nullptr);

    // Changes between begin and the matching end are one step named
    // `name`; steps may nest, the outermost names them. A change outside
    // any step is a step of its own, named after it ("Eingabe in „Standort“").
    void begin(const QString &name);
    void end();

    bool canUndo() const { return done > 0 && open == 0; }
    bool canRedo() const { return done < steps.size() && open == 0; }
    // The step undo or redo would take back or do again; empty for none.
    QString undoText() const { return canUndo() ? steps.at(done - 1).name : QString(); }
    QString redoText() const { return canRedo() ? steps.at(done).name : QString(); }
    int count() const { return steps.size(); }

    void undo();
    void redo();
    // The last step taken back and forgotten, as if never done: a new row
    // left empty goes without a step to redo.
    void dropLast();
    void clear();

signals:
    // After a step was done, undone, redone, dropped or the history cleared.
    void stateChanged();
    // After a step was done, with how many cells the rules changed in it.
    void stepDone(const QString &name, int corrected);

private:
    struct Step
    {
        QString name;
        QVector<SeriesChange> changes;
    };
    void record(const SeriesChange &change);
    void apply(const SeriesChange &change, bool forward);
    void finish(Step step);

    SeriesDocument *document;
    QVector<Step> steps;
    int done = 0;
    int open = 0;
    Step current;
    bool applying = false;
};

// A step for the lifetime of the object.
class SeriesUndoStep
{
public:
    SeriesUndoStep(SeriesUndoStack *stack, const QString &name) : stack(stack)
    {
        stack->begin(name);
    }
    ~SeriesUndoStep() { stack->end(); }
    SeriesUndoStep(const SeriesUndoStep &) = delete;
    SeriesUndoStep &operator=(const SeriesUndoStep &) = delete;

private:
    SeriesUndoStack *stack;
};

#endif
