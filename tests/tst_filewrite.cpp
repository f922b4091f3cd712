/*
 * Runs the program's file saves against real folders while a callback installed with
 * setFileStepFault makes chosen steps fail. The callback is asked at each step of a save and
 * answers 0 to let it go on or an errno value to fail it; the tests then compare the returned
 * status, the bytes of the target and the folder listing. It is shared state, so it has to be
 * installed just before the save and taken out before the results are examined. Data functions
 * supply the rows for tests of the same name, and tests that need a full or detachable card mount
 * a scratch file system, skipping themselves where that is impossible.
 */
#include "app/settingsstore.h"
#include "coretestsupport.h"
#include "params/filewrite.h"
#include "params/parameterfile.h"
#include "report/reportlayout.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields a marker instead of an empty array, so a comparison never
// takes a missing file for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Bytes that differ from one part of a check to the next.
QByteArray partsPattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // With i * 7 alone the low byte would repeat every 256 bytes, so parts that start at multiples
    // of 256 would look alike. The quotient shifts the pattern: index 0 gives 0, while index 8192
    // gives 57344 + 1, whose low byte is 1. A byte depends on its index alone, so a shorter
    // pattern is a prefix of a longer one.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 4099);
    return bytes;
}

// The check macros return from this helper only: a failure here is recorded, but the calling test
// carries on. QFile does the writing, so no fault callback is asked, and a callback may itself
// call this.
void writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray recordWithName(const char *name)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, QString::fromLatin1(name), Record::NameWidth);
    return toBytes(record);
}

// Hidden entries are included so that a leftover temporary file shows up even under a dotted name.
// Sorting by name lets callers compare the list directly.
QStringList filesIn(const QString &folder)
{
    // System lists dangling links too.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The errors each step can meet; an interrupted call is retried.
QVector<int> errorsOf(FileStep step)
{
    switch (step) {
    case FileStep::Open:
        return {ENOSPC, EACCES, EIO, EINTR};
    case FileStep::Write:
        return {ENOSPC, EIO, EFBIG, EINTR};
    case FileStep::Sync:
        return {EIO, ENOSPC, EINTR};
    case FileStep::ReadBack:
        return {EIO, EINTR};
    // Rename has no EINTR here, so a save is not asked to retry it.
    case FileStep::Rename:
        return {EACCES, EIO, ENOSPC};
    case FileStep::Folder:
        return {EACCES, EIO, EINTR};
    }
    // An empty list matches no error, so FaultPlan lets a step without a case pass.
    return {};
}

const char *stepName(FileStep step)
{
    const char *const names[] = {"open", "write", "sync", "read-back", "rename", "folder"};
    // The enumerator's value is the index, so the names must stay in the order of FileStep; a
    // value above 5 would read past the array.
    return names[int(step)];
}

// Fails the `failing`-th call of a save with `error` (when that call's step
// can meet it); `firstError` fails the first open as well, for a folder that
// has no room for a second file.
struct FaultPlan
{
    // Counted from 1 over the steps of all kinds. The default 0 never matches, because `calls` is
    // raised before the comparison.
    int failing = 0;
    int error = 0;
    int firstError = 0;
    // Also counts the first open refused by `firstError`. After the save, a value below `failing`
    // means that the save ended before the chosen call.
    int calls = 0;
    // Set even when the step cannot meet the error, so it says something only together with
    // `injected`.
    FileStep failedStep = FileStep::Open;
    // True only when `error` was really returned; the refusal through `firstError` does not set
    // it.
    bool injected = false;
    bool opened = false;

    int operator()(FileStep step)
    {
        ++calls;
        // A refused first open returns before the comparison with `failing`. If `failing` is that
        // very call, nothing is injected and the test passes over it. Without `firstError` the
        // first open falls through and can be the failing call itself.
        if (step == FileStep::Open && !opened) {
            opened = true;
            if (firstError != 0)
                return firstError;
        }
        if (calls != failing)
            return 0;
        failedStep = step;
        if (!errorsOf(step).contains(error))
            return 0;
        injected = true;
        return error;
    }
};

// The `occurrence`-th call of `step` fails with `error`; with `occurrence`
// 0, every call once the fault before it has struck. `scribble` first puts
// other bytes into the target, as a write that fails halfway does.
struct StepFault
{
    FileStep step;
    // Counted from 1 for each kind of step separately, not over all calls as in FaultPlan.
    int occurrence;
    int error;
    bool scribble = false;
};

} // namespace

