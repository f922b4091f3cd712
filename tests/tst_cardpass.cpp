/*
 * Runs a CardPass against fake cards, with temporary folders as the cards, and checks the bytes
 * left on them, the signals sent and the German texts shown. The local Pass struct ties a CardPass
 * to fixed rows and a fixed answer, and records its questions and signals. Tests that insert cards
 * wait with QTRY_COMPARE, because a card is handled through the event loop; the row order test
 * inserts none and reads the results straight after its calls. Anything that listens to a pass has
 * to be connected before start(), since start() already asks for the first row.
 */
#include "coretestsupport.h"
#include "fakecards.h"
#include "params/cardpresence.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"
#include "params/parameterset.h"
#include "series/cardpass.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <atomic>
#include <memory>

#include <sys/mount.h>

// The pass without a window: its rows, its question and the folder it wrote
// reach it through callbacks alone, its cards through the card source.

namespace {

using TestSupport::device;

// The rows of the house the pass writes, one logger each.
ParameterSet rowRecord(int row)
{
    // Row numbers count from 0 here, while the texts shown to the user count from 1. A row outside
    // 0 to 2 gives the zero record instead of reading past the array; the four-row case in
    // rowOrder_data relies on that for row 3.
    static const ParameterSet rows[] = {device("Keller", "Nord"), device("Bad", "OG"),
                                        device("Dachboden", "DG")};
    return row >= 0 && row < 3 ? rows[row] : zeroParameterSet();
}

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison tells a
// missing file from an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The folder must exist already. Truncating keeps the tail of a longer old file from surviving,
// and the file is flushed and closed when `file` goes out of scope, so the pass finds the bytes
// there afterwards.
bool writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The folder comes without a trailing slash, as QTemporaryDir::filePath gives it.
QString cardFile(const QString &folder)
{
    return folder + QStringLiteral("/ZEPHASET.DAT");
}

// One question as the pass put it. Both records are kept as bytes, so they compare directly with
// what was written to the card or made by rowRecord.
struct Question
{
    QString cardFile;
    QByteArray onCard;
    QByteArray next;
};

// A pass over the house, its question answered with `answer`, with what it
// said and asked recorded.
struct Pass
{
    // The question callback captures `this`, so a Pass must stay where it was built. The callbacks
    // stand in for the window: the record of a row, its label, the question, and one that returns
    // an empty string.
    explicit Pass(bool answer)
        : pass([](int row, const QDateTime &) { return rowRecord(row); },
               [](int row) { return deviceLabel(rowRecord(row)); },
               [this, answer](const QString &file, const ParameterSet &onCard,
                              const ParameterSet &next) {
                   // Recorded before the hook runs, so the question counts as asked whatever the
                   // hook does to the card.
                   asked.append({file, toBytes(onCard), toBytes(next)});
                   if (whileAsked)
                       whileAsked();
                   // Given only after the hook has returned, which lets a test change the card
                   // between the question and its answer.
                   return answer;
               },
               [] { return QString(); }),
          written(&pass, &CardPass::rowWritten), failed(&pass, &CardPass::rowFailed),
          finished(&pass, &CardPass::finished), folders(&pass, &CardPass::cardFolderWritten)
    {
    }

    // Rows in the order their rowWritten signals came, taken from the first argument; a row
    // written twice would show up twice.
    QList<int> rowsWritten() const
    {
        QList<int> rows;
        for (const QList<QVariant> &signal : written)
            rows.append(signal.at(0).toInt());
        return rows;
    }
    // The same for cardFolderWritten, whose first argument is the folder path.
    QStringList foldersWritten() const
    {
        QStringList list;
        for (const QList<QVariant> &signal : folders)
            list.append(signal.at(0).toString());
        return list;
    }

