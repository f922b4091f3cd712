/*
 * Checks the pictures and documents embedded as Qt resources, and the icons and button texts the
 * program builds from them. Some tests read a resource directly and compare its format, size or
 * text; others build a real main window and look at its actions, menus and window icons. The menu
 * test relies on a decode counter shared by the whole process, so it compares differences and not
 * absolute values. The licence and catalogue tests also compare the embedded data with files
 * installed on the system.
 */
#include "app/lazyicon.h"
#include "app/mainwindow.h"
#include "app/toolkitcompat.h"
#include "simulation/advicemapclass.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResource>
#include <QStyle>
#include <QTextDocument>
#include <QTranslator>

// Qt Test finds the tests through the private slots, and pairs a slot ending in _data with the
// test of the same name without the suffix, so both must be renamed together. Because Q_OBJECT
// stands in a .cpp file, the .moc include at the end is needed to compile the generated code.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void windowsIcon();
    void iconsAtMostTwiceShown();
    void menuIconsDecodedWhenShown_data();
    void menuIconsDecodedWhenShown();
    void lazyIconWithoutPicture();
    void licenceDocument();
    void catalogueTranslatesToolkitButtons();
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    const struct
    {
        const char *name;
        const char *format;
        int w, h;
    } table[] = {
        {"open.png", "png", 32, 32},         {"save.png", "png", 32, 32},
        {"saveas.png", "png", 32, 32},       {"print.png", "png", 32, 32},
        {"exportpdf.png", "png", 32, 32},    {"export.png", "png", 16, 16},
        {"exit.png", "png", 32, 32},         {"help.png", "png", 32, 32},
        {"about.png", "png", 32, 32},        {"SD.png", "png", 64, 64},
        {"veltrix.png", "png", 256, 40},     {"qtlogo.png", "png", 64, 64},
        {"screw.png", "png", 20, 20},        {"bug.png", "png", 128, 128},
        {"exec.png", "png", 32, 32},         {"zepha.jpg", "png", 172, 300},
        {"inside.png", "png", 30, 30},       {"outside.png", "png", 30, 30},
        {"temp 04 high.png", "png", 25, 50}, {"temp 04 low.png", "png", 25, 50},
        {"humidity.png", "png", 50, 50},     {"red_small.png", "png", 12, 12},
        {"yellow_small.png", "png", 12, 12}, {"green_small.png", "png", 12, 12},
        {"grey_small.png", "png", 12, 12},   {"export@2x.png", "png", 32, 32},
        {"exec@2x.png", "png", 64, 64},
    };
    for (const auto &row : table)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QByteArray(row.format)
                                << QSize(row.w, row.h);
}

void TestResources::pictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImageReader reader(QStringLiteral(":/res/resources/") + name);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    // Tested before the size so that a decoding failure reports the reader's own error text and
    // not just an empty size.
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
}

