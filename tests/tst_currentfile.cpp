/*
 * Checks the helpers that turn file paths into what the user sees (window titles, offered file
 * names, the recent list, shortened paths) and the test whether a card holds another device's
 * record. Qt Test calls a slot ending in _data first and then runs its partner once per row, so a
 * new case usually means a new row. The path helpers are compared as plain text on invented paths.
 * cardHoldsOtherDevice is the one test here that writes a file, in a temporary folder made afresh
 * for each row.
 */
#include "coretestsupport.h"
#include "params/currentfile.h"
#include "params/parameterfile.h"

namespace {

// Starts from the default record and sets name and place alone, so two calls with the same
// arguments give the same record and different arguments change nothing but these two fields.
ParameterSet device(const QString &name, const QString &place)
{
    ParameterSet record = defaultParameterSet();
    copyLatin1(record.name, name, Record::NameWidth);
    copyLatin1(record.place, place, Record::PlaceWidth);
    return record;
}

} // namespace

class TestCurrentFile : public QObject
{
    Q_OBJECT

private slots:
    void shortened_data();
    void shortened();
    void windowTitle_data();
    void windowTitle();
    void offeredNames_data();
    void offeredNames();
    void cardHoldsOtherDevice_data();
    void cardHoldsOtherDevice();
    void recentOrderAndLimit();
    void recentEntryText_data();
    void recentEntryText();
    void recentFromStored();
};

void TestCurrentFile::windowTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("window"); // empty for the main window
    QTest::addColumn<QString>("title");
    const QString program = QStringLiteral(" \u2014 Klimora-Vuvir V 2.1");
    // With no path and no changes the title is the bare program name, without the [*] mark. Qt
    // replaces that mark by an asterisk while the window is flagged as modified and removes it
    // otherwise.
    QTest::newRow("none") << "" << false << ""
                          << "Klimora-Vuvir V 2.1";
    QTest::newRow("none, form changed") << "" << true << ""
                                        << "Unbenannt[*]" + program;
    QTest::newRow("project file") << "/home/u/Keller.dat" << false << ""
                                  << "Keller.dat[*]" + program;
    // The title is the same as for the unchanged file: the asterisk depends on the window's
    // modified flag, not on this text. The changed argument matters only without a path, where it
    // brings in "Unbenannt".
    QTest::newRow("project file, form changed") << "/home/u/Keller.dat" << true << ""
                                                << "Keller.dat[*]" + program;
    QTest::newRow("card") << "/media/karte/ZEPHASET.DAT" << false << ""
                          << "ZEPHASET.DAT[*] (SD-Karte)" + program;
    // The card is recognised whatever the case of its file name, but the title keeps the spelling
    // found on disk.
    QTest::newRow("card, other case") << "/media/karte/zephaset.dat" << false << ""
                                      << "zephaset.dat[*] (SD-Karte)" + program;
    QTest::newRow("not quite the card") << "/media/karte/ZEPHASET.DAT.bak" << false << ""
                                        << "ZEPHASET.DAT.bak[*]" + program;
    // Qt shows a doubled [*] as the literal characters, so a[*]b becomes a[*][*]b. The single [*]
    // at the end remains the one that marks changes.
    QTest::newRow("placeholder in the name") << "/tmp/a[*]b.dat" << false << ""
                                             << "a[*][*]b.dat[*]" + program;
    const QString series = QStringLiteral(" \u2014 Serie") + program;
    QTest::newRow("series, none") << "" << false << "Serie"
                                  << "Serie" + program;
    QTest::newRow("series, none, changed") << "" << true << "Serie"
                                           << "Unbenannt[*]" + series;
    QTest::newRow("series file") << "/h/Haus.csv" << false << "Serie"
                                 << "Haus.csv[*]" + series;
    // A series file is never a card, whatever its name.
    QTest::newRow("series named as the card") << "/media/karte/ZEPHASET.DAT" << true << "Serie"
                                              << "ZEPHASET.DAT[*]" + series;
    QTest::newRow("series, placeholder in the name") << "/h/a[*].csv" << false << "Serie"
                                                     << "a[*][*].csv[*]" + series;
}