    // This and the hook are declared before `pass` because its callback uses them: members are
    // destroyed in reverse order, so both outlive the pass.
    QVector<Question> asked;
    // What the user does while the question is open.
    std::function<void()> whileAsked;
    // Must stay ahead of the spies, which are built from its address and signals.
    CardPass pass;
    QSignalSpy written;
    QSignalSpy failed;
    QSignalSpy finished;
    QSignalSpy folders;
};

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row.
class TestCardPass : public QObject
{
    Q_OBJECT

private slots:
    void passOverThreeCards_data();
    void passOverThreeCards();
    void failedWriteStops_data();
    void failedWriteStops();
    void rowOrder_data();
    void rowOrder();
    void cardPulledDuringQuestion_data();
    void cardPulledDuringQuestion();
};

void TestCardPass::passOverThreeCards_data()
{
    QTest::addColumn<QByteArray>("secondHolds"); // empty: no card file
    QTest::addColumn<int>("answer");             // -1: not asked
    QTest::addColumn<int>("secondGets");         // the row it ends with; -1: left as it was
    QTest::addColumn<int>("thirdGets");

    // Same device with one setting changed, so its bytes differ from the row's record. It shows
    // that a difference in settings alone raises no question.
    ParameterSet bathBefore = rowRecord(1);
    bathBefore.interval = 600;
    const QByteArray neighbour = toBytes(device("Nachbar", "EG"));
    QTest::newRow("empty card") << QByteArray() << -1 << 1 << 2;
    QTest::newRow("same device, other settings") << toBytes(bathBefore) << -1 << 1 << 2;
    // Bytes that hold no record are overwritten without a question, just like an empty card.
    QTest::newRow("no record") << QByteArray(100, 'x') << -1 << 1 << 2;
    // After the no, row 1 is still waiting, so the third card gets row 1 and row 2 is never
    // reached.
    QTest::newRow("other device, declined") << neighbour << 0 << -1 << 1;
    QTest::newRow("other device, overwritten") << neighbour << 1 << 1 << 2;
}

// Each card gets its row's record; another device's card is only written
// when the question allows it, and a declined card leaves the row waiting.
void TestCardPass::passOverThreeCards()
{
    QFETCH(QByteArray, secondHolds);
    QFETCH(int, answer);
    QFETCH(int, secondGets);
    QFETCH(int, thirdGets);
    QTemporaryDir dir;
    const QString card1 = dir.filePath(QStringLiteral("karte1"));
    const QString card2 = dir.filePath(QStringLiteral("karte2"));
    const QString card3 = dir.filePath(QStringLiteral("karte3"));
    for (const QString &folder : {card1, card2, card3})
        QVERIFY(QDir().mkpath(folder));
    if (!secondHolds.isEmpty())
        QVERIFY(writeContent(cardFile(card2), secondHolds));

    FakeCards cards;
    // Both 0 and -1 answer no. If a question came up in a row marked -1, the card would stay
    // unwritten and the test would fail.
    Pass run(answer == 1);
    run.pass.start(0, 3);
    QCOMPARE(run.pass.message(),
             QStringLiteral("Karte f\u00fcr Zeile 1 von 3: \u201eKeller\u201c (Nord) einlegen"));

    // Write first, then take out: the test waits for the row to be written before it removes the
    // card, and for the next row only after that.
    cards.insert(card1);
    QTRY_COMPARE(run.rowsWritten(), QList<int>{0});
    QCOMPARE(contentOf(cardFile(card1)), toBytes(rowRecord(0)));
    cards.remove(card1);
    QTRY_COMPARE(run.pass.currentRow(), 1);

    cards.insert(card2);
    // A declined card sends no rowWritten to wait for, so there the recorded question is the sign
    // that the pass has dealt with the card.
    if (secondGets >= 0)
        QTRY_COMPARE(run.rowsWritten(), (QList<int>{0, 1}));
    else
        QTRY_COMPARE(run.asked.size(), 1);
    QCOMPARE(run.asked.size(), answer < 0 ? 0 : 1);
    if (answer >= 0) {
        // The question names the file with native separators, as it is meant for reading, while
        // the folder signal is compared with the plain path below.
        QCOMPARE(run.asked.first().cardFile, QDir::toNativeSeparators(cardFile(card2)));
        QCOMPARE(run.asked.first().onCard, secondHolds);
        QCOMPARE(run.asked.first().next, toBytes(rowRecord(1)));
    }
    // A declined card keeps its old content byte for byte.
    QCOMPARE(contentOf(cardFile(card2)),
             secondGets >= 0 ? toBytes(rowRecord(secondGets)) : secondHolds);
    // Row index 1 is "Zeile 2" in the text: after a no, the pass asks for the very same row again.
    if (secondGets < 0) {
        QCOMPARE(run.pass.currentRow(), 1);
        QCOMPARE(run.pass.message(),
                 QStringLiteral("Karte f\u00fcr Zeile 2 von 3: \u201eBad\u201c (OG) einlegen"));
    }
    cards.remove(card2);
    QTRY_COMPARE(run.pass.currentRow(), thirdGets);

    cards.insert(card3);
    // With the second card declined, the third insertion is only the second write, giving rows 0
    // and 1.
    QTRY_COMPARE(run.rowsWritten().size(), secondGets >= 0 ? 3 : 2);
    QCOMPARE(contentOf(cardFile(card3)), toBytes(rowRecord(thirdGets)));
    cards.remove(card3);
    // The pass finishes once the card of the last row is out. After a declined card, row 2 is
    // still without one, so the pass goes on and asks for it.
    if (thirdGets == 2) {
        QTRY_COMPARE(run.finished.count(), 1);
        QCOMPARE(run.pass.message(), QStringLiteral("Alle Karten sind geschrieben."));
        QVERIFY(!run.pass.isRunning());
    } else {
        QTRY_COMPARE(
            run.pass.message(),
            QStringLiteral("Karte f\u00fcr Zeile 3 von 3: \u201eDachboden\u201c (DG) einlegen"));
        QVERIFY(run.pass.isRunning());
        QCOMPARE(run.finished.count(), 0);
    }
    // Only folders that were really written are reported, so a declined card's folder is missing
    // here.
    QCOMPARE(run.foldersWritten(),
             secondGets >= 0 ? (QStringList{card1, card2, card3}) : (QStringList{card1, card3}));
    QCOMPARE(run.failed.count(), 0);
    // Ends the pass that still runs in the declined case before the fake cards and the folders go
    // away.
    run.pass.stop();
}

void TestCardPass::failedWriteStops_data()
{
    // Both fail for root too: a folder no file can replace, a file no folder
    // can be made in.
    QTest::addColumn<QString>("folderAt");
    QTest::addColumn<QString>("fileAt");
    QTest::newRow("card file is a folder") << QStringLiteral("karte/ZEPHASET.DAT") << QString();
    QTest::newRow("card folder is a file") << QString() << QStringLiteral("karte");
}

// A card that cannot be written ends the pass: the row says why, the card's
// folder is not remembered, and nothing is left half done on it.
void TestCardPass::failedWriteStops()
{
    QFETCH(QString, folderAt);
    QFETCH(QString, fileAt);
    QTemporaryDir dir;
    if (!folderAt.isEmpty())
        QVERIFY(QDir().mkpath(dir.filePath(folderAt)));
    if (!fileAt.isEmpty())
        QVERIFY(writeContent(dir.filePath(fileAt), "kein Ordner"));

    FakeCards cards;
    Pass run(true);
    run.pass.start(0, 3);
    // The same path is inserted in both cases, once as a folder with an obstacle inside, once as a
    // plain file.
    cards.insert(dir.filePath(QStringLiteral("karte")));
    QTRY_COMPARE(run.finished.count(), 1);
    QCOMPARE(run.failed.count(), 1);
    // rowFailed carries the row and the reason, and the closing message has to end with that same
    // reason.
    QCOMPARE(run.failed.first().at(0).toInt(), 0);
    const QString reason = run.failed.first().at(1).toString();
    QVERIFY(!reason.isEmpty());
    QCOMPARE(run.pass.message(),
             QStringLiteral("Karte f\u00fcr \u201eKeller\u201c (Nord) nicht geschrieben: ") +
                 reason);
    QVERIFY(!run.pass.isRunning());
    QCOMPARE(run.written.count(), 0);
    QCOMPARE(run.folders.count(), 0);
    // The pass would have been told yes, but neither obstacle is another device's record, so no
    // question may come up.
    QVERIFY(run.asked.isEmpty());
    // The obstacle itself must survive: the pass may not clear it away to make room for its file.
    if (!folderAt.isEmpty())
        QVERIFY(QFileInfo(dir.filePath(folderAt)).isDir());
    if (!fileAt.isEmpty())
        QCOMPARE(contentOf(dir.filePath(fileAt)), QByteArray("kein Ordner"));
    // Hidden entries are listed too, so a temporary file left behind by the failed write would be
    // noticed, whatever its name.
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("karte")});
    if (!folderAt.isEmpty())
        QCOMPARE(entries(dir.filePath(QStringLiteral("karte"))),
                 QStringList{QStringLiteral("ZEPHASET.DAT")});
}