// QTest columns and QFETCH carry values in a QVariant, which needs these types declared. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<StepFault>)
Q_DECLARE_METATYPE(FileContent)
Q_DECLARE_METATYPE(FileFailure)

class TestFileWrite : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyFailingCall_data();
    void everyFailingCall();
    void inPlaceOnlyOverRecord_data();
    void inPlaceOnlyOverRecord();
    void writeOnlyTarget();
    void failedRestore_data();
    void failedRestore();
    void mountPointGone_data();
    void mountPointGone();
    void readBackThroughFreshDescriptor();
    void comparedPartByPart_data();
    void comparedPartByPart();
    void writeThroughLink_data();
    void writeThroughLink();
};

void TestFileWrite::cleanup()
{
    // Qt Test calls this after each row, also one that ended early in a failed check. Several
    // callbacks capture locals of their test by reference and must not be called once that test
    // has returned.
    setFileStepFault({});
}

void TestFileWrite::everyFailingCall_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("project file") << "project";
    QTest::newRow("card file in place") << "card";
    QTest::newRow("settings") << "settings";
    QTest::newRow("PDF") << "pdf";
    QTest::newRow("file copied in parts") << "copy";
}

// Each call of a save fails in turn with each error it can meet: the target
// then holds exactly the old or exactly the new bytes, no other file is
// left, and the save says which.
void TestFileWrite::everyFailingCall()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The project and card rows share this name and the same save; they differ only in whether the
    // first open is refused.
    const QString name = kind == QLatin1String("settings") ? QStringLiteral("Klimora.ini")
                         : kind == QLatin1String("pdf")    ? QStringLiteral("bericht.pdf")
                         : kind == QLatin1String("copy")   ? QStringLiteral("protokoll.pdf")
                                                           : QStringLiteral("ZEPHASET.DAT");
    // The source of the copy lies in a folder of its own, so the listing of `dir` holds nothing
    // but the target.
    QTemporaryDir sources;
    const QString target = dir.filePath(name);
    std::function<FileStatus()> save;
    QByteArray earlier;
    if (kind == QLatin1String("settings")) {
        QVERIFY(storeSettings(target, {{QStringLiteral("ProjectDir"), QStringLiteral("/alt")},
                                       {QStringLiteral("Version"), 200}})
                    .ok());
        earlier = contentOf(target);
        save = [target] {
            return storeSettings(target, {{QStringLiteral("ProjectDir"), QStringLiteral("/neu")},
                                          {QStringLiteral("SimV"), true}});
        };
    } else if (kind == QLatin1String("copy")) {
        const QString source = sources.filePath(QStringLiteral("entwurf.pdf"));
        // Two whole parts and a rest of 5 bytes, so that the copy has to pass through several
        // parts and its faults can strike in the middle.
        writeContent(source, partsPattern(2 * int(CheckPartSize) + 5));
        earlier = "alt";
        save = [source, target] { return copyWholeFile(source, target); };
    } else if (kind == QLatin1String("pdf")) {
        earlier = "%PDF-1.4\nalt\n%%EOF\n";
        save = [target] { return Report::writePdfFile(target, "%PDF-1.4\nneu\n%%EOF\n"); };
    } else {
        earlier = recordWithName("alt");
        ParameterSet next = defaultParameterSet();
        copyLatin1(next.name, QStringLiteral("neu"), Record::NameWidth);
        save = [target, next] { return writeParameterFile(target, next); };
    }

    // The new bytes, from a save that meets no fault.
    writeContent(target, earlier);
    // These bytes are the yardstick for each later successful save, so a save must give identical
    // bytes whenever it starts from `earlier`.
    QVERIFY(save().ok());
    const QByteArray written = contentOf(target);
    // If old and new were equal, the check after a fault could not tell which of them the target
    // holds.
    QVERIFY(written != earlier);
    QCOMPARE(filesIn(dir.path()), QStringList{name});

    // Refusing the first open for lack of room drives the card row to write in place; the other
    // rows take the way through a second file and a rename.
    const int firstError = kind == QLatin1String("card") ? ENOSPC : 0;
    QSet<int> stepsFailed;
    int failures = 0;
    // The loop needs no known number of calls. If a plain save takes 7 calls, the round with
    // `failing` 8 sees only 7 of them, leaves `reached` false and ends the search.
    for (int failing = 1;; ++failing) {
        bool reached = false;
        for (const int error : {ENOSPC, EIO, EACCES, EFBIG, EINTR}) {
            // An earlier round may have succeeded and left the new bytes, so the old ones are put
            // back before each save.
            writeContent(target, earlier);
            // A std::function copies what it is given. The shared pointer keeps one set of
            // counters, which the test can read after the save.
            auto plan = std::make_shared<FaultPlan>();
            plan->failing = failing;
            plan->error = error;
            plan->firstError = firstError;
            setFileStepFault([plan](FileStep step) { return (*plan)(step); });
            const FileStatus status = save();
            setFileStepFault({});
            // Nothing was injected in such a save, so the remaining errors would run the same way
            // and need no try.
            if (plan->calls < failing)
                break;
            reached = true;
            // The save got this far, but the step there cannot meet this error. It ran without the
            // fault and proves nothing, yet `reached` stays true so that later calls are still
            // tried.
            if (!plan->injected)
                continue;
            stepsFailed.insert(int(plan->failedStep));
            const QString where = QStringLiteral("call %1 (%2), %3")
                                      .arg(failing)
                                      .arg(QLatin1String(stepName(plan->failedStep)))
                                      .arg(QString::fromLocal8Bit(std::strerror(error)));
            const QByteArray now = contentOf(target);
            // A save may succeed in spite of the fault, as after a retried call, and must then
            // hold the new bytes. If it reports failure, the old bytes must be there whole, even
            // when the fault struck late in the save.
            QVERIFY2(now == (status.ok() ? written : earlier), qPrintable(where));
            QVERIFY2(filesIn(dir.path()) == QStringList{name}, qPrintable(where));
            if (error == EINTR)
                QVERIFY2(status.ok(), qPrintable(where));
            if (!status.ok()) {
                ++failures;
                // The reported failure has to match the injected error, not something met
                // afterwards while cleaning up or restoring.
                QVERIFY2(status.failure == failureFromErrno(error, false), qPrintable(where));
            }
        }
        if (!reached)
            break;
    }
    // The seam reached every step the save takes: in place there is no rename.
    QSet<int> steps{int(FileStep::Folder), int(FileStep::Open), int(FileStep::Write),
                    int(FileStep::Sync), int(FileStep::ReadBack)};
    if (!firstError)
        steps.insert(int(FileStep::Rename));
    // Equality works both ways: it fails when a step no longer asks the callback, and also when
    // the card row renames after all.
    QCOMPARE(stepsFailed, steps);
    // Guards against a save that swallows each fault, in which case the comparison of failures
    // above would never have run.
    QVERIFY(failures > 0);
}

