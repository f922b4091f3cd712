/*
 * Checks how file errors are named and worded, using tables of inputs and expected results. An
 * errno value and the direction of the access become a FileFailure, a FileStatus with that failure
 * becomes a German sentence, and a second sentence says what the file holds after a failed write.
 * The last table pins which failures allow writing over the target itself. One test reads a real
 * file; the others need no file at all.
 */
#include "params/filefailure.h"
#include "params/filewrite.h"
#include "params/parameterfile.h"

#include <QtTest>

#include <cerrno>

// Without these declarations QTest::addColumn and QFETCH cannot carry the enums, since test data
// travels in QVariant.
Q_DECLARE_METATYPE(FileFailure)
Q_DECLARE_METATYPE(FileContent)

class TestFileFailure : public QObject
{
    Q_OBJECT

private slots:
    void fromErrno_data();
    void fromErrno();
    void reason_data();
    void reason();
    void longerThanStated();
    void contentLine_data();
    void contentLine();
    void inPlaceDecision_data();
    void inPlaceDecision();
};

// The reading flag matters where one errno has two meanings. EACCES gives NoReadPermission on a
// read and NoPermission on a write; ENOENT means the file itself is missing on a read, but on a
// write, which would create the file, it points to the folder.
void TestFileFailure::fromErrno_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<FileFailure>("failure");
    QTest::newRow("full") << ENOSPC << false << FileFailure::NoSpace;
    QTest::newRow("quota") << EDQUOT << false << FileFailure::NoSpace;
    QTest::newRow("read-only medium") << EROFS << false << FileFailure::ReadOnly;
    QTest::newRow("no right to write") << EACCES << false << FileFailure::NoPermission;
    QTest::newRow("no right to read") << EACCES << true << FileFailure::NoReadPermission;
    QTest::newRow("not permitted") << EPERM << false << FileFailure::NoPermission;
    QTest::newRow("folder gone on write") << ENOENT << false << FileFailure::FolderMissing;
    QTest::newRow("file gone on read") << ENOENT << true << FileFailure::Missing;
    QTest::newRow("path through a file") << ENOTDIR << true << FileFailure::FolderMissing;
    QTest::newRow("name too long") << ENAMETOOLONG << false << FileFailure::NameTooLong;
    QTest::newRow("medium error") << EIO << false << FileFailure::InputOutput;
    QTest::newRow("size limit") << EFBIG << false << FileFailure::TooLarge;
    QTest::newRow("a folder") << EISDIR << true << FileFailure::NotRegularFile;
    // An errno of 0 still comes from a call that failed, so it must map to Other; None is what a
    // successful save carries.
    QTest::newRow("no error recorded") << 0 << false << FileFailure::Other;
    QTest::newRow("a link loop") << ELOOP << true << FileFailure::Missing;
    QTest::newRow("too many links") << EMLINK << false << FileFailure::NoSpace;
    // rename() gives EXDEV when the two names lie on different mounts. Temporary file and target
    // share a folder, so the target must itself be a mount point, hence InUse.
    QTest::newRow("over a mount point") << EXDEV << false << FileFailure::InUse;
    QTest::newRow("out of descriptors on write") << EMFILE << false << FileFailure::InUse;
    QTest::newRow("out of memory on read") << ENOMEM << true << FileFailure::Unreadable;
    QTest::newRow("too large to address") << EOVERFLOW << true << FileFailure::TooLarge;
    QTest::newRow("a device without its driver") << ENXIO << true << FileFailure::NotRegularFile;
    QTest::newRow("no such device") << ENODEV << true << FileFailure::NotRegularFile;
    // A regular file can seek and does not answer a read with EAGAIN, so these errors show that
    // the path leads to a pipe, socket or device.
    QTest::newRow("a pipe or socket") << ESPIPE << true << FileFailure::NotRegularFile;
    QTest::newRow("a closed pipe") << EPIPE << false << FileFailure::NotRegularFile;
    QTest::newRow("would block") << EAGAIN << true << FileFailure::NotRegularFile;
    QTest::newRow("not supported") << EOPNOTSUPP << false << FileFailure::NotRegularFile;
    QTest::newRow("a folder in the way") << ENOTEMPTY << false << FileFailure::NotRegularFile;
    QTest::newRow("bad descriptor") << EBADF << false << FileFailure::Other;
    QTest::newRow("bad address") << EFAULT << false << FileFailure::Other;
    QTest::newRow("bad argument") << EINVAL << false << FileFailure::Other;
}

void TestFileFailure::fromErrno()
{
    QFETCH(int, error);
    QFETCH(bool, reading);
    QFETCH(FileFailure, failure);
    QCOMPARE(failureFromErrno(error, reading), failure);
}

