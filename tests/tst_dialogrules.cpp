/*
 * Data-driven checks of two pieces of logic that need no window. One is a step function: the tests
 * feed it a step and a screw, then carry the returned step into the next call, so a click sequence
 * is just a fold over it. The other turns licence bytes into text, first from memory and then from
 * temporary files and the built-in resource. Each _data method fills the rows that the test method
 * of the same name fetches by column name, so names and types must match in both.
 */
#include "coretestsupport.h"

#include "dialogs/licencetext.h"
#include "dialogs/secretorder.h"

#include <QTemporaryDir>

// Lets a Screw travel through the QVariant-based test data, which addColumn and QFETCH need for a
// type of one's own.
Q_DECLARE_METATYPE(Screw)

// The rules behind the About dialog without any window: the secret screw order
// and the decoding of the licence document.
class TestDialogRules : public QObject
{
    Q_OBJECT

private slots:
    void secretStep_data();
    void secretStep();
    void secretSequence_data();
    void secretSequence();
    void licenceBytes_data();
    void licenceBytes();
    void licenceFile_data();
    void licenceFile();
    void licenceMissingFile();
    void licenceResource();
};

void TestDialogRules::secretStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<Screw>("screw");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("opens");

    // Covers the four screws at steps 0 to 3 and at -1, the spoiled state. A, B and C advance only
    // from their own step and spoil the attempt elsewhere: B goes 1 to 2, but 0, 2 or 3 to -1. D
    // leaves the step as it is and opens only at 3. Nothing leads out of -1.
    const struct
    {
        char screw;
        int from;
        int to;
        bool opens;
    } table[] = {
        {'A', 0, 1, false},   {'A', 1, -1, false},  {'A', 2, -1, false},  {'A', 3, -1, false},
        {'A', -1, -1, false}, {'B', 1, 2, false},   {'B', 0, -1, false},  {'B', 2, -1, false},
        {'B', 3, -1, false},  {'B', -1, -1, false}, {'C', 2, 3, false},   {'C', 0, -1, false},
        {'C', 1, -1, false},  {'C', 3, -1, false},  {'C', -1, -1, false}, {'D', 3, 3, true},
        {'D', 0, 0, false},   {'D', 1, 1, false},   {'D', 2, 2, false},   {'D', -1, -1, false},
    };
    for (const auto &row : table) {
        // Relies on the Screw values running from 0 in the order A to D, so 'C' - 'A' gives 2.
        const Screw screw = static_cast<Screw>(row.screw - 'A');
        QTest::addRow("%c at %d", row.screw, row.from) << row.from << screw << row.to << row.opens;
    }
}

void TestDialogRules::secretStep()
{
    QFETCH(int, step);
    QFETCH(Screw, screw);
    QFETCH(int, expected);
    QFETCH(bool, opens);

    const SecretStep next = nextSecretStep(step, screw);
    QCOMPARE(next.step, expected);
    QCOMPARE(next.openHidden, opens);
}

// Whole click sequences from a fresh dialog; "opens" marks each click that
// opens the hidden dialog.
void TestDialogRules::secretSequence_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<int>("finalStep");

    QTest::newRow("in order") << QStringLiteral("ABCD") << QStringLiteral("0001") << 3;
    QTest::newRow("D repeats") << QStringLiteral("ABCDDD") << QStringLiteral("000111") << 3;
    // The steps run 0, 1, 2, then -1 at the second B; C and D find the attempt spoiled and change
    // nothing.
    QTest::newRow("B twice") << QStringLiteral("ABBCD") << QStringLiteral("00000") << -1;
    QTest::newRow("stray D first") << QStringLiteral("DABCD") << QStringLiteral("00001") << 3;
    // D keeps the step, so A, D, B, D, C gives 1, 1, 2, 2, 3 and the last D opens.
    QTest::newRow("stray D between") << QStringLiteral("ADBDCD") << QStringLiteral("000001") << 3;
    QTest::newRow("A again before D") << QStringLiteral("ABCAD") << QStringLiteral("00000") << -1;
    QTest::newRow("C after opening") << QStringLiteral("ABCDCD") << QStringLiteral("000100") << -1;
    QTest::newRow("spoiled stays spoiled")
        << QStringLiteral("CABCD") << QStringLiteral("00000") << -1;
    QTest::newRow("reverse") << QStringLiteral("DCBA") << QStringLiteral("0000") << -1;
}

void TestDialogRules::secretSequence()
{
    QFETCH(QString, clicks);
    QFETCH(QString, opens);
    QFETCH(int, finalStep);

    // A fresh attempt starts at step 0; from here on only the returned step is carried over.
    int step = 0;
    QString opened;
    for (const QChar c : clicks) {
        const SecretStep next = nextSecretStep(step, static_cast<Screw>(c.unicode() - 'A'));
        step = next.step;
        opened += next.openHidden ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(opened, opens);
    QCOMPARE(step, finalStep);
}

void TestDialogRules::licenceBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("<p>GPL</p>") << QStringLiteral("<p>GPL</p>");
    // The length is given because the constructor would otherwise stop at the zero itself: 8
    // bytes, the zero and 8 more make 17.
    QTest::newRow("stops at zero")
        << QByteArray("<p>A</p>\0<p>B</p>", 17) << QStringLiteral("<p>A</p>");
    // A zero at the very start leaves no text at all; QCOMPARE takes a null and an empty QString
    // as equal.
    QTest::newRow("zero first") << QByteArray("\0<p>A</p>", 9) << QString();
    QTest::newRow("trailing zero") << QByteArray("END\0", 4) << QStringLiteral("END");
    // UTF-8, not Latin-1: two bytes become one character.
    QTest::newRow("utf-8") << QByteArray("Ger\xc3\xa4t") << QStringLiteral("Ger\u00e4t");
}

void TestDialogRules::licenceBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(licenceTextFromBytes(bytes), text);
}

void TestDialogRules::licenceFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");

    QTest::newRow("crlf normalised")
        << QByteArray("<p>a</p>\r\n<p>b</p>\r\n") << QStringLiteral("<p>a</p>\n<p>b</p>\n");
    // The 18 bytes are 8 of markup, the newline, the zero, 7 of garbage and the literal's own
    // terminator.
    QTest::newRow("cut at zero") << QByteArray("<p>a</p>\n\0garbage", 18)
                                 << QStringLiteral("<p>a</p>\n");
}

void TestDialogRules::licenceFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("license.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    // Flushes the buffered bytes to disk; without it the reader could find the file still empty.
    file.close();

    QCOMPARE(readLicenceText(path), text);
}

void TestDialogRules::licenceMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file that cannot be opened gives an empty text, not an error the caller has to handle.
    QCOMPARE(readLicenceText(dir.filePath(QStringLiteral("none.html"))), QString());
}

void TestDialogRules::licenceResource()
{
    // Reads the document built into the program. The closing phrase near its end shows that no
    // zero byte cut it short, and the missing carriage returns show that line ends were normalised
    // here too.
    const QString text = readLicenceText(QStringLiteral(":/res/resources/license.html"));
    QVERIFY(text.startsWith(QLatin1String("<!DOCTYPE HTML")));
    QVERIFY(text.contains(QLatin1String("GNU General Public License")));
    QVERIFY(text.contains(QLatin1String("END OF TERMS AND CONDITIONS")));
    QVERIFY(!text.contains(QLatin1Char('\r')));
}

KLIMORA_CORE_TEST_MAIN(TestDialogRules)
#include "tst_dialogrules.moc"