void TestResources::windowsIcon()
{
    QFile file(QStringLiteral(":/res/resources/Klimora-Vuvir.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // The directory takes 6 bytes and its single entry 16, so more than 22 means some image data
    // follows. It also keeps the fixed offsets read below inside the array.
    QVERIFY(ico.size() > 22);
    // ICONDIR: reserved 0, type 1, one image; ICONDIRENTRY: 48 x 48, 1 plane, 32 bpp.
    QCOMPARE(ico.left(6).toHex(), QByteArray("000001000100"));
    QCOMPARE(quint8(ico.at(6)), quint8(48));
    QCOMPARE(quint8(ico.at(7)), quint8(48));
    // The entry starts at byte 6, which puts planes at 10 and bits per pixel at 12. Both are
    // little-endian 16-bit values: 0100 is 1 and 2000 is 0x20, that is 32.
    QCOMPARE(ico.mid(10, 4).toHex(), QByteArray("01002000"));
}

// Decoding an icon much larger than it is shown costs start-up time for
// nothing: menu icons are shown at the style's small size, window icons at
// most at its large one.
void TestResources::iconsAtMostTwiceShown()
{
    MainWindow window;
    const int small = window.style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int large = window.style()->pixelMetric(QStyle::PM_LargeIconSize);
    // Returns the longest side among all sizes the icon offers. An icon without sizes gives 0 and
    // would pass any upper limit, so null icons are dealt with separately by both loops.
    const auto largest = [](const QIcon &icon) {
        int side = 0;
        for (const QSize &size : icon.availableSizes())
            side = qMax(side, qMax(size.width(), size.height()));
        return side;
    };
    int menuIcons = 0;
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (action->icon().isNull())
            continue;
        ++menuIcons;
        // With a small size of 16 the limit is 32, so a 32 x 32 picture passes and a 64 x 64 one
        // fails.
        QVERIFY2(largest(action->icon()) <= 2 * small, qPrintable(action->objectName()));
    }
    // Keeps the loop from passing because it found nothing to check. Nine is the seven pictures of
    // menuText plus the two of menuHelp listed in the next test's data.
    QVERIFY(menuIcons >= 9);
    window.s_showAdviceMap();
    // The array copies the window pointers as they are now, so the advice map has to be shown
    // before this line.
    const QWidget *windows[] = {&window, window.simulationWindow(), window.adviceMapWindow()};
    for (const QWidget *shown : windows) {
        QVERIFY(!shown->windowIcon().isNull());
        QVERIFY2(largest(shown->windowIcon()) <= 2 * large, qPrintable(shown->objectName()));
    }
}

void TestResources::menuIconsDecodedWhenShown_data()
{
    // The pictures must be listed in the order in which their actions appear in the menu, since
    // the test matches them by position.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("Datei") << "menuText" << QStringList{"open",      "save",   "saveas", "print",
                                                        "exportpdf", "export", "exit"};
    QTest::newRow("Hilfe") << "menuHelp" << QStringList{"help", "about"};
}

// No menu picture is decoded while the windows are built and first painted;
// an opened menu decodes its own, at the size shown only, and looks as it
// does with icons read whole from the same pictures.
void TestResources::menuIconsDecodedWhenShown()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, pictures);
    // Taken before the window is constructed, so that decoding during construction counts too. An
    // earlier row or test may already have raised the counter.
    const int before = LazyIconEngine::picturesDecoded();
    MainWindow window;
    window.show();
    window.readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.simulationWindow());
    QVERIFY(QTest::qWaitForWindowExposed(window.simulationWindow()));
    // Lets pending paint events run first; a picture decoded by a late paint would otherwise
    // escape the comparison below.
    QCoreApplication::processEvents();
    QCOMPARE(LazyIconEngine::picturesDecoded(), before);

    auto *shown = window.findChild<QMenu *>(menu);
    QVERIFY(shown);
    shown->popup(window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Grabbed while the actions still have their lazy icons, as the loop below replaces them. The
    // grab paints the menu once more, so the count that follows also shows that repainting decodes
    // nothing again: for menuText it must have risen by exactly 7.
    const QImage lazy = shown->grab().toImage();
    QCOMPARE(LazyIconEngine::picturesDecoded(), before + pictures.size());

    QStringList used;
    for (QAction *action : shown->actions()) {
        if (action->icon().isNull())
            continue;
        // The number of icons handled so far is the index of the next picture. This check keeps
        // that index in range when the menu has more icons than the row lists; the comparison
        // after the loop catches fewer.
        QVERIFY2(used.size() < pictures.size(), qPrintable(action->objectName()));
        action->setIcon(
            QIcon(QStringLiteral(":/res/resources/%1.png").arg(pictures.at(used.size()))));
        used.append(action->objectName());
    }
    QCOMPARE(used.size(), pictures.size());
    QCOMPARE(shown->grab().toImage(), lazy);
    shown->hide();
}

