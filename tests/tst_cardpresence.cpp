#include "coretestsupport.h"
#include "params/cardpresence.h"
#include "params/nativefile.h"

#include <QFile>
#include <QHash>

#include <unistd.h>

class TestCardPresence : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void inserted_data();
    void inserted();
    void fileSystemOfFolders();
};

void TestCardPresence::cleanup()
{
    setFileSystemProbe({});
}

void TestCardPresence::inserted_data()
{
    // The card was written to "karte/ZEPHASET.DAT" while "karte" lay on file
    // system "card". `now` is what lies there at "Speichern": "file", "no
    // file", "no folder", or "link" / "dangling link" from the saved name
    // to the file in "daten". `fileSystemNow` is what "karte" lies on then.
    QTest::addColumn<QString>("now");
    QTest::addColumn<QByteArray>("fileSystemNow");
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("still inserted") << "file" << QByteArray("card") << QByteArray("card") << true;
    QTest::newRow("file deleted on the card")
        << "no file" << QByteArray("card") << QByteArray("card") << false;
    QTest::newRow("card out, empty mount folder")
        << "no file" << QByteArray("disk") << QByteArray("card") << false;
    QTest::newRow("card out, a file of that name on the disk below")
        << "file" << QByteArray("disk") << QByteArray("card") << false;
    QTest::newRow("another card in its place")
        << "file" << QByteArray("card 2") << QByteArray("card") << false;
    QTest::newRow("mount folder gone")
        << "no folder" << QByteArray() << QByteArray("card") << false;
    QTest::newRow("file system never learnt, file there")
        << "file" << QByteArray("disk") << QByteArray() << true;
    QTest::newRow("file system never learnt, file gone")
        << "no file" << QByteArray("disk") << QByteArray() << false;
    QTest::newRow("link to the card, inserted")
        << "link" << QByteArray("card") << QByteArray("card") << true;
    QTest::newRow("link to the card, card out")
        << "dangling link" << QByteArray("card") << QByteArray("card") << false;
}

void TestCardPresence::inserted()
{
    QFETCH(QString, now);
    QFETCH(QByteArray, fileSystemNow);
    QFETCH(QByteArray, recorded);
    QFETCH(bool, inserted);
    QTemporaryDir dir;
    const QString folder = dir.filePath(
        now.contains(QLatin1String("link")) ? QStringLiteral("daten") : QStringLiteral("karte"));
    QString card = dir.filePath(QStringLiteral("karte/ZEPHASET.DAT"));
    if (now != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(folder));
    if (now == QLatin1String("file") || now == QLatin1String("link")) {
        QFile file(folder + QStringLiteral("/ZEPHASET.DAT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (now.contains(QLatin1String("link"))) {
        card = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
        QCOMPARE(::symlink("daten/ZEPHASET.DAT", QFile::encodeName(card).constData()), 0);
    }
    // Only the folder the file lies in counts, at the end of its links.
    const QString expectedFolder = folder;
    QStringList asked;
    setFileSystemProbe([&](const QString &probed) {
        asked << probed;
        return QDir(probed) == QDir(expectedFolder) && QFileInfo::exists(probed) ? fileSystemNow
                                                                                 : QByteArray();
    });

    QCOMPARE(cardIsInserted(card, recorded), inserted);
    if (inserted && !recorded.isEmpty())
        QCOMPARE(asked.size(), 1);
}

// Without the seam: a folder and one below it share their file system, a
// missing folder has none.
void TestCardPresence::fileSystemOfFolders()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("unten")));
    const QByteArray here = fileSystemOf(dir.path());
    QVERIFY(!here.isEmpty());
    QCOMPARE(fileSystemOf(dir.filePath(QStringLiteral("unten"))), here);
    QCOMPARE(fileSystemOf(dir.filePath(QStringLiteral("fehlt"))), QByteArray());
    QVERIFY(fileSystemOf(QStringLiteral("/proc")) != here);
    QCOMPARE(cardFileSystem(dir.filePath(QStringLiteral("unten/ZEPHASET.DAT"))), here);
}

KLIMORA_CORE_TEST_MAIN(TestCardPresence)
#include "tst_cardpresence.moc"