void TestFileWrite::inPlaceOnlyOverRecord_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<bool>("written");
    QTest::newRow("record") << recordWithName("alt") << true;
    // 512 bytes of record and 88 more make 600: the beginning is a genuine record, and only the
    // length speaks against writing over it.
    QTest::newRow("600 bytes, no record") << recordWithName("alt").append(88, 'x') << false;
    QByteArray unsigned_ = recordWithName("alt");
    // The signature begins at the first byte, so changing that one byte spoils it while the length
    // stays right.
    unsigned_[0] = 'X';
    QTest::newRow("512 bytes without signature") << unsigned_ << false;
    QTest::newRow("511 bytes") << recordWithName("alt").left(511) << false;
}

// On a full card only a record of this program is written over; anything
// else keeps every byte.
void TestFileWrite::inPlaceOnlyOverRecord()
{
    QFETCH(QByteArray, earlier);
    QFETCH(bool, written);
    TestSupport::ScratchFileSystem card(16);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    const QString target = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    writeContent(target, earlier);
    // The target must be written before the card is filled, while there is still room for it.
    QVERIFY(card.fill());
    // Listed after filling, so whatever the filling left in the folder is part of the comparison
    // and only traces of the save stand out.
    const QStringList before = filesIn(card.path());

    ParameterSet next = defaultParameterSet();
    const FileStatus status = writeParameterFile(target, next);

    QCOMPARE(status.ok(), written);
    if (!written)
        QCOMPARE(status.failure, FileFailure::NoSpace);
    QCOMPARE(contentOf(target), written ? toBytes(next) : earlier);
    QCOMPARE(filesIn(card.path()), before);
}