void TestCardPass::rowOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("written");  // rows that hold their card already
    QTest::addColumn<QString>("steps");       // s: skip, x: stop
    QTest::addColumn<QList<int>>("wanted");   // the rows asked for, in turn
    QTest::addColumn<QString>("end");         // empty: still running
    QTest::addColumn<QList<int>>("refused");  // rows the row check refuses
    QTest::addColumn<QList<int>>("refusals"); // the rows refused, in turn

    const QString stopped = QStringLiteral(
        "Kartenschreiben angehalten \u2013 %1 von %2 Karten geschrieben, %3 fehlen.");
    const QList<int> none;
    // Start asks for row 0, five skips ask for 1, 2, 0, 1, 2, and the sixth skips row 2 for the
    // second time, which ends the pass with 0 of 3 written.
    QTest::newRow("skipped twice ends")
        << 0 << 3 << none << "ssssss" << QList<int>{0, 1, 2, 0, 1, 2}
        << stopped.arg(0).arg(3).arg(3) << none << none;
    QTest::newRow("skipped once comes back after the others")
        << 0 << 3 << none << "s" << QList<int>{0, 1} << QString() << none << none;
    // From row 2 the pass goes to 3, wraps past the written row 0 to 1, and then makes the same
    // round again. Row 0 counts as written in the closing text: 1 of 4, 3 missing.
    QTest::newRow("from the middle, round to the top, past written rows")
        << 2 << 4 << QList<int>{0} << "ssssss" << QList<int>{2, 3, 1, 2, 3, 1}
        << stopped.arg(1).arg(4).arg(3) << none << none;
    // Row 1 is the only one left, so its second turn follows its first at once.
    QTest::newRow("written rows are never asked for")
        << 0 << 3 << QList<int>{0, 2} << "ss" << QList<int>{1, 1} << stopped.arg(2).arg(3).arg(1)
        << none << none;
    QTest::newRow("stopped") << 0 << 3 << QList<int>{1} << "x" << QList<int>{0}
                             << stopped.arg(1).arg(3).arg(2) << none << none;
    // No row is asked for and start() itself finishes the pass, with the text for success.
    QTest::newRow("nothing left to write") << 1 << 2 << QList<int>{0, 1} << "" << none
                                           << "Alle Karten sind geschrieben." << none << none;
    // A refusal moves on without a skip: start asks for 0, the first skip refuses 1 and asks for
    // 2, the second asks for 0 again. The refused row uses up both its turns this way.
    QTest::newRow("a refused row is passed over, and once more after the others")
        << 0 << 3 << none << "ssss" << QList<int>{0, 2, 0, 2} << stopped.arg(0).arg(3).arg(3)
        << QList<int>{1} << QList<int>{1, 1};
    QTest::newRow("the first row refused")
        << 0 << 2 << none << "" << QList<int>{1} << QString() << QList<int>{0} << QList<int>{0};
    // With no row that could be asked for, the second round is left out: both rows are refused
    // once, not twice.
    QTest::newRow("every row refused ends at once")
        << 0 << 2 << none << "" << none << stopped.arg(0).arg(2).arg(2) << QList<int>{0, 1}
        << QList<int>{0, 1};
}