void TestCurrentFile::windowTitle()
{
    QFETCH(QString, path);
    QFETCH(bool, changed);
    QFETCH(QString, window);
    QFETCH(QString, title);
    QCOMPARE(windowTitleFor(path, changed, window), title);
}

void TestCurrentFile::offeredNames_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("pdf"); // in the folder /p/
    // A current project file takes precedence over the place, so "Bad" is ignored here. The place
    // counts when there is no current file or when that file is the card.
    QTest::newRow("current project file") << "/d/Keller.dat"
                                          << "Bad"
                                          << "Keller.dat"
                                          << "/p/Keller.pdf";
    // The project name stays as it was, with no .dat added, while the PDF name still gets its
    // suffix.
    QTest::newRow("no suffix") << "/d/Keller"
                               << "Bad"
                               << "Keller"
                               << "/p/Keller.pdf";
    QTest::newRow("place") << ""
                           << "K\u00fcche"
                           << "K\u00fcche.dat"
                           << "/p/K\u00fcche.pdf";
    QTest::newRow("slash and colon") << ""
                                     << "OG/Bad: links"
                                     << "OG_Bad_ links.dat"
                                     << "/p/OG_Bad_ links.pdf";
    // Eight characters that Windows file names may not hold, the tab among them, become one
    // underscore each. Letters between them stay, so nothing is merged or dropped.
    QTest::newRow("every forbidden character") << ""
                                               << "a<b>c\"d\\e|f?g*h\ti"
                                               << "a_b_c_d_e_f_g_h_i.dat"
                                               << "/p/a_b_c_d_e_f_g_h_i.pdf";
    // Windows drops dots and blanks at the end of a name, so both go before the suffix is added:
    // "Flur. " gives "Flur.dat", not "Flur. .dat".
    QTest::newRow("trailing dot and blank") << ""
                                            << "Flur. "
                                            << "Flur.dat"
                                            << "/p/Flur.pdf";
    // Nothing is left to build a name from, so a fixed one stands in.
    QTest::newRow("empty place") << ""
                                 << ""
                                 << "Parameter.dat"
                                 << "/p/Parameter.pdf";
    // Windows reserves CON, NUL, AUX, COM1 and the like for devices, even with a suffix. An
    // underscore makes the name an ordinary one.
    QTest::newRow("device name") << ""
                                 << "CON"
                                 << "CON_.dat"
                                 << "/p/CON_.pdf";
    QTest::newRow("device name, any case") << ""
                                           << "nul"
                                           << "nul_.dat"
                                           << "/p/nul_.pdf";
    // The part before the first dot decides, so the underscore goes there: Com1.Keller becomes
    // Com1_.Keller. Put at the end, it would leave the reserved Com1 in front.
    QTest::newRow("device name with a suffix") << ""
                                               << "Com1.Keller"
                                               << "Com1_.Keller.dat"
                                               << "/p/Com1_.Keller.pdf";
    QTest::newRow("printer port") << ""
                                  << "LPT9"
                                  << "LPT9_.dat"
                                  << "/p/LPT9_.pdf";
    QTest::newRow("no such port") << ""
                                  << "COM0"
                                  << "COM0.dat"
                                  << "/p/COM0.pdf";
    QTest::newRow("longer than a device name") << ""
                                               << "CONSOLE"
                                               << "CONSOLE.dat"
                                               << "/p/CONSOLE.pdf";
    // The name of an existing file is adjusted as well, so the offer can differ from the file that
    // is open.
    QTest::newRow("current file with a device name") << "/home/a/aux.dat"
                                                     << "Bad"
                                                     << "aux_.dat"
                                                     << "/p/aux_.pdf";
    QTest::newRow("card is no project name") << "/media/k/ZEPHASET.DAT"
                                             << "Bad"
                                             << "Bad.dat"
                                             << "/p/Bad.pdf";
}