// A file its owner may write but not read is replaced and reported so.
void TestFileWrite::writeOnlyTarget()
{
    QTemporaryDir dir;
    // Each hexadecimal digit is one group of read, write and execute bits in Qt's permissions. A
    // temporary folder is otherwise open to its owner only, and the other user must create files
    // in it.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString target = dir.filePath(QStringLiteral("projekt.dat"));
    const ParameterSet next = defaultParameterSet();
    // The check macros return without a value and cannot be used in this lambda, so it answers
    // with a bool, which arrives as 1 or 0; a negative result means that the user could not be
    // changed. Another user is needed because root may read a file whatever its mode.
    const int result = TestSupport::runAsOtherUser([&] {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(recordWithName("alt")) != Record::Size)
            return false;
        // Closing flushes QFile's buffer, so the old record is on disk before the save replaces
        // it.
        file.close();
        return ::chmod(QFile::encodeName(target).constData(), 0200) == 0 &&
               writeParameterFile(target, next).ok();
    });
    QVERIFY2(result >= 0, "cannot run as another user");
    QCOMPARE(result, 1);
    QCOMPARE(contentOf(target), toBytes(next));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type from st_mode. The replacement must carry over the mode 0200,
    // not get that of a newly created file.
    QCOMPARE(info.st_mode & 07777, mode_t(0200));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("projekt.dat")});
}

void TestFileWrite::failedRestore_data()
{
    QTest::addColumn<QVector<StepFault>>("faults");
    QTest::addColumn<FileContent>("content");
    const FileStep write = FileStep::Write;
    const FileStep sync = FileStep::Sync;
    QTest::newRow("write fails, restored")
        << QVector<StepFault>{{write, 1, EIO}} << FileContent::NotChecked;
    QTest::newRow("sync fails, restored")
        << QVector<StepFault>{{sync, 1, EIO}} << FileContent::NotChecked;
    // The first write fails before it changes anything and the second is the restore's own, so the
    // old record still stands.
    QTest::newRow("write fails, restore fails")
        << QVector<StepFault>{{write, 1, EIO}, {write, 2, EIO}} << FileContent::Old;
    // The save never reached its own sync, so the restore's sync is the first one counted.
    QTest::newRow("write fails, restore's sync fails")
        << QVector<StepFault>{{write, 1, EIO}, {sync, 1, EIO}} << FileContent::Old;
    // Here the new record was written in full before its sync failed. The restore's write is the
    // second and changes nothing, so the new bytes remain.
    QTest::newRow("sync fails, restore fails")
        << QVector<StepFault>{{sync, 1, EIO}, {write, 2, EIO}} << FileContent::New;
    QTest::newRow("restore fails halfway")
        << QVector<StepFault>{{write, 1, EIO}, {write, 2, EIO, true}} << FileContent::Neither;
    // Occurrence 0 ties the read-back fault to the entry before it: read-backs pass until the
    // restore's write has failed, then each one fails and the content cannot be determined.
    QTest::newRow("restore fails, unreadable after")
        << QVector<StepFault>{{sync, 1, EIO}, {write, 2, EIO}, {FileStep::ReadBack, 0, EIO}}
        << FileContent::Unknown;
}

// On a full card written in place, a restore that fails is said with what
// the card now holds; one that succeeds leaves the report as it was.
void TestFileWrite::failedRestore()
{
    QFETCH(QVector<StepFault>, faults);
    QFETCH(FileContent, content);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    const QByteArray earlier = recordWithName("alt");
    writeContent(target, earlier);
    ParameterSet next = defaultParameterSet();
    copyLatin1(next.name, QStringLiteral("neu"), Record::NameWidth);

    QHash<int, int> counts;
    // Holds the indexes in `faults` of those that have struck.
    QSet<int> struck;
    bool roomRefused = false;
    setFileStepFault([&](FileStep step) {
        // No room for a temporary file: the record is written in place.
        if (step == FileStep::Open && !roomRefused) {
            roomRefused = true;
            return ENOSPC;
        }
        const int occurrence = ++counts[int(step)];
        for (int i = 0; i < faults.size(); ++i) {
            const StepFault &fault = faults.at(i);
            // An entry with occurrence 0 waits for its predecessor: entry 2 strikes once index 1
            // is in `struck`. As the first entry it would have no predecessor and never strike.
            const bool strikes = fault.occurrence == 0 ? i > 0 && struck.contains(i - 1)
                                                       : occurrence == fault.occurrence;
            if (fault.step != step || !strikes)
                continue;
            struck.insert(i);
            // The bytes go straight into the target and have a record's length, so it is the
            // content and not the size that matches neither record.
            if (fault.scribble)
                writeContent(target, QByteArray(Record::Size, 'x'));
            return fault.error;
        }
        return 0;
    });
    const FileStatus status = writeParameterFile(target, next);
    setFileStepFault({});

    QCOMPARE(status.failure, FileFailure::InputOutput);
    QCOMPARE(status.content, content);
    const QByteArray now = contentOf(target);
    // The reported content is held against the file itself. NotChecked and Old both fall to the
    // last branch and demand the old record; for Unknown there is nothing to compare.
    if (content == FileContent::New)
        QCOMPARE(now, toBytes(next));
    else if (content == FileContent::Neither)
        QVERIFY(now != earlier && now != toBytes(next));
    else if (content != FileContent::Unknown)
        QCOMPARE(now, earlier);
    QCOMPARE(contentAfterFailure(status).isEmpty(), content == FileContent::NotChecked);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("ZEPHASET.DAT")});
}

