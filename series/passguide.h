#ifndef KLIMORA_PASSGUIDE_H
#define KLIMORA_PASSGUIDE_H

// What the series window shows of a card pass: in large type which card to
// put in or take out and label, below it what the pass says besides, and in
// the status line what a card holds, for as long as each is true.

#include <QObject>
#include <QString>

class CardPass;
class QLabel;
class QStatusBar;

class PassGuide : public QObject
{
    Q_OBJECT

public:
    // `guide` shows the pass's guidance and is hidden without it; `note`
    // shows what the pass says beyond it.
    PassGuide(CardPass *pass, QLabel *guide, QLabel *note, QStatusBar *status,
              QObject *parent = nullptr);

    // The table changed: the word a finished pass left on it no longer
    // holds.
    void tableChanged();
    // A row's name or place was edited: a refusal for lacking it may be over.
    void rowEdited(int row);

private:
    void showGuidance(const QString &text);
    void showMessage(const QString &text);
    // `text` in the status line, as long as `folder`'s card is in.
    void noteCard(const QString &folder, const QString &text);
    void clearStatus(const QString &shown);

    CardPass *pass;
    QLabel *guide;
    QLabel *note;
    QStatusBar *status;
    QString cardNote;
    QString cardNoteFolder;
    QString refusal;
    int refusedRow = -1;
};

#endif