void TestCurrentFile::offeredNames()
{
    QFETCH(QString, current);
    QFETCH(QString, place);
    QFETCH(QString, project);
    QFETCH(QString, pdf);
    QCOMPARE(offeredProjectName(current, place), project);
    QCOMPARE(offeredPdfPath(current, place, QStringLiteral("/p/")), pdf);
    // The folder may come with or without its final slash; the result has exactly one either way.
    QCOMPARE(offeredPdfPath(current, place, QStringLiteral("/p")), pdf);
}

void TestCurrentFile::cardHoldsOtherDevice_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("other");
    const ParameterSet form = device(QStringLiteral("Bad"), QStringLiteral("OG"));
    QTest::newRow("same device") << toBytes(form) << false;
    ParameterSet sameFieldsOtherValues = form;
    // Name and place identify the device. Other settings may differ without making it another one.
    sameFieldsOtherValues.minTemp = 1200;
    QTest::newRow("same device, other limits") << toBytes(sameFieldsOtherValues) << false;
    QTest::newRow("other name") << toBytes(device(QStringLiteral("Keller"), QStringLiteral("OG")))
                                << true;
    QTest::newRow("other place") << toBytes(device(QStringLiteral("Bad"), QStringLiteral("EG")))
                                 << true;
    // Unlike the card's file name, the device name is compared with its case.
    QTest::newRow("case counts") << toBytes(device(QStringLiteral("bad"), QStringLiteral("OG")))
                                 << true;
    QTest::newRow("missing") << QByteArray() << false;
    // Full length but no valid record. What cannot be read as a record is not reported as another
    // device, and the same goes for a missing or truncated file.
    QTest::newRow("no record") << QByteArray(512, 'x') << false;
    QTest::newRow("wrong size") << toBytes(form).left(511) << false;
}

void TestCurrentFile::cardHoldsOtherDevice()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, other);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZEPHASET.DAT"));
    if (!content.isEmpty()) {
        // The block ends the file's life here, which closes and flushes it before the check below
        // reads the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    const ParameterSet form = device(QStringLiteral("Bad"), QStringLiteral("OG"));
    ParameterSet onCard = zeroParameterSet();
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the free function.
    QCOMPARE(::cardHoldsOtherDevice(path, form, &onCard), other);
    // The record handed back is checked only when another device was found; in the other cases
    // this test expects nothing of it.
    if (other)
        QCOMPARE(toBytes(onCard), content);
}

void TestCurrentFile::recentOrderAndLimit()
{
    QStringList list;
    for (int i = 1; i <= 9; ++i)
        list = RecentFiles::added(list, QStringLiteral("/d/%1.dat").arg(i));
    // Nine files were added and each went to the front, so the list runs from 9 down to 2 and file
    // 1 has dropped off the end.
    QCOMPARE(list.size(), 8);
    QCOMPARE(list.first(), QStringLiteral("/d/9.dat"));
    QCOMPARE(list.last(), QStringLiteral("/d/2.dat"));

    // Used again, a file moves to the front and is not listed twice.
    list = RecentFiles::added(list, QStringLiteral("/d/5.dat"));
    QCOMPARE(list.size(), 8);
    // The list was 9 8 7 6 5 4 3 2 and is now 5 9 8 7 6 4 3 2: the old entry is taken out first,
    // so no other file has to leave.
    QCOMPARE(list.mid(0, 3), (QStringList{QStringLiteral("/d/5.dat"), QStringLiteral("/d/9.dat"),
                                          QStringLiteral("/d/8.dat")}));
    QCOMPARE(list.count(QStringLiteral("/d/5.dat")), 1);

    list = RecentFiles::removed(list, QStringLiteral("/d/9.dat"));
    QCOMPARE(list.size(), 7);
    QVERIFY(!list.contains(QStringLiteral("/d/9.dat")));
}