void TestFileWrite::mountPointGone_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("renameError");
    QTest::newRow("detached") << false << 0;
    QTest::newRow("detached, rename fails") << false << EIO;
    QTest::newRow("moved") << true << 0;
    QTest::newRow("moved, rename fails") << true << EIO;
}

// The card's mount point is detached or moved after the temporary file is
// written: the write still ends on the card, which then holds the old or the
// new record and no temporary file, and nothing lands where it was mounted.
void TestFileWrite::mountPointGone()
{
    QFETCH(bool, moved);
    QFETCH(int, renameError);
    TestSupport::ScratchFileSystem card(64);
    if (!card.isMounted())
        QSKIP(qPrintable(card.error()));
    const QString target = card.filePath(QStringLiteral("ZEPHASET.DAT"));
    const QByteArray earlier = recordWithName("alt");
    writeContent(target, earlier);
    // The card itself, wherever its mount point goes.
    const int cardFolder =
        ::open(QFile::encodeName(card.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(cardFolder >= 0);
    // The descriptor refers to the card's own folder and not to a path, so this way in keeps
    // working after the mount point is detached or moved.
    const QString onCard = QStringLiteral("/proc/self/fd/%1").arg(cardFolder);
    QTemporaryDir elsewhere;
    QString refused;
    const QByteArray mountPoint = QFile::encodeName(card.path());
    setFileStepFault([&](FileStep step) {
        // The callback is asked before the rename takes place, when the temporary file is complete
        // but the target still holds the old record.
        if (step != FileStep::Rename)
            return 0;
        // MNT_DETACH takes the mount out of the tree although descriptors on it are still open; a
        // plain unmount would be refused as busy.
        const int result =
            moved ? ::mount(mountPoint.constData(), QFile::encodeName(elsewhere.path()).constData(),
                            nullptr, MS_MOVE, nullptr)
                  : ::umount2(mountPoint.constData(), MNT_DETACH);
        // The reason is only noted, since QSKIP cannot return from a lambda that yields an int.
        // errno has to be read before another call changes it.
        if (result != 0)
            refused = QString::fromLocal8Bit(std::strerror(errno));
        return renameError;
    });
    ParameterSet next = defaultParameterSet();
    copyLatin1(next.name, QStringLiteral("neu"), Record::NameWidth);
    const FileStatus status = writeParameterFile(target, next);
    setFileStepFault({});
    // The card is read before its descriptor is closed, because afterwards `onCard` leads nowhere
    // and a detached file system may be gone.
    const QStringList left = filesIn(onCard);
    const QByteArray now = contentOf(onCard + QStringLiteral("/ZEPHASET.DAT"));
    ::close(cardFolder);
    // A moved card is now mounted on `elsewhere` and would keep that temporary folder from being
    // removed. This comes before the checks, which may leave the function early.
    if (moved && refused.isEmpty())
        ::umount2(QFile::encodeName(elsewhere.path()).constData(), MNT_DETACH);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the mount point cannot be %1 here (%2)")
                             .arg(QLatin1String(moved ? "moved" : "detached"), refused)));

    QCOMPARE(status.ok(), renameError == 0);
    QCOMPARE(left, QStringList{QStringLiteral("ZEPHASET.DAT")});
    QCOMPARE(now, status.ok() ? toBytes(next) : earlier);
    // With the mount gone, this path shows the bare folder beneath it, where a save that resolved
    // the path anew would have left a file.
    QCOMPARE(filesIn(card.path()), QStringList());
}

