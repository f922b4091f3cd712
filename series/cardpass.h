#ifndef KLIMORA_CARDPASS_H
#define KLIMORA_CARDPASS_H

// Cards written in turn: waits for a card, tells what it holds, writes the
// next row's record onto it and waits for it to go before the next one.
// Looking for cards and writing them happen on a thread of their own, so a
// dead network mount or a slow card never holds up the window; the question
// before another device's card is replaced is the caller's, asked on the
// thread the pass was made on.

#include "params/parameterset.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class QThread;

// Runs the pass's file work on its own thread; each job hands back what
// the window's thread does with its result.
class CardPassWorker : public QObject
{
    Q_OBJECT

signals:
    void done(const std::function<void()> &apply);
};

class CardPass : public QObject
{
    Q_OBJECT

public:
    // The folders of the cards inserted now. Called on the pass's own thread.
    using CardSource = std::function<QStringList()>;
    // Test seam: another source of cards than the mounted volumes, looked
    // at every 20 ms instead of every 500 ms. Empty turns it off.
    static void setCardSource(CardSource source);

    // Whether the card file `cardFile`, holding `onCard` of another device,
    // may be overwritten with `next`; false leaves the card as it is and the
    // row waiting for another card.
    using OverwriteQuestion = std::function<bool(
        const QString &cardFile, const ParameterSet &onCard, const ParameterSet &next)>;

    // `record` gives the record of a row for a card written at a moment;
    // `label` names a row's device („Keller“ (Keller Nord)); `cardFolder`
    // is the folder the last card was written in, looked at on each turn
    // since a card mounted there counts as inserted.
    CardPass(std::function<ParameterSet(int row, const QDateTime &at)> record,
             std::function<QString(int row)> label, OverwriteQuestion askOverwrite,
             std::function<QString()> cardFolder, QObject *parent = nullptr);
    ~CardPass() override;

    // Whether a row still needs a card; asked anew at each turn, so a row
    // edited after its write is wanted again.
    using RowNeedsCard = std::function<bool(int row)>;
    // Why a row cannot go onto a card ("Gerätename fehlt"); empty when it
    // can. Asked when the row's turn comes: a refused row counts as skipped.
    using RowCheck = std::function<QString(int row)>;
    void setRowCheck(RowCheck check) { rowCheck = std::move(check); }
    // The rows of a table of `rowCount` that need a card, from `first` on
    // down and round to the rows above. Without `needsCard` every row does
    // until this pass wrote it.
    void start(int first, int rowCount, RowNeedsCard needsCard = {});
    // Ends the pass, saying how many of the table's rows hold their card.
    void stop();
    // The row waiting for its card is asked for again after the others;
    // skipped twice, it is left out.
    void skip();
    // A card in a folder that is no removable volume.
    void cardInserted(const QString &folder);

    bool isRunning() const { return state != State::Idle; }
    int currentRow() const { return row; }
    // What the window shows about the pass now.
    const QString &message() const { return text; }
    // What the installer has to do now: put in the card for a row, or take
    // out and label the one just written; empty when no pass runs.
    const QString &guidance() const { return guide; }

signals:
    void messageChanged(const QString &text);
    void guidanceChanged(const QString &text);
    // A card came: what it holds ("leer", "keine Konfiguration", „Bad“ (OG)).
    void cardFound(const QString &folder, const QString &holds);
    // A card seen before is not there any more.
    void cardRemoved(const QString &folder);
    // The card went between its look and its write, so nothing was written
    // to `cardFile`; the row waits for a card again.
    void cardGone(const QString &cardFile);
    // The folder a card was just written in, to be remembered for the next.
    void cardFolderWritten(const QString &folder);
    // The row the pass waits for now.
    void rowWanted(int row);
    void rowWritten(int row, const QDateTime &at);
    void rowFailed(int row, const QString &reason);
    // Left out by the row check: "Zeile 4: Gerätename fehlt".
    void rowRefused(int row, const QString &message);
    void finished();

private:
    enum class State
    {
        Idle,
        WaitingForCard,
        Examining,
        Writing,
        WaitingForRemoval
    };
    enum class Content
    {
        Empty,
        NoRecord,
        Record
    };

    void poll();
    void cardsSeen(const QStringList &folders);
    void examine(const QString &folder);
    void examined(const QString &folder, Content content, const QByteArray &bytes,
                  const QByteArray &fileSystem);
    void write(const QString &folder);
    void written(const QString &folder, const QByteArray &bytes, const QDateTime &at,
                 const QString &reason, bool gone);
    void waitForCard();
    bool wanted(int index) const;
    // Waits for the next wanted row from `from` on, or ends the pass.
    void advance(int from);
    void finish();
    void say(const QString &message);
    void guideTo(const QString &text);
    template <typename Job> void onWorker(Job job);

    std::function<ParameterSet(int, const QDateTime &)> recordOf;
    std::function<QString(int)> labelOf;
    OverwriteQuestion mayOverwrite;
    std::function<QString()> rememberedFolder;
    QThread *thread;
    CardPassWorker *worker;
    QTimer timer;
    bool polling = false;

    State state = State::Idle;
    int row = 0;
    int rows = 0;
    RowNeedsCard needs;
    RowCheck rowCheck;
    QVector<int> skips;
    QSet<int> writtenRows;
    QString cardFolder;
    // The file system the card lay on when it was looked at.
    QByteArray cardSeen;
    // The folders of the last look, to tell which card went.
    QStringList present;
    // Folders whose card has to go before they count again.
    QSet<QString> spent;
    // What this pass wrote, with the row it was for.
    QVector<QPair<QByteArray, int>> writtenBytes;
    QString text;
    QString guide;
};

#endif