// A misnamed picture gives a null icon, as a toolkit icon of it would be,
// not one that reserves room in a menu and draws nothing.
void TestResources::lazyIconWithoutPicture()
{
    const QIcon missing = lazyIcon(QStringLiteral(":/res/resources/fehlt.png"));
    QVERIFY(missing.isNull());
    QVERIFY(missing.pixmap(16).isNull());
    // The counterpart: without it, a lazyIcon() that returned a null icon for every path would
    // pass.
    QVERIFY(!lazyIcon(QStringLiteral(":/res/resources/open.png")).isNull());
}

void TestResources::licenceDocument()
{
    QFile file(QStringLiteral(":/res/resources/license.html"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray html = file.readAll();
    // ASCII bytes mean the same in windows-1252, which the document declares, and in UTF-8, which
    // is used to decode it below. The cast matters where char is signed, since bytes from 0x80 up
    // would be negative there and pass the comparison.
    for (const char c : html)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the licence document is plain ASCII");
    QVERIFY(html.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\""));
    QVERIFY(html.contains("charset=windows-1252"));
    QVERIFY(html.contains("qrichtext"));
    QVERIFY(html.contains("GNU GENERAL PUBLIC LICENSE"));
    QVERIFY(html.contains("Version 3, 29 June 2007"));
    QVERIFY(html.contains("END OF TERMS AND CONDITIONS"));
    // The toolkit this build uses, not a version written once by hand.
    QVERIFY2(html.contains("made with the Qt toolkit in<br />version " QT_VERSION_STR "."),
             QT_VERSION_STR);
    QVERIFY(!html.contains('@'));

    // The whole licence is there, paragraph by paragraph, not an excerpt.
    QFile gpl(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    // Skipping leaves the function here, after the checks above have already run, so only the full
    // text comparison depends on the system's copy.
    if (!gpl.open(QIODevice::ReadOnly | QIODevice::Text))
        QSKIP("the system's copy of the GPL is not installed");
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(html));
    // Plain text drops the markup, and simplified() turns every run of white space into one space,
    // so different line breaks and indents in the two copies do not matter.
    const QString shown = doc.toPlainText().simplified();
    // Section 0 is the text before the first end marker, so what follows the terms in the system's
    // copy is not required here.
    const QString upToEnd = QString::fromUtf8(gpl.readAll())
                                .section(QStringLiteral("END OF TERMS AND CONDITIONS"), 0, 0);
    QVERIFY(shown.contains(upToEnd.simplified()));
}

void TestResources::catalogueTranslatesToolkitButtons()
{
    // Stored uncompressed, the translator reads it in place at start-up
    // instead of unpacking 220 kB first.
    const QResource stored(QStringLiteral(":/res/resources/qtbase_de.qm"));
    QVERIFY(stored.isValid());
    QCOMPARE(stored.compressionAlgorithm(), QResource::NoCompression);
    // The catalogue of the toolkit version the program runs on.
    QFile embedded(stored.fileName());
    QFile installed(toolkitTranslationsPath() + QStringLiteral("/qtbase_de.qm"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    QVERIFY2(installed.open(QIODevice::ReadOnly), qPrintable(installed.fileName()));
    QVERIFY(embedded.readAll() == installed.readAll());

    QTranslator translator;
    QVERIFY(translator.load(stored.fileName()));
    // Must come before the boxes are built, because standard buttons get their texts when they are
    // created.
    QVERIFY(QCoreApplication::installTranslator(&translator));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));

    QMessageBox message(QMessageBox::Critical, QStringLiteral("Fehler"), QStringLiteral("Text"),
                        QMessageBox::Ok | QMessageBox::Close);
    // The bytes c3 9f are the UTF-8 form of the sharp s. The literal is split after them because a
    // hex escape takes in every hex digit that follows, and the e of "en" is one.
    QCOMPARE(message.button(QMessageBox::Close)->text(), QString::fromUtf8("Schlie\xc3\x9f"
                                                                           "en"));

    // With the translator gone, a newly built box must be English again, which shows that the
    // German texts came from this catalogue. The ampersand is removed below because it only marks
    // the shortcut key.
    QCoreApplication::removeTranslator(&translator);
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Cancel"));
}

KLIMORA_TEST_MAIN(TestResources)
#include "tst_resources.moc"