// Some file system drivers answer the writing descriptor with zeros after a
// sync; the read-back therefore opens the written file anew.
void TestFileWrite::readBackThroughFreshDescriptor()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    int mostOpen = 0;
    setFileStepFault([&](FileStep step) {
        if (step != FileStep::ReadBack)
            return 0;
        int open = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        // The dot after the target's name selects the temporary file and leaves out the target.
        // Each matching descriptor adds 1.
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System))
            open += QFile::symLinkTarget(fds.filePath(fd)).startsWith(target + QLatin1Char('.'));
        mostOpen = qMax(mostOpen, open);
        return 0;
    });
    const FileStatus status = writeParameterFile(target, defaultParameterSet());
    setFileStepFault({});
    QVERIFY(status.ok());
    // One descriptor is still open from writing and one was opened for reading. Reading back
    // through the writing descriptor would give 1.
    QCOMPARE(mostOpen, 2);
}

void TestFileWrite::comparedPartByPart_data()
{
    QTest::addColumn<int>("size");      // of the expected bytes
    QTest::addColumn<int>("stored");    // of the file
    QTest::addColumn<int>("changedAt"); // the one byte of the file that differs; -1 none
    QTest::addColumn<FileFailure>("failure");
    const int part = int(CheckPartSize);
    const int size = 2 * part + 5;
    const FileFailure none = FileFailure::None, mismatch = FileFailure::Mismatch;
    QTest::newRow("empty") << 0 << 0 << -1 << none;
    QTest::newRow("one whole part") << part << part << -1 << none;
    QTest::newRow("parts and a rest") << size << size << -1 << none;
    // Index `part` is the first byte of the second part, so a check that stops after one part
    // misses it.
    QTest::newRow("first byte of a later part") << size << size << part << mismatch;
    QTest::newRow("last byte") << size << size << size - 1 << mismatch;
    QTest::newRow("a byte longer") << size << size + 1 << -1 << mismatch;
    // The file goes on exactly where the expected bytes end, at the border of a part. The compared
    // part is equal, and only a look past its end shows the difference.
    QTest::newRow("a part longer") << part << 2 * part << -1 << mismatch;
    QTest::newRow("a byte shorter") << size << size - 1 << -1 << mismatch;
    QTest::newRow("empty, expected a byte") << 1 << 0 << -1 << mismatch;
}

// The check reads the file a part at a time and finds a difference anywhere,
// also one in its length.
void TestFileWrite::comparedPartByPart()
{
    QFETCH(int, size);
    QFETCH(int, stored);
    QFETCH(int, changedAt);
    QFETCH(FileFailure, failure);
    QTemporaryDir dir;
    const QByteArray expected = partsPattern(size);
    QByteArray content = partsPattern(stored);
    // Flipping one bit guarantees a different byte whatever the pattern holds there.
    if (changedAt >= 0)
        content[changedAt] = char(content.at(changedAt) ^ 0x40);
    writeContent(dir.filePath(QStringLiteral("datei")), content);
    NativeFolder folder(dir.path());
    NativeFile file;
    int largest = 0;
    // The expected bytes are handed over on request, a range at a time. `largest` keeps the
    // longest range asked for, to show that the file is never compared in one piece.
    const FileFailure found = file.compareStored(folder, QStringLiteral("datei"), size,
                                                 [&](qint64 offset, int length, QByteArray *part) {
                                                     largest = qMax(largest, length);
                                                     *part = expected.mid(int(offset), length);
                                                     return FileFailure::None;
                                                 });
    QCOMPARE(found, failure);
    QVERIFY(largest <= CheckPartSize);
}

