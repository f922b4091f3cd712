/*
 * Takes a table of rows through one card each, as a state machine on the thread that made the
 * pass. A timer drives poll, which lists the cards on a worker thread; cardsSeen picks one,
 * examine reads it, examined decides, write stores the record, and written waits for the card to
 * go before advance picks the next row. Jobs work on copies and hand back a closure that runs on
 * the pass's thread, so state, row and the sets are touched there alone and need no lock. A result
 * that arrives after the state has moved on is dropped by examined and written.
 */
#include "series/cardpass.h"

#include "params/cardpresence.h"
#include "params/cardvolumes.h"
#include "params/currentfile.h"
#include "params/filefailure.h"
#include "params/mountlist.h"
#include "params/nativefile.h"
#include "params/parameterfile.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

CardPass::CardSource &cardSource()
{
    static CardPass::CardSource source;
    return source;
}

// The remembered card folder counts while a volume is mounted on it: a
// plain folder is always there and would take every row at once.
bool isMountedOn(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray here = fileSystemOf(folder);
    const QString above = QFileInfo(folder).absolutePath();
    // A mount shows as a folder whose file system differs from its parent's. The root is its own
    // parent and does not count, nor does a folder for which fileSystemOf gives nothing.
    return !here.isEmpty() && above != folder && here != fileSystemOf(above);
}

// Runs on the worker thread. A set source replaces the remembered folder as well as the mounted
// volumes.
QStringList insertedCards(const CardPass::CardSource &source, const QString &remembered)
{
    if (source)
        return source();
    QStringList cards = cardVolumes(mountedVolumes());
    if (!cards.contains(remembered) && isMountedOn(remembered))
        cards.append(remembered);
    return cards;
}

} // namespace

// The next poll picks the new source up, but the timer's interval is chosen in start and stays as
// it was for a running pass.
void CardPass::setCardSource(CardSource source)
{
    cardSource() = std::move(source);
}

CardPass::CardPass(std::function<ParameterSet(int, const QDateTime &)> record,
                   std::function<QString(int)> label, OverwriteQuestion askOverwrite,
                   std::function<QString()> cardFolder, QObject *parent)
    : QObject(parent), recordOf(std::move(record)), labelOf(std::move(label)),
      mayOverwrite(std::move(askOverwrite)), rememberedFolder(std::move(cardFolder)),
      thread(new QThread), worker(new CardPassWorker)
{
    // The signal crosses threads, so Qt copies its argument by type name; without the registration
    // the queued call could not be delivered.
    qRegisterMetaType<std::function<void()>>("std::function<void()>");
    // Worker and thread have no parent: an object with one cannot be moved, and the thread must be
    // able to outlive the pass.
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With `this` as context the closure runs on the pass's thread, and closures still queued when
    // the pass is destroyed are discarded.
    connect(worker, &CardPassWorker::done, this,
            [](const std::function<void()> &apply) { apply(); });
    thread->start();
    // At most twice a second, and never while the last look still runs.
    connect(&timer, &QTimer::timeout, this, &CardPass::poll);
}

CardPass::~CardPass()
{
    timer.stop();
    // A job stuck on a dead mount keeps its thread: it ends on its own and
    // takes the worker with it, with nobody left to tell.
    thread->quit();
    thread->wait(2000);
}

// The job runs on the worker thread, after those queued before it, and must not touch the pass's
// members; that is left to the closure it returns.
template <typename Job> void CardPass::onWorker(Job job)
{
    CardPassWorker *target = worker;
    QMetaObject::invokeMethod(
        worker, [target, job] { emit target->done(job()); }, Qt::QueuedConnection);
}

void CardPass::say(const QString &message)
{
    text = message;
    emit messageChanged(text);
}

// Emits on a change alone, while say emits even when the text is the same.
void CardPass::guideTo(const QString &next)
{
    if (guide == next)
        return;
    guide = next;
    emit guidanceChanged(guide);
}

void CardPass::start(int first, int rowCount, RowNeedsCard needsCard)
{
    rows = qMax(0, rowCount);
    needs = std::move(needsCard);
    skips = QVector<int>(rows, 0);
    writtenRows.clear();
    spent.clear();
    present.clear();
    writtenBytes.clear();
    // Fake cards cost nothing to look at; a test need not wait for them.
    timer.setInterval(cardSource() ? 20 : 500);
    state = State::WaitingForCard;
    // A `first` beyond the table is pulled in: 7 with 3 rows becomes 2. If no row needs a card,
    // advance has already ended the pass and the timer must stay off.
    advance(qBound(0, first, qMax(0, rows - 1)));
    if (state == State::Idle)
        return;
    timer.start();
    poll();
}