// Rows that still need a card are asked for from the first row given on
// down and round; a skipped row comes once more after the others, and the
// pass ends when only rows skipped twice are left.
void TestCardPass::rowOrder()
{
    QFETCH(int, first);
    QFETCH(int, rows);
    QFETCH(QList<int>, written);
    QFETCH(QString, steps);
    QFETCH(QList<int>, wanted);
    QFETCH(QString, end);
    QFETCH(QList<int>, refused);
    QFETCH(QList<int>, refusals);
    // No card is ever inserted; only skip() and stop() move the pass along.
    FakeCards cards;
    Pass run(true);
    // An empty string lets the row through, any other is the reason it is refused. It has to be
    // set before start(), which already checks the first row.
    run.pass.setRowCheck([&refused](int row) {
        return refused.contains(row) ? QStringLiteral("Ger\u00e4tename fehlt") : QString();
    });
    QSignalSpy asked(&run.pass, &CardPass::rowWanted);
    QSignalSpy refusedSpy(&run.pass, &CardPass::rowRefused);
    QStringList guides;
    connect(&run.pass, &CardPass::guidanceChanged, this,
            [&guides](const QString &text) { guides << text; });
    // The function answers whether a row still needs a card, so it is true for rows not listed in
    // `written`.
    run.pass.start(first, rows, [&written](int row) { return !written.contains(row); });
    // The signals come while these calls run, so the lists can be compared afterwards without
    // waiting.
    for (const QChar step : steps) {
        if (step == QLatin1Char('s'))
            run.pass.skip();
        else
            run.pass.stop();
    }
    QList<int> seen;
    for (const QList<QVariant> &signal : asked)
        seen.append(signal.at(0).toInt());
    QCOMPARE(seen, wanted);
    QList<int> refusedSeen;
    for (const QList<QVariant> &signal : refusedSpy) {
        refusedSeen.append(signal.at(0).toInt());
        // Row 1 refused reads "Zeile 2: ...", as the texts count from 1.
        QCOMPARE(signal.at(1).toString(),
                 QStringLiteral("Zeile %1: Ger\u00e4tename fehlt").arg(refusedSeen.last() + 1));
    }
    QCOMPARE(refusedSeen, refusals);
    // Only the first guidance is compared. For the pass from the middle it names row 3 of 4, with
    // the label of record 2.
    if (!wanted.isEmpty())
        QCOMPARE(guides.first(), QStringLiteral("Karte f\u00fcr Zeile %1 von %2: %3 einlegen")
                                     .arg(wanted.first() + 1)
                                     .arg(rows)
                                     .arg(deviceLabel(rowRecord(wanted.first()))));
    // Guidance is there exactly as long as the pass runs; once it has ended, message() holds the
    // closing text and guidance() is empty.
    QCOMPARE(run.pass.isRunning(), end.isEmpty());
    QCOMPARE(run.pass.guidance().isEmpty(), !end.isEmpty());
    QCOMPARE(run.finished.count(), end.isEmpty() ? 0 : 1);
    if (!end.isEmpty())
        QCOMPARE(run.pass.message(), end);
    else
        run.pass.stop();
}