// A size of -1 stands for a size that is not known or has no part in the sentence. WrongSize shows
// the difference: 600 and 1 are put into the text, with Bytes or Byte to match, while -1 selects a
// sentence that does not state the file's size. None gives an empty string, so there is nothing to
// show.
void TestFileFailure::reason_data()
{
    QTest::addColumn<FileFailure>("failure");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");
    QTest::newRow("none") << FileFailure::None << qint64(-1) << QString();
    QTest::newRow("600 bytes") << FileFailure::WrongSize << qint64(600)
                               << QStringLiteral("Die Datei ist 600 Bytes groß; eine "
                                                 "Parameterdatei hat genau 512 Bytes.");
    QTest::newRow("one byte") << FileFailure::WrongSize << qint64(1)
                              << QStringLiteral("Die Datei ist 1 Byte groß; eine Parameterdatei "
                                                "hat genau 512 Bytes.");
    QTest::newRow("size unknown")
        << FileFailure::WrongSize << qint64(-1)
        << QStringLiteral("Die Datei hat nicht die Größe einer Parameterdatei (512 Bytes).");
    QTest::newRow("signature") << FileFailure::WrongSignature << qint64(512)
                               << QStringLiteral(
                                      "Die Datei beginnt nicht mit der Kennung ZEPHASETV30.");
    QTest::newRow("empty") << FileFailure::Empty << qint64(0)
                           << QStringLiteral("Die Datei ist leer.");
    QTest::newRow("full") << FileFailure::NoSpace << qint64(-1)
                          << QStringLiteral("Kein Platz mehr auf dem Datenträger.");
    QTest::newRow("read-only") << FileFailure::ReadOnly << qint64(-1)
                               << QStringLiteral("Der Datenträger ist schreibgeschützt.");
    QTest::newRow("permission") << FileFailure::NoPermission << qint64(-1)
                                << QStringLiteral("Keine Berechtigung zum Schreiben.");
    QTest::newRow("folder") << FileFailure::FolderMissing << qint64(-1)
                            << QStringLiteral("Der Ordner existiert nicht.");
    QTest::newRow("unreadable") << FileFailure::Unreadable << qint64(-1)
                                << QStringLiteral("Die Datei konnte nicht gelesen werden.");
}

void TestFileFailure::reason()
{
    QFETCH(FileFailure, failure);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    QCOMPARE(failureReason(fileFailed(failure, size)), reason);
}

// A /proc file states no size and holds more than a record: its size is not
// known, only that it is too large.
void TestFileFailure::longerThanStated()
{
    const QString path = QStringLiteral("/proc/self/maps");
    if (!QFileInfo::exists(path))
        QSKIP("no /proc here");
    ParameterSet record;
    const FileStatus status = readParameterFile(path, &record);
    // The stated size of such a file is 0, so a check on that alone would not see the excess; it
    // has to be noticed while reading.
    QCOMPARE(status.failure, FileFailure::WrongSize);
    // This wording differs from the one for size -1 in reason_data, so the status must carry
    // "longer than a record" as something distinct from "size unknown".
    QCOMPARE(failureReason(status),
             QStringLiteral(
                 "Die Datei ist größer als 512 Bytes; eine Parameterdatei hat genau 512 Bytes."));
}

// NotChecked gives no line at all, while Unknown does: there the file may have changed and could
// not be read, which the user has to be told.
void TestFileFailure::contentLine_data()
{
    QTest::addColumn<FileContent>("content");
    QTest::addColumn<QString>("line");
    QTest::newRow("not checked") << FileContent::NotChecked << QString();
    QTest::newRow("new") << FileContent::New
                         << QStringLiteral("Die Datei enthält jetzt die neuen Werte.");
    QTest::newRow("old") << FileContent::Old
                         << QStringLiteral("Die Datei enthält jetzt die alten Werte.");
    QTest::newRow("neither") << FileContent::Neither
                             << QStringLiteral(
                                    "Die Datei enthält weder die alten noch die neuen Werte.");
    QTest::newRow("unknown") << FileContent::Unknown
                             << QStringLiteral("Was die Datei jetzt enthält, ist unbekannt.");
}

void TestFileFailure::contentLine()
{
    QFETCH(FileContent, content);
    QFETCH(QString, line);
    FileStatus status = fileFailed(FileFailure::InputOutput);
    status.content = content;
    QCOMPARE(contentAfterFailure(status), line);
}

// The three true rows are refusals that concern a second file next to the target: no space for it,
// no right to create it, or no room for its longer name. Writing over the existing target can
// still work then. A read-only medium would refuse that write as well, and after a medium error it
// could cost the old bytes without leaving the new ones.
void TestFileFailure::inPlaceDecision_data()
{
    QTest::addColumn<FileFailure>("failure");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("no room for a second file") << FileFailure::NoSpace << true;
    QTest::newRow("no right to create one") << FileFailure::NoPermission << true;
    QTest::newRow("no room in the name") << FileFailure::NameTooLong << true;
    QTest::newRow("read-only medium") << FileFailure::ReadOnly << false;
    QTest::newRow("medium error") << FileFailure::InputOutput << false;
    QTest::newRow("size limit") << FileFailure::TooLarge << false;
    QTest::newRow("folder missing") << FileFailure::FolderMissing << false;
    QTest::newRow("in use") << FileFailure::InUse << false;
    QTest::newRow("reads back different") << FileFailure::Mismatch << false;
    QTest::newRow("unknown") << FileFailure::Other << false;
    QTest::newRow("none") << FileFailure::None << false;
}

// Only a reason that lies with the folder lets the target itself be written.
void TestFileFailure::inPlaceDecision()
{
    QFETCH(FileFailure, failure);
    QFETCH(bool, inPlace);
    QCOMPARE(folderRefusedSecondFile(failure), inPlace);
}

// Nothing here needs a display, so a QCoreApplication is enough. The moc include below is needed
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFileFailure)
#include "tst_filefailure.moc"