bool CardPass::wanted(int index) const
{
    return needs ? needs(index) : !writtenRows.contains(index);
}

void CardPass::advance(int from)
{
    // Rows skipped once come after all the others, in the same order.
    QSet<int> refusedNow;
    // Round 0 takes rows without a skip, round 1 those skipped once; two skips match neither. With
    // 4 rows, from = 2 and row 1 skipped once, the order is 2, 3, 0, 1.
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < rows; ++step) {
            const int next = (from + step) % rows;
            if (skips.at(next) != round || !wanted(next))
                continue;
            // A row refused in round 0 now has one skip and would come up again in round 1 of this
            // same call.
            if (refusedNow.contains(next))
                continue;
            const QString missing = rowCheck ? rowCheck(next) : QString();
            if (!missing.isEmpty()) {
                refusedNow.insert(next);
                ++skips[next];
                const QString refused = tr("Zeile %1: %2").arg(next + 1).arg(missing);
                say(refused);
                emit rowRefused(next, refused);
                continue;
            }
            row = next;
            waitForCard();
            return;
        }
    }
    finish();
}

void CardPass::finish()
{
    timer.stop();
    state = State::Idle;
    guideTo(QString());
    // Counts rows that need no card any more, whoever wrote them: of 5 rows with 2 still wanted, 3
    // are reported as written.
    int done = 0;
    for (int index = 0; index < rows; ++index)
        done += wanted(index) ? 0 : 1;
    say(done == rows ? tr("Alle Karten sind geschrieben.")
                     : tr("Kartenschreiben angehalten – %1 von %2 Karten geschrieben, %3 fehlen.")
                           .arg(done)
                           .arg(rows)
                           .arg(rows - done));
    emit finished();
}

// A job already on the worker runs to its end; its result finds the pass idle and is dropped.
void CardPass::stop()
{
    finish();
}

void CardPass::skip()
{
    // A row waiting for its card gets a skip mark; one already written just moves on without
    // waiting for removal. While a card is examined or written nothing happens, since the job
    // belongs to the current row.
    if (state == State::WaitingForCard)
        ++skips[row];
    else if (state != State::WaitingForRemoval)
        return;
    advance((row + 1) % rows);
}

void CardPass::waitForCard()
{
    state = State::WaitingForCard;
    // All three values go in with one arg call, so a device name containing "%1" is not taken for
    // a placeholder.
    const QString wanted = tr("Karte für Zeile %1 von %2: %3 einlegen")
                               .arg(QString::number(row + 1), QString::number(rows), labelOf(row));
    // Guidance before message: PassGuide blanks a message equal to the guidance, so the guidance
    // must be current when the message arrives.
    guideTo(wanted);
    say(wanted);
    emit rowWanted(row);
}

void CardPass::poll()
{
    if (polling || state == State::Idle)
        return;
    polling = true;
    // Copied here, so a test that swaps the source races with no look.
    const QString remembered = rememberedFolder();
    const CardSource source = cardSource();
    onWorker([this, source, remembered] {
        const QStringList cards = insertedCards(source, remembered);
        return std::function<void()>([this, cards] {
            // Cleared even if the pass ended meanwhile, or the next pass would not look for cards.
            polling = false;
            cardsSeen(cards);
        });
    });
}

void CardPass::cardsSeen(const QStringList &folders)
{
    for (const QString &folder : qAsConst(present)) {
        if (!folders.contains(folder))
            emit cardRemoved(folder);
    }
    present = folders;
    // A card that went may count again when it comes back.
    for (auto it = spent.begin(); it != spent.end();) {
        if (!folders.contains(*it))
            it = spent.erase(it);
        else
            ++it;
    }
    if (state == State::WaitingForRemoval && !folders.contains(cardFolder)) {
        spent.remove(cardFolder);
        advance((row + 1) % rows);
        // Otherwise the code goes on below, so a second card already inserted is taken for the
        // next row in this same look.
        if (state == State::Idle)
            return;
    }
    if (state != State::WaitingForCard)
        return;
    for (const QString &folder : folders) {
        if (!spent.contains(folder)) {
            examine(folder);
            return;
        }
    }
}

// Goes past `spent`, so a folder chosen by hand is examined even if the looks pass over it.
void CardPass::cardInserted(const QString &folder)
{
    if (state != State::WaitingForCard || folder.isEmpty())
        return;
    examine(folder);
}