void TestCardPass::cardPulledDuringQuestion_data()
{
    // True takes the mount away for real; false leaves the file in place and only changes what the
    // file system probe reports.
    QTest::addColumn<bool>("realMount");
    QTest::newRow("tmpfs unmounted") << true;
    QTest::newRow("another file system below the folder") << false;
}

// Another device's card taken out while its question is open: the answer
// writes nothing, neither there nor onto the disk below the empty folder,
// and the row waits for a card again, which it gets when one comes.
void TestCardPass::cardPulledDuringQuestion()
{
    QFETCH(bool, realMount);
    // Before the pass's thread exists, which takes its mounts from here.
    if (realMount) {
        // Returns an empty string on success, else the reason. Where the system does not allow it,
        // the test is skipped and not failed.
        const QString refused = TestSupport::enterPrivateMountNamespace();
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));
    }
    std::unique_ptr<TestSupport::ScratchFileSystem> scratch;
    QTemporaryDir plain;
    QString card = plain.filePath(QStringLiteral("karte"));
    // Shared with the probe, which holds its own copy of the pointer, and atomic because the probe
    // may be called from the pass's thread.
    std::shared_ptr<std::atomic<bool>> pulled = std::make_shared<std::atomic<bool>>(false);
    if (realMount) {
        scratch = std::make_unique<TestSupport::ScratchFileSystem>(64);
        if (!scratch->isMounted())
            QSKIP(qPrintable(scratch->error()));
        card = scratch->path();
    } else {
        QVERIFY(QDir().mkpath(card));
        // Reports one file system until the card is pulled and another one after. The path and the
        // file stay, so only this change can tell the pass that the card is gone.
        setFileSystemProbe([pulled](const QString &) {
            return pulled->load() ? QByteArrayLiteral("disk") : QByteArrayLiteral("card");
        });
    }
    const QByteArray neighbour = toBytes(device("Nachbar", "EG"));
    QVERIFY(writeContent(cardFile(card), neighbour));
    const QStringList onCardBefore = QDir(card).entryList(QDir::Files);

    FakeCards cards;
    Pass run(true);
    QSignalSpy gone(&run.pass, &CardPass::cardGone);
    // Runs inside the open question; the yes comes right after it. A pass that trusted the answer
    // alone would write now.
    run.whileAsked = [&] {
        cards.remove(card);
        // Without flags the unmount fails while a file there is open, so this also shows that the
        // pass keeps nothing open on the card during the question.
        if (realMount)
            QCOMPARE(::umount2(QFile::encodeName(card).constData(), 0), 0);
        else
            pulled->store(true);
    };
    run.pass.start(0, 3);
    cards.insert(card);
    // The signal that the yes was dropped. It names the card file, and the pass neither counts the
    // row as failed nor finishes.
    QTRY_COMPARE(gone.count(), 1);
    // An empty function takes the replacement away, so the second insertion is judged by the real
    // file system.
    setFileSystemProbe({});
    QCOMPARE(run.asked.size(), 1);
    QCOMPARE(gone.first().at(0).toString(), cardFile(card));
    QCOMPARE(run.written.count(), 0);
    QCOMPARE(run.folders.count(), 0);
    QVERIFY(run.pass.isRunning());
    QCOMPARE(run.pass.currentRow(), 0);
    QCOMPARE(run.pass.guidance(),
             QStringLiteral("Karte f\u00fcr Zeile 1 von 3: \u201eKeller\u201c (Nord) einlegen"));
    // With the tmpfs gone, the path shows the folder below it, which has to be empty. Without a
    // real mount, the file is still there and must hold the old bytes.
    if (realMount)
        QCOMPARE(QDir(card).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    else
        QCOMPARE(contentOf(cardFile(card)), neighbour);
    QCOMPARE(onCardBefore, QStringList{QStringLiteral("ZEPHASET.DAT")});

    // The same card back in: asked again, and written this time.
    run.whileAsked = {};
    // A new tmpfs starts empty, so the neighbour's record has to be put back before the card
    // counts as the same one.
    if (realMount) {
        QVERIFY(::mount("klimora-test", QFile::encodeName(card).constData(), "tmpfs", 0,
                        "size=64k") == 0);
        QVERIFY(writeContent(cardFile(card), neighbour));
    }
    cards.insert(card);
    QTRY_COMPARE(run.rowsWritten(), QList<int>{0});
    // The earlier yes is not remembered: the card still holds the other device's record and raises
    // a second question.
    QCOMPARE(run.asked.size(), 2);
    QCOMPARE(contentOf(cardFile(card)), toBytes(rowRecord(0)));
    QCOMPARE(run.pass.guidance(),
             QStringLiteral("\u201eKeller\u201c (Nord) geschrieben und gepr\u00fcft \u2013 Karte "
                            "auswerfen und mit \u201eKeller\u201c beschriften"));
    run.pass.stop();
    // Detaches the mount even if something there is still in use. The result does not matter to
    // the test any more.
    if (realMount)
        ::umount2(QFile::encodeName(card).constData(), MNT_DETACH);
}

KLIMORA_CORE_TEST_MAIN(TestCardPass)
#include "tst_cardpass.moc"