void TestFileWrite::writeThroughLink_data()
{
    // Each link is "name -> target", made in this order in a fresh folder;
    // the save goes to the first link's name. `written` is where the bytes
    // must land, empty when the save fails with `failure`.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("written");
    QTest::addColumn<FileFailure>("failure");
    const FileFailure ok = FileFailure::None;
    QTest::newRow("to an existing file")
        << QStringList{"Haus.dat -> daten/echt.dat"} << true << "daten/echt.dat" << ok;
    // The @ stands for the temporary folder's path, which is known only when the test runs.
    QTest::newRow("dangling, absolute")
        << QStringList{"Haus.dat -> @/daten/neu.dat"} << false << "daten/neu.dat" << ok;
    QTest::newRow("dangling, relative")
        << QStringList{"Haus.dat -> daten/neu.dat"} << false << "daten/neu.dat" << ok;
    // The save reaches daten/ZEPHASET.DAT through karte, and that link's target counts from daten,
    // the folder that holds it: ../daten/neu.dat gives daten/neu.dat. Counted from the top folder
    // it would lead outside.
    QTest::newRow("relative link inside a linked folder")
        << QStringList{"Haus.dat -> karte/ZEPHASET.DAT", "karte -> daten",
                       "daten/ZEPHASET.DAT -> ../daten/neu.dat"}
        << false << "daten/neu.dat" << ok;
    QTest::newRow("chain of three, dangling end")
        << QStringList{"Haus.dat -> a", "a -> b", "b -> daten/neu.dat"} << false << "daten/neu.dat"
        << ok;
    QTest::newRow("loop") << QStringList{"Haus.dat -> a", "a -> Haus.dat"} << false << ""
                          << FileFailure::LinkLoop;
    QTest::newRow("into itself") << QStringList{"Haus.dat -> Haus.dat"} << false << ""
                                 << FileFailure::LinkLoop;
    QTest::newRow("into a missing folder")
        << QStringList{"Haus.dat -> fehlt/neu.dat"} << false << "" << FileFailure::FolderMissing;
}

// A link stays a link, whether or not its file exists yet; a chain that
// cannot end in a file fails, naming why, and leaves every link as it was.
void TestFileWrite::writeThroughLink()
{
    QFETCH(QStringList, links);
    QFETCH(bool, targetExists);
    QFETCH(QString, written);
    QFETCH(FileFailure, failure);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("daten")));
    if (targetExists)
        writeContent(dir.filePath(QStringLiteral("daten/echt.dat")), recordWithName("vorher"));
    // Maps each link's name to the exact text stored in it, for the comparison after the save.
    QHash<QString, QString> made;
    for (const QString &link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        QString target = parts.at(1);
        target.replace(QLatin1Char('@'), dir.path());
        // A link can be made before its target exists, so the order of a row does not matter as
        // long as the folder that holds the link is there.
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(dir.filePath(parts.at(0))).constData()),
                 0);
        made.insert(parts.at(0), target);
    }
    const QString saved = dir.filePath(links.first().section(QStringLiteral(" -> "), 0, 0));
    const QByteArray bytes = recordWithName("nachher");

    const FileStatus status = writeWholeFile(saved, bytes, InPlace::WhenFolderRefuses);

    QCOMPARE(status.failure, failure);
    // `top` and `inData` gather the names expected in the two folders: the fixed entries, the
    // links and the file written.
    QSet<QString> top{QStringLiteral("daten")};
    QSet<QString> inData;
    if (targetExists)
        inData << QStringLiteral("echt.dat");
    for (auto link = made.cbegin(); link != made.cend(); ++link) {
        const QByteArray name = QFile::encodeName(dir.filePath(link.key()));
        char buffer[4096];
        // readlink fails on a regular file, so a link replaced by the saved file is caught here.
        // It adds no terminating zero, hence the explicit length below.
        const ssize_t length = ::readlink(name.constData(), buffer, sizeof buffer);
        QVERIFY2(length > 0, qPrintable(link.key()));
        QCOMPARE(QFile::decodeName(QByteArray(buffer, int(length))), link.value());
        // The prefix daten/ has 6 characters; what follows is the name as listed inside that
        // folder.
        if (link.key().startsWith(QLatin1String("daten/")))
            inData << link.key().mid(6);
        else
            top << link.key();
    }
    if (!written.isEmpty()) {
        QCOMPARE(contentOf(dir.filePath(written)), bytes);
        // When the target existed already, its name is in the set and adding it again changes
        // nothing.
        inData << written.mid(6);
    }
    // No temporary file and no file in a link's place.
    const QStringList names = filesIn(dir.path());
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), top);
    const QStringList data = filesIn(dir.filePath(QStringLiteral("daten")));
    QCOMPARE(QSet<QString>(data.cbegin(), data.cend()), inData);
}

KLIMORA_CORE_TEST_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
