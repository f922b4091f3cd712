/*
 * Feeds startFileFromArguments lists of raw argument bytes and compares the path, problem text and
 * details it returns. initTestCase runs once before the other tests: it makes a temporary folder
 * the working directory and puts a record, an odd-sized file, a folder and a socket there, so the
 * relative names in the table resolve to them. A row expects either a path or a problem, and
 * neither when there is no argument. longNameShortened covers the details, which the table leaves
 * out.
 */
#include "app/commandline.h"
#include "params/currentfile.h"
#include "params/parameterset.h"

#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startFile_data();
    void startFile();
    void longNameShortened();

private:
    QTemporaryDir dir;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(dir.isValid());
    // The rows and the bind below use relative names, so this folder must be the working directory
    // before they are used.
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile record(dir.filePath(QStringLiteral("a.dat")));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(toBytes(defaultParameterSet()));
    QFile other(dir.filePath(QStringLiteral("gross.dat")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(600, 'x'));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
    // Opening a socket fails with ENXIO.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(socket >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The short relative name fits sun_path, while the folder's full path could be longer than
    // that fixed array holds.
    std::strcpy(address.sun_path, "sockel");
    QCOMPARE(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
}

void TestCommandLine::startFile_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QString>("path");    // below the test folder; empty: none
    QTest::addColumn<QString>("problem"); // empty: none
    const QString taken = QStringLiteral("Beim Start \u00f6ffnet das Programm genau eine "
                                         "Parameterdatei, z. B. \u201eKlimora-Vuvir "
                                         "ZEPHASET.DAT\u201c.");
    QTest::newRow("nothing") << QList<QByteArray>() << QString() << QString();
    QTest::newRow("one record") << QList<QByteArray>{"a.dat"} << "a.dat" << QString();
    // Told by the opening itself that it holds no record.
    QTest::newRow("one file of another size")
        << QList<QByteArray>{"gross.dat"} << "gross.dat" << QString();
    // b.dat is not created, yet the expected text does not say so: with two arguments the count
    // alone decides.
    QTest::newRow("two files") << QList<QByteArray>{"a.dat", "b.dat"} << QString()
                               << QStringLiteral("Beim Start wurden 2 Angaben \u00fcbergeben: "
                                                 "\u201ea.dat\u201c, \u201eb.dat\u201c.\n") +
                                      taken;
    // "--" is not a separator here; it counts as an argument, which makes 2.
    QTest::newRow("end of options, then a file")
        << QList<QByteArray>{"--", "a.dat"} << QString()
        << QStringLiteral("Beim Start wurden 2 Angaben \u00fcbergeben: \u201e--\u201c, "
                          "\u201ea.dat\u201c.\n") +
               taken;
    const QString notUtf8 = QStringLiteral(" kann nicht ge\u00f6ffnet werden.\nDer Dateiname ist "
                                           "kein g\u00fcltiges UTF-8.");
    // The lone byte e4 becomes one question mark, while the valid pair c3 a4 still shows as the
    // letter it encodes.
    QTest::newRow("name not UTF-8")
        << QList<QByteArray>{"k\xe4ller-\xc3\xa4.dat"} << QString()
        << QStringLiteral("Die Datei \u201ek?ller-\u00e4.dat\u201c") + notUtf8;
    // Every rejected byte gives its own mark: two for the overlong c0 af and three for the
    // surrogate ed a0 80, five in all.
    QTest::newRow("overlong and surrogate")
        << QList<QByteArray>{"\xc0\xaf\xed\xa0\x80.dat"} << QString()
        << QStringLiteral("Die Datei \u201e?????.dat\u201c") + notUtf8;
    QTest::newRow("an option") << QList<QByteArray>{"--help"} << QString()
                               << QStringLiteral("\u201e--help\u201c ist kein brauchbarer "
                                                 "Dateiname.\n") +
                                      taken;
    // An empty argument is still one argument, so it is reported, unlike the empty list in the
    // first row.
    QTest::newRow("empty") << QList<QByteArray>{""} << QString()
                           << QStringLiteral("\u201e\u201c ist kein brauchbarer Dateiname.\n") +
                                  taken;
    QTest::newRow("missing file") << QList<QByteArray>{"fehlt.dat"} << QString()
                                  << QStringLiteral("Die Datei \u201efehlt.dat\u201c kann nicht "
                                                    "ge\u00f6ffnet werden.\nDie Datei existiert "
                                                    "nicht.");
    QTest::newRow("a socket") << QList<QByteArray>{"sockel"} << QString()
                              << QStringLiteral("Die Datei \u201esockel\u201c kann nicht "
                                                "ge\u00f6ffnet werden.\nDas ist keine "
                                                "gew\u00f6hnliche Datei.");
    QTest::newRow("a folder") << QList<QByteArray>{"ordner"} << QString()
                              << QStringLiteral("Die Datei \u201eordner\u201c kann nicht "
                                                "ge\u00f6ffnet werden.\nDas ist keine "
                                                "gew\u00f6hnliche Datei.");
}

void TestCommandLine::startFile()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, path);
    QFETCH(QString, problem);
    const StartFile start = startFileFromArguments(arguments);
    // An empty name passed to dir.filePath would give the folder itself, so that case is kept
    // apart. For a.dat the full path inside the folder must come back, although the argument was
    // relative.
    QCOMPARE(start.path, path.isEmpty() ? QString() : dir.filePath(path));
    QCOMPARE(start.problem, problem);
}

// The box's text keeps a long name short; its details hold the whole name.
void TestCommandLine::longNameShortened()
{
    // 7 + 100 + 4 = 111 characters, more than the 80 that shortenedPath leaves unchanged. No such
    // file exists, so the call must report a problem.
    const QString name =
        QStringLiteral("ordner/") + QString(100, QLatin1Char('x')) + QStringLiteral(".dat");
    const StartFile start = startFileFromArguments({name.toUtf8()});
    QVERIFY(start.path.isEmpty());
    QVERIFY(!start.problem.contains(name));
    QVERIFY(start.problem.contains(shortenedPath(name)));
    QCOMPARE(start.details, name);
    // With a short name the text already shows it whole, and the details stay empty.
    QVERIFY(startFileFromArguments({"fehlt.dat"}).details.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