void TestCurrentFile::recentEntryText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::newRow("project file") << 1 << "/home/u/Keller.dat" << QStringList() << "&1 Keller.dat";
    // Card files share one name, so the folder is what tells them apart in the menu.
    QTest::newRow("card") << 2 << "/media/u/KARTE/ZEPHASET.DAT" << QStringList()
                          << "&2 ZEPHASET.DAT (SD-Karte, /media/u/KARTE)";
    // In Qt menu texts a single ampersand marks the shortcut key, as in "&8". One that belongs to
    // the name must be doubled to be shown.
    QTest::newRow("ampersand shown as written")
        << 8 << "/d/Bad & WC.dat" << QStringList() << "&8 Bad && WC.dat";
    // Two entries end in Keller.dat, so each gets its parent folder's name added. Bad.dat occurs
    // once and stays short.
    const QStringList twoKeller{"/k/Brenner/Keller.dat", "/k/Huber/Keller.dat", "/k/Bad.dat"};
    QTest::newRow("same name, first")
        << 1 << "/k/Brenner/Keller.dat" << twoKeller << "&1 Keller.dat \u2013 Brenner";
    QTest::newRow("same name, second")
        << 2 << "/k/Huber/Keller.dat" << twoKeller << "&2 Keller.dat \u2013 Huber";
    QTest::newRow("name of its own") << 3 << "/k/Bad.dat" << twoKeller << "&3 Bad.dat";
    // Both entries have the same name, but the card form already shows the folder, so no second
    // hint is added.
    QTest::newRow("cards stay as they are")
        << 1 << "/media/a/ZEPHASET.DAT"
        << QStringList{"/media/a/ZEPHASET.DAT", "/media/b/ZEPHASET.DAT"}
        << "&1 ZEPHASET.DAT (SD-Karte, /media/a)";
}

void TestCurrentFile::recentEntryText()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QCOMPARE(RecentFiles::entryText(number, path, list), text);
}

void TestCurrentFile::recentFromStored()
{
    QStringList stored;
    stored << QStringLiteral("/a.dat") << QString() << QStringLiteral("relativ.dat")
           << QStringLiteral("/a.dat");
    for (int i = 0; i < 10; ++i)
        stored << QStringLiteral("/d/%1.dat").arg(i);
    const QStringList read = RecentFiles::fromStored(stored);
    // 14 entries were stored. The empty one, the relative one and the repeated /a.dat are dropped,
    // which leaves 11, and the first 8 are kept in stored order: /a.dat, then /d/0.dat to
    // /d/6.dat.
    QCOMPARE(read.size(), 8);
    QCOMPARE(read.first(), QStringLiteral("/a.dat"));
    QCOMPARE(read.at(1), QStringLiteral("/d/0.dat"));
}

void TestCurrentFile::shortened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // 7 + 73 = 80 characters, the longest path that is still shown whole.
    const QString eighty = QStringLiteral("/media/") + QString(73, QLatin1Char('a'));
    QTest::newRow("80 characters") << eighty << eighty;
    const QString long_ = QStringLiteral("/home/") + QString(40, QLatin1Char('b')) +
                          QString(40, QLatin1Char('c')) + QStringLiteral("/ZEPHASET.DAT");
    // The path has 6 + 40 + 40 + 13 = 99 characters. Keeping 39 from the front and 40 from the
    // back around one ellipsis gives 80 again, and the file name at the end survives.
    QTest::newRow("longer") << long_ << long_.left(39) + QChar(0x2026) + long_.right(40);
}

void TestCurrentFile::shortened()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(shortenedPath(path), shown);
    QVERIFY(shown.size() <= 80);
}

KLIMORA_CORE_TEST_MAIN(TestCurrentFile)
#include "tst_currentfile.moc"