void CardPass::examine(const QString &folder)
{
    state = State::Examining;
    cardFolder = folder;
    onWorker([this, folder] {
        ParameterSet record = zeroParameterSet();
        const QString file = exportTarget(folder);
        // Taken before the card is read, so a card pulled meanwhile shows.
        const QByteArray fileSystem = cardFileSystem(file);
        const FileStatus status = readParameterFile(file, &record);
        // A missing file means an empty card; any other read failure means a card with something
        // else on it.
        const Content content = status.ok()                              ? Content::Record
                                : status.failure == FileFailure::Missing ? Content::Empty
                                                                         : Content::NoRecord;
        const QByteArray bytes = status.ok() ? toBytes(record) : QByteArray();
        return std::function<void()>([this, folder, content, bytes, fileSystem] {
            examined(folder, content, bytes, fileSystem);
        });
    });
}

void CardPass::examined(const QString &folder, Content content, const QByteArray &bytes,
                        const QByteArray &fileSystem)
{
    if (state != State::Examining)
        return;
    cardSeen = fileSystem;
    ParameterSet onCard = zeroParameterSet();
    fromBytes(bytes, &onCard);
    const QString holds = content == Content::Empty      ? tr("leer")
                          : content == Content::NoRecord ? tr("keine Konfiguration")
                                                         : deviceLabel(onCard);
    emit cardFound(folder, holds);
    for (const auto &written : writtenBytes) {
        // A card written earlier in this pass was put back. The row stays the same and its
        // guidance still stands, so only the message changes.
        if (content == Content::Record && written.first == bytes) {
            spent.insert(folder);
            state = State::WaitingForCard;
            say(tr("Diese Karte wurde eben für %1 beschrieben – bitte die nächste Karte "
                   "einlegen")
                    .arg(labelOf(written.second)));
            return;
        }
    }
    const ParameterSet next = recordOf(row, QDateTime::currentDateTime());
    if (content == Content::Record && !sameDevice(onCard, next)) {
        say(tr("Auf der Karte: %1").arg(holds));
        if (!mayOverwrite(exportTarget(folder), onCard, next)) {
            spent.insert(folder);
            waitForCard();
            return;
        }
        // The question may be a dialog with its own event loop, in which the pass can be stopped;
        // then a yes writes nothing.
        if (state != State::Examining)
            return;
    }
    say(tr("Auf der Karte: %1 – wird für %2 geschrieben…").arg(holds, labelOf(row)));
    write(folder);
}

void CardPass::write(const QString &folder)
{
    state = State::Writing;
    // One moment serves both the record and the rowWritten signal, so what is reported matches
    // what went onto the card.
    const QDateTime at = QDateTime::currentDateTime();
    const ParameterSet record = recordOf(row, at);
    const QByteArray seen = cardSeen;
    onWorker([this, folder, record, at, seen] {
        const QString file = exportTarget(folder);
        // A question may have stood between the look and now: a card pulled
        // meanwhile left its mount folder on the computer's own disk.
        const bool gone = !cardStillThere(file, seen);
        const FileStatus status = gone ? FileStatus() : writeParameterFile(file, record);
        const QString reason = status.ok() ? QString() : failureReason(status);
        const QByteArray bytes = toBytes(record);
        return std::function<void()>(
            [this, folder, bytes, at, reason, gone] { written(folder, bytes, at, reason, gone); });
    });
}

void CardPass::written(const QString &folder, const QByteArray &bytes, const QDateTime &at,
                       const QString &reason, bool gone)
{
    if (state != State::Writing)
        return;
    if (gone) {
        waitForCard();
        emit cardGone(exportTarget(folder));
        return;
    }
    if (!reason.isEmpty()) {
        // A failed write ends the pass without finish, whose count would replace the message that
        // names the failure.
        timer.stop();
        state = State::Idle;
        guideTo(QString());
        say(tr("Karte für %1 nicht geschrieben: %2").arg(labelOf(row), reason));
        emit rowFailed(row, reason);
        emit finished();
        return;
    }
    writtenBytes.append({bytes, row});
    writtenRows.insert(row);
    emit cardFolderWritten(folder);
    emit rowWritten(row, at);
    state = State::WaitingForRemoval;
    // Keeps the card just written from being taken for the next row when the installer skips the
    // wait for its removal.
    spent.insert(folder);
    ParameterSet record = zeroParameterSet();
    // Read back from the record's bytes, so the label shows the name as the card holds it.
    fromBytes(bytes, &record);
    const QString done = tr("%1 geschrieben und geprüft – Karte auswerfen und mit „%2“ beschriften")
                             .arg(labelOf(row), readLatin1(record.name, Record::NameWidth));
    guideTo(done);
    say(done);
}
