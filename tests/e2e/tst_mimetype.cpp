// The installed shared-mime-info package, compiled into a database of its
// own and read back through the toolkit's reader of that database, the way a
// file manager decides which program a double-click starts.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The package, the detection results and the desktop entry must all use this exact name, or a
// double-click would not lead to the program.
const char *const type = "application/x-klimora-parameters";

QString installedPath(const char *variable)
{
    return QString::fromLocal8Bit(qgetenv(variable));
}

// Just the 16 signature bytes in a record of zeros, so detection cannot lean on any other field.
QByteArray recordBytes()
{
    QByteArray record(512, '\0');
    record.replace(0, 16, QByteArray::fromHex("5a455048415345545633300033557799"));
    return record;
}

// Another program's data files, also called "*.dat", at the default weight.
const char otherPackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-other-data\"><comment>other</comment>"
    "<glob pattern=\"*.dat\"/></mime-type>\n"
    "</mime-info>\n";

} // namespace

// initTestCase() builds the database in prefix once, and every row of detected() reads it. The
// sample files go into a separate folder.
class TestMimeType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detected_data();
    void detected();
    void desktopEntryOffersIt();

private:
    QTemporaryDir prefix;
    QTemporaryDir files;
};

void TestMimeType::initTestCase()
{
    const QString package = installedPath("KLIMORA_MIME_PACKAGE");
    QVERIFY2(QFile::exists(package), "KLIMORA_MIME_PACKAGE must name the installed XML file");
    QVERIFY(prefix.isValid() && files.isValid());
    const QString packages = prefix.path() + QStringLiteral("/mime/packages");
    QVERIFY(QDir().mkpath(packages));
    // Both packages sit in one folder and are compiled together, so their claims on "*.dat" really
    // compete.
    QVERIFY(QFile::copy(package, packages + QStringLiteral("/klimora-vuvir.xml")));
    QFile other(packages + QStringLiteral("/other.xml"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(otherPackage);
    other.close();

    // Only this database and the system's own; nothing from the real user.
    qputenv("XDG_DATA_HOME", QFile::encodeName(prefix.path() + QStringLiteral("/none")));
    // The own prefix comes first and so takes precedence over the system's data. Both variables
    // must be set before detected() asks QMimeDatabase, which finds its databases through them.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(prefix.path() + QStringLiteral(":/usr/share")));

    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    // The tool takes the "mime" folder, reads the packages below it and writes the compiled
    // database beside them.
    update.start(QStringLiteral("update-mime-database"), {prefix.path() + QStringLiteral("/mime")});
    QVERIFY2(update.waitForFinished(30000), "update-mime-database is needed");
    // It reports a faulty package on its output and leaves that package out.
    const QByteArray output = update.readAll();
    // The exit code alone would not reveal a package that was left out, so any output counts as a
    // failure too.
    QVERIFY2(update.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
}

void TestMimeType::detected_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    const QString ours = QString::fromLatin1(type);
    // This name also matches the other package's "*.dat", as globs ignore case by default. The row
    // therefore shows that a record wins over that claim.
    QTest::newRow("card file") << "ZEPHASET.DAT" << recordBytes() << ours;
    QTest::newRow("record without suffix") << "wohnzimmer" << recordBytes() << ours;
    QTest::newRow("512 bytes without signature")
        << "messung" << QByteArray(512, '\0') << "application/octet-stream";
    QByteArray almost = recordBytes();
    // Byte 10 of the signature is 0x30, the character '0'; changing this one byte must be enough
    // to lose the type.
    almost[10] = '1';
    QTest::newRow("signature of another version")
        << "keller" << almost << "application/octet-stream";
    // The counterpart to the first row: without the signature, a ".dat" file must stay with the
    // other program.
    QTest::newRow("other program's .dat")
        << "messung.dat" << QByteArray(512, '\0') << "application/x-other-data";
}

// The sample is written to disk and closed first, because mimeTypeForFile() looks at both the name
// and the content of a real file.
void TestMimeType::detected()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString path = files.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), expected);
}

void TestMimeType::desktopEntryOffersIt()
{
    QFile entry(installedPath("KLIMORA_DESKTOP_ENTRY"));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text),
             "KLIMORA_DESKTOP_ENTRY must name the installed desktop entry");
    const QString text = QString::fromUtf8(entry.readAll());
    // The multiline option lets ^ and $ match at each line; without it they would match only at
    // the ends of the whole text.
    const QRegularExpression mimeLine(QStringLiteral("^MimeType=(.*)$"),
                                      QRegularExpression::MultilineOption);
    // Splitting compares whole entries, so a longer type name that merely contains ours does not
    // count. Without a MimeType line the capture is empty and the check below fails, printing the
    // entry.
    const QStringList types = mimeLine.match(text).captured(1).split(QLatin1Char(';'));
    QVERIFY2(types.contains(QString::fromLatin1(type)), qPrintable(text));
    // The file reaches the program as its one argument.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^Exec=Klimora-Vuvir %f$"),
                                              QRegularExpression::MultilineOption)),
             qPrintable(text));
}

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mimetype.moc"
