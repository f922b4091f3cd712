/*
 * Builds the generated forms on bare windows and compares sizes, positions, texts, pictures and
 * focus order with tables. Most tests get their dialog from makeForm(), which picks the form by a
 * short name and leaves ownership with the test. MarkingTranslator has to be installed while a
 * form is being built, because its texts are looked up then. roomAtFontDpi() goes further: it sets
 * a larger font first, lets makeRoomForTexts() rearrange the form and compares the layout before
 * and after.
 */
#include "app/toolkitcompat.h"
#include "dialogs/textroom.h"
#include "testsupport.h"
#include "ui_aboutDialog.h"
#include "ui_helpDialog.h"
#include "ui_hiddenDialog.h"
#include "ui_licenceWindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTranslator>

#include <memory>

// The generated forms alone, on bare windows: what the forms themselves own.
// The dialog classes run modally in their constructors, so their content is
// checked here.
namespace {

// The Ui_ objects may be temporary: they hold only pointers, while the widgets belong to the
// dialog. For an unknown name QFAIL records the failure but leaves just this function, so the
// caller carries on with an empty dialog.
void setupForm(const QString &form, QDialog *dialog)
{
    if (form == QLatin1String("help"))
        Ui_helpDialog().setupUi(dialog);
    else if (form == QLatin1String("about"))
        Ui_aboutDialog().setupUi(dialog);
    else if (form == QLatin1String("hidden"))
        Ui_hiddenDialog().setupUi(dialog);
    else
        QFAIL("unknown form");
}

// QLabel::pixmap() returns a pointer or a value depending on the Qt version; this keeps the
// difference out of the tests.
QPixmap pixmapOf(const QLabel *label)
{
    return labelPixmap(label);
}

// The dialog has no parent, so the returned pointer is its only owner and takes the form's widgets
// with it.
std::unique_ptr<QDialog> makeForm(const QString &form)
{
    auto dialog = std::make_unique<QDialog>();
    setupForm(form, dialog.get());
    return dialog;
}

// Marks every text it is asked for, so a test can tell which texts went
// through the lookup and under which context.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The OK button of the help form becomes "[helpDialog]OK", for example.
        return QStringLiteral("[%1]%2").arg(QString::fromLatin1(context),
                                            QString::fromUtf8(sourceText));
    }
    // A translator without a loaded file counts as empty, and installTranslator() reports false
    // for an empty one. The tests check that result, so this override is needed.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestDialogForms : public QObject
{
    Q_OBJECT

private slots:
    void window_data();
    void window();
    void fixedSize_data();
    void fixedSize();
    void geometry_data();
    void geometry();
    void pictures_data();
    void pictures();
    void screwButtons_data();
    void screwButtons();
    void textLabels_data();
    void textLabels();
    void roomAtFontDpi_data();
    void roomAtFontDpi();
    void helpText_data();
    void helpText();
    void aboutText_data();
    void aboutText();
    void jokeText();
    void translation_data();
    void translation();
    void aboutTabOrder();
    void licenceForm();
};

void TestDialogForms::window_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");

    QTest::newRow("help") << QStringLiteral("help") << QStringLiteral("helpDialog")
                          << QStringLiteral("Hilfe") << QSize(600, 600);
    QTest::newRow("about") << QStringLiteral("about") << QStringLiteral("aboutDialog")
                           << QStringLiteral("\u00dcber") << QSize(480, 480);
    QTest::newRow("hidden") << QStringLiteral("hidden") << QStringLiteral("hiddenDialog")
                            << QStringLiteral("You found a secret...") << QSize(360, 192);
}

void TestDialogForms::window()
{
    QFETCH(QString, form);
    QFETCH(QString, objectName);
    QFETCH(QString, title);
    QFETCH(QSize, size);

    const auto dialog = makeForm(form);
    QCOMPARE(dialog->objectName(), objectName);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->size(), size);
    // Icon, modality and the missing context menu come from the form alone, since nothing else has
    // touched this dialog.
    QVERIFY(!dialog->windowIcon().isNull());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog->isModal());
    QVERIFY(!dialog->isSizeGripEnabled());
    QCOMPARE(dialog->contextMenuPolicy(), Qt::NoContextMenu);
    // Without a layout the widgets keep the fixed positions listed in geometry_data(), and nothing
    // moves them when a font grows.
    QVERIFY(!dialog->layout());

    // A name already given is kept.
    QDialog named;
    // The generated code sets a name only where there is none, so the name has to be given before
    // the form is set up.
    named.setObjectName(QStringLiteral("Vorhanden"));
    setupForm(form, &named);
    QCOMPARE(named.objectName(), QStringLiteral("Vorhanden"));
}

void TestDialogForms::fixedSize_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("attempt");

    for (const char *form : {"help", "about", "hidden"}) {
        QTest::addRow("%s larger", form) << form << QSize(900, 900);
        QTest::addRow("%s smaller", form) << form << QSize(100, 100);
        // 192 is the height of the hidden form, so there only the width differs; the other two are
        // asked to shrink in height as well.
        QTest::addRow("%s wider only", form) << form << QSize(1000, 192);
    }
}

void TestDialogForms::fixedSize()
{
    QFETCH(QString, form);
    QFETCH(QSize, attempt);

    const auto dialog = makeForm(form);
    // Equal minimum and maximum are what hold the size. The size policy alone would matter only
    // inside a layout.
    const QSize fixed = dialog->size();
    QCOMPARE(dialog->minimumSize(), fixed);
    QCOMPARE(dialog->maximumSize(), fixed);
    QCOMPARE(dialog->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Shown first, so the resize attempts meet a real window and not just a stored geometry.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->resize(attempt);
    QCOMPARE(dialog->size(), fixed);
    // adjustSize() would otherwise shrink or grow the window to fit its contents; the limits have
    // to hold here too.
    dialog->adjustSize();
    QCOMPARE(dialog->size(), fixed);
}

void TestDialogForms::geometry_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("rect");

    // Rectangles are x, y, width and height. The widget names repeat between forms, buttonOK and
    // label_2 for instance, so each row needs form and name together.
    const struct
    {
        const char *form;
        const char *widget;
        const char *className;
        QRect rect;
    } table[] = {
        {"help", "buttonOK", "QPushButton", {410, 540, 90, 26}},
        {"help", "labelHelp", "QLabel", {40, 30, 531, 481}},
        {"help", "label_2", "QLabel", {60, 530, 261, 46}},
        {"about", "buttonOK", "QPushButton", {260, 390, 90, 26}},
        {"about", "labelAbout", "QLabel", {40, 30, 320, 272}},
        {"about", "labelVeltrix", "QLabel", {370, 90, 64, 64}},
        {"about", "labelLogo", "QLabel", {117, 330, 261, 46}},
        {"about", "hiddenButtonA", "QPushButton", {10, 10, 24, 24}},
        {"about", "hiddenButtonB", "QPushButton", {445, 10, 24, 24}},
        {"about", "hiddenButtonC", "QPushButton", {445, 445, 24, 24}},
        {"about", "hiddenButtonD", "QPushButton", {10, 445, 24, 24}},
        {"about", "labelQt", "QLabel", {370, 190, 64, 64}},
        {"about", "buttonLicence", "QPushButton", {140, 390, 90, 26}},
        {"hidden", "buttonOK", "QPushButton", {70, 150, 91, 26}},
        {"hidden", "label", "QLabel", {10, 15, 211, 131}},
        {"hidden", "label_2", "QLabel", {220, 10, 136, 151}},
    };
    for (const auto &row : table)
        QTest::addRow("%s %s", row.form, row.widget)
            << row.form << row.widget << row.className << row.rect;
}

void TestDialogForms::geometry()
{
    QFETCH(QString, form);
    QFETCH(QString, widget);
    QFETCH(QString, className);
    QFETCH(QRect, rect);

    const auto dialog = makeForm(form);
    // Looked up as a plain QWidget, so a widget of the wrong class is still found and then
    // reported by the class comparison.
    QWidget *found = TestSupport::uniqueChild<QWidget>(dialog.get(), widget);
    QVERIFY(found);
    QCOMPARE(TestSupport::className(found), className);
    // The rectangle is relative to the parent, so it means a place in the dialog only for a direct
    // child.
    QCOMPARE(found->parentWidget(), dialog.get());
    QCOMPARE(found->geometry(), rect);
}

void TestDialogForms::pictures_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("alignment");

    // What a QLabel has when its form sets no alignment.
    const int defaultAlignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("help logo") << QStringLiteral("help") << QStringLiteral("label_2")
                               << QSize(256, 40) << defaultAlignment;
    QTest::newRow("about card") << QStringLiteral("about") << QStringLiteral("labelVeltrix")
                                << QSize(64, 64) << int(Qt::AlignCenter);
    QTest::newRow("about logo") << QStringLiteral("about") << QStringLiteral("labelLogo")
                                << QSize(256, 40) << defaultAlignment;
    QTest::newRow("about toolkit") << QStringLiteral("about") << QStringLiteral("labelQt")
                                   << QSize(64, 64) << defaultAlignment;
    QTest::newRow("hidden bug") << QStringLiteral("hidden") << QStringLiteral("label_2")
                                << QSize(128, 128) << defaultAlignment;
}

void TestDialogForms::pictures()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QSize, pictureSize);
    QFETCH(int, alignment);

    const auto dialog = makeForm(form);
    auto *picture = dialog->findChild<QLabel *>(label);
    QVERIFY(picture);
    QCOMPARE(pixmapOf(picture).size(), pictureSize);
    QVERIFY(picture->text().isEmpty());
    // With scaling off, a label smaller than its picture would cut it, which is why the sizes are
    // compared below.
    QVERIFY(!picture->hasScaledContents());
    // The masks keep only the horizontal and vertical part, so other flags cannot disturb the
    // comparison.
    QCOMPARE(int(picture->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
             alignment);
    // The picture fits its label at natural size.
    QVERIFY(picture->width() >= pictureSize.width());
    QVERIFY(picture->height() >= pictureSize.height());
}

void TestDialogForms::screwButtons_data()
{
    QTest::addColumn<QString>("button");
    for (const char *button : {"hiddenButtonA", "hiddenButtonB", "hiddenButtonC", "hiddenButtonD"})
        QTest::newRow(button) << button;
}

void TestDialogForms::screwButtons()
{
    QFETCH(QString, button);

    const auto dialog = makeForm(QStringLiteral("about"));
    auto *screw = dialog->findChild<QPushButton *>(button);
    QVERIFY(screw);
    QVERIFY(screw->text().isEmpty());
    // With neither text nor frame, the icon is all that shows of the button.
    QVERIFY(!screw->icon().isNull());
    QCOMPARE(screw->iconSize(), QSize(16, 16));
    QVERIFY(screw->isFlat());
    // Push buttons in a dialog are auto-default unless told otherwise; Enter would then press a
    // screw that has the focus.
    QVERIFY(!screw->autoDefault());
    QVERIFY(!screw->isDefault());
}

void TestDialogForms::textLabels_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("alignment");

    QTest::newRow("help") << QStringLiteral("help") << QStringLiteral("labelHelp")
                          << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("about") << QStringLiteral("about") << QStringLiteral("labelAbout")
                           << int(Qt::AlignCenter);
    QTest::newRow("joke") << QStringLiteral("hidden") << QStringLiteral("label")
                          << int(Qt::AlignCenter);
}

void TestDialogForms::textLabels()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(int, alignment);

    const auto dialog = makeForm(form);
    auto *text = dialog->findChild<QLabel *>(label);
    QVERIFY(text);
    // Plain text is set explicitly, as the default setting lets Qt guess and might read a text as
    // rich text.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(int(text->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
             alignment);
    QVERIFY(text->toolTip().isEmpty());
    // Without wrapping, the size hint is the true width of the longest line, on which the fit
    // check below depends.
    QVERIFY(!text->wordWrap());
    // A closing line break would add an empty line and push the text off its vertical centre.
    QVERIFY(!text->text().endsWith(QLatin1Char('\n')));

    // The fixed geometry is made for the usual 9-point desktop font (the offscreen
    // platform defaults to 12 points); in it the whole text fits, nothing is cut.
    QFont desktop(QStringLiteral("Sans Serif"));
    desktop.setPointSize(9);
    // The labels take over the dialog's font, so their size hints below are measured in it.
    dialog->setFont(desktop);
    const QSize needed = text->sizeHint();
    QVERIFY2(needed.width() <= text->width() && needed.height() <= text->height(),
             qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));
}

// The usual 9-point desktop font as a screen of the given font DPI draws it.
void TestDialogForms::roomAtFontDpi_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("dpi");
    for (const char *form : {"help", "about", "hidden"}) {
        // Three forms at three resolutions make nine rows.
        for (int dpi : {96, 120, 144})
            QTest::newRow(QByteArray(form) + " at " + QByteArray::number(dpi) + " dpi")
                << form << dpi;
    }
}

void TestDialogForms::roomAtFontDpi()
{
    QFETCH(QString, form);
    QFETCH(int, dpi);

    QFont font(QStringLiteral("Sans Serif"));
    // A point is 1/72 inch, so 9 points are 12 pixels at 96 dpi, 15 at 120 and 18 at 144.
    const int pixels = qRound(9.0 * dpi / 72.0);
    // Given in pixels, because a point size would be converted with the test platform's own DPI
    // and each row would come out alike.
    font.setPixelSize(pixels);
    const auto dialog = std::make_unique<QDialog>();
    dialog->setFont(font);
    // The font is already set at this point, so the form's widgets inherit it from the start.
    setupForm(form, dialog.get());
    const QSize given = dialog->size();
    // Direct children only, as their geometries share the dialog's coordinates and can be compared
    // with each other.
    const QList<QWidget *> widgets =
        dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Positions before the change, in the same order as widgets; both lists are read by the same
    // index below, so neither may be reordered.
    QList<QRect> placed;
    for (QWidget *w : widgets)
        placed << w->geometry();

    // The call under test. Everything the checks compare against has to be recorded before it.
    makeRoomForTexts(dialog.get());

    const QSize size = dialog->size();
    // The dialog may have grown, but it must still be fixed at its new size.
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
    QVERIFY(size.width() >= given.width() && size.height() >= given.height());
    // Guards against too much growth: in each direction either the dialog kept its size, or at
    // least one label ends up with exactly the room it needs.
    bool widthJustEnough = size.width() == given.width();
    bool heightJustEnough = size.height() == given.height();
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<QLabel *>(w);
        // Picture labels have no text to make room for, and the buttons are not measured.
        if (!label || label->text().isEmpty())
            continue;
        QCOMPARE(label->fontInfo().pixelSize(), pixels); // the font really is that large
        const QSize needed = label->sizeHint();
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                                .arg(label->objectName())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(label->width())
                                .arg(label->height())));
        widthJustEnough = widthJustEnough || needed.width() == label->width();
        heightJustEnough = heightJustEnough || needed.height() == label->height();
    }
    QVERIFY(widthJustEnough);
    QVERIFY(heightJustEnough);

    // Nothing slides over anything it did not already touch, or out of the window.
    for (int i = 0; i < widgets.size(); ++i) {
        QVERIFY(dialog->rect().contains(widgets[i]->geometry()));
        for (int j = i + 1; j < widgets.size(); ++j) {
            // Pairs that overlapped from the start are exempt. In the hidden form the text covers
            // x 10 to 220 and the picture begins at 220, so they share one column of pixels.
            if (placed[i].intersects(placed[j]))
                continue;
            QVERIFY2(
                !widgets[i]->geometry().intersects(widgets[j]->geometry()),
                qPrintable(widgets[i]->objectName() + QLatin1Char('/') + widgets[j]->objectName()));
        }
    }
    // If the dialog did not have to grow, no widget may have moved or changed size either.
    if (size == given) {
        for (int i = 0; i < widgets.size(); ++i)
            QCOMPARE(widgets[i]->geometry(), placed[i]);
    }
}

void TestDialogForms::helpText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // Umlauts are written as UTF-8 bytes. Some strings are split right after such a byte because a
    // hex escape takes in every following hex digit: the "b" of "bernommen" would otherwise become
    // part of it.
    const char *lines[] = {
        "Klimora-Vuvir 2.1 Hilfe",
        "",
        "- Datum und Uhrzeit:",
        "\tEinstellen f\xc3\xbcr den Zeitpunkt des Einlegens der SD-Karte ins Ger\xc3\xa4t",
        "\t(Daten werden ins Ger\xc3\xa4t \xc3\xbc"
        "bernommen)",
        "- Zeitkorrektur:",
        "\tKorrektur der Uhrzeit (Kalibrierung)",
        "\tNur f\xc3\xbcr interne Zwecke - sollte auf 0 bleiben",
        "- Ger\xc3\xa4tename + Ort:",
        "\tTextangaben zur Unterscheidung mehrerer Ger\xc3\xa4te",
        "\tWird auch in Datenaufzeichnung \xc3\xbc"
        "bernommen",
        "- Aufzeichnungsintervall:",
        "\tZeit bis neuer Datensatz geschrieben wird",
        "- Minimale Raumtemperatur:",
        "\tK\xc3\xa4lter sollte es im Raum durch L\xc3\xbc"
        "ften nicht werden",
        "- Maximale Raumtemperatur:",
        "\tW\xc3\xa4rmer sollte es im Raum durch L\xc3\xbc"
        "ften nicht werden",
        "- Minimale Raumfeuchte:",
        "\tTrockener sollte es im Raum nicht sein",
        "- Maximale Raumfeuchte:",
        "\tFeuchter sollte es im Raum nicht sein",
        "- Frostschutz:",
        "\tNicht L\xc3\xbc"
        "ften, wenn es aussen k\xc3\xa4lter ist",
        "- Hysteresen:",
        "\tSchwellwerte um schnellen Wechsel des Status zu vermeiden",
        "- Kalte Stellen (Men\xc3\xbc Simulation):",
        "\tAn Au\xc3\x9f"
        "enecken und W\xc3\xa4rmebr\xc3\xbc"
        "cken ist die Wand k\xc3\xa4lter als der Raum",
        "\tf_Rsi: wie warm sie bleibt, 0 = so kalt wie au\xc3\x9f"
        "en, 1 = wie innen",
        "\tAb 80 % Feuchte an der Wand kann Schimmel wachsen (DIN 4108-2)",
        "\tDie h\xc3\xb6"
        "chste Raumfeuchte ist ein Richtwert f\xc3\xbcr max. Feuchte,",
        "\tberechnet, keine Messung",
    };
    int number = 1;
    for (const char *line : lines) {
        QTest::addRow("line %d", number) << number << QString::fromUtf8(line);
        ++number;
    }
    // One past the end: the text has no further line, not even an empty one.
    QTest::addRow("no line %d", number) << number << QString();
}

void TestDialogForms::helpText()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    const auto dialog = makeForm(QStringLiteral("help"));
    const QStringList lines =
        dialog->findChild<QLabel *>(QStringLiteral("labelHelp"))->text().split(QLatin1Char('\n'));
    if (text.isNull()) {
        // value() yields an empty string past the end, where at() would assert, so the message can
        // be built in either case.
        QVERIFY2(line > lines.size(), qPrintable(lines.value(line - 1)));
        return;
    }
    // Has to come before at(), which needs a valid index; a text that is too short then fails
    // instead of crashing.
    QVERIFY(line <= lines.size());
    QCOMPARE(lines.at(line - 1), text);
}

void TestDialogForms::aboutText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("pattern");

    // Patterns instead of fixed texts, so years, names and numbers may change while the form of
    // each line is kept. Each is anchored at both ends, and "^$" demands an empty line.
    const struct
    {
        int line;
        const char *pattern;
    } table[] = {
        {1, "^Klimora-Vuvir 2\\.1$"},
        {2, "^$"},
        {3, "^Copyright \xc2\xa9 \\d{4}(-\\d{4})? Veltrix GmbH$"},
        {4, "^$"},
        {5, "^Mehr Informationen:$"},
        {6, "^$"},
        {7, "^Veltrix [A-Za-z]+ GmbH$"},
        {8, "^[A-Z][a-z]+( [A-Z][a-z]+)* \\d+$"},
        {9, "^D-\\d{5} [A-Z][a-z]+$"},
        {10, "^$"},
        // The reserved film and television block of Berlin numbers.
        {11, "^Fon: \\+49 30 23125 \\d{3}$"},
        {12, "^Fax: \\+49 30 23125 \\d{3}$"},
        {13, "^$"},
        {14, "^mail: [a-z]+@veltrix\\.example$"},
        {15, "^url: www\\.veltrix\\.example$"},
    };
    for (const auto &row : table)
        QTest::addRow("line %d", row.line) << row.line << QString::fromUtf8(row.pattern);
    // A null pattern marks the end, as in helpText_data(); the pattern for an empty line is "^$"
    // and therefore not null.
    QTest::newRow("no line 16") << 16 << QString();
}

void TestDialogForms::aboutText()
{
    QFETCH(int, line);
    QFETCH(QString, pattern);

    const auto dialog = makeForm(QStringLiteral("about"));
    const QStringList lines =
        dialog->findChild<QLabel *>(QStringLiteral("labelAbout"))->text().split(QLatin1Char('\n'));
    if (pattern.isNull()) {
        QVERIFY2(line > lines.size(), qPrintable(lines.value(line - 1)));
        return;
    }
    QVERIFY(line <= lines.size());
    const QRegularExpression expression(pattern);
    // An invalid expression matches nothing, which would look like a wrong text; this tells the
    // two apart.
    QVERIFY(expression.isValid());
    QVERIFY2(expression.match(lines.at(line - 1)).hasMatch(), qPrintable(lines.at(line - 1)));
}

void TestDialogForms::jokeText()
{
    const auto dialog = makeForm(QStringLiteral("hidden"));
    // Compared as a whole, so line breaks and blank lines count as well.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("There are 10 kinds of people.\n\nThose who understand binaries\n"
                            "and those who do not.\n\nWatch out for the bugs !\n\n"
                            "Zorbo was here..."));
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("buttonOK"))->text(),
             QStringLiteral("OK"));
}

// Which texts pass through the translation lookup, and under which context.
void TestDialogForms::translation_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("widget"); // empty: the dialog itself
    QTest::addColumn<QString>("property");
    // True where the text must carry the translator's mark, false where it must come out
    // unchanged. The long texts and the whole hidden form belong to the second kind.
    QTest::addColumn<bool>("translated");

    QTest::newRow("help title") << QStringLiteral("help") << QString()
                                << QStringLiteral("windowTitle") << true;
    QTest::newRow("help OK") << QStringLiteral("help") << QStringLiteral("buttonOK")
                             << QStringLiteral("text") << true;
    QTest::newRow("help text") << QStringLiteral("help") << QStringLiteral("labelHelp")
                               << QStringLiteral("text") << false;
    QTest::newRow("about title") << QStringLiteral("about") << QString()
                                 << QStringLiteral("windowTitle") << true;
    QTest::newRow("about OK") << QStringLiteral("about") << QStringLiteral("buttonOK")
                              << QStringLiteral("text") << true;
    QTest::newRow("about Lizenz") << QStringLiteral("about") << QStringLiteral("buttonLicence")
                                  << QStringLiteral("text") << true;
    QTest::newRow("about text") << QStringLiteral("about") << QStringLiteral("labelAbout")
                                << QStringLiteral("text") << false;
    QTest::newRow("hidden title") << QStringLiteral("hidden") << QString()
                                  << QStringLiteral("windowTitle") << false;
    QTest::newRow("hidden OK") << QStringLiteral("hidden") << QStringLiteral("buttonOK")
                               << QStringLiteral("text") << false;
    QTest::newRow("hidden joke") << QStringLiteral("hidden") << QStringLiteral("label")
                                 << QStringLiteral("text") << false;
}

void TestDialogForms::translation()
{
    QFETCH(QString, form);
    QFETCH(QString, widget);
    QFETCH(QString, property);
    QFETCH(bool, translated);

    MarkingTranslator marker;
    // Before makeForm(), because the form asks for its texts while it is set up.
    QVERIFY(QCoreApplication::installTranslator(&marker));
    const auto dialog = makeForm(form);
    // The marked texts stay in the widgets. Removing the translator announces a language change,
    // but a bare dialog does not fetch its texts again. It also keeps the marker, a local object,
    // from reaching later tests.
    QCoreApplication::removeTranslator(&marker);

    QObject *target = widget.isEmpty() ? static_cast<QObject *>(dialog.get())
                                       : dialog->findChild<QObject *>(widget);
    QVERIFY(target);
    // Read by property name, so one test covers window titles as well as label and button texts.
    const QString value = target->property(qPrintable(property)).toString();
    // The context is the form's class name: "help" gives "[helpDialog]".
    const QString marked = QStringLiteral("[%1Dialog]").arg(form);
    QCOMPARE(value.startsWith(marked), translated);
    // An untranslated text may contain no bracket at all, which also catches a lookup under some
    // other context.
    QVERIFY2(translated || !value.contains(QLatin1Char('[')), qPrintable(value));
}

void TestDialogForms::aboutTabOrder()
{
    const auto dialog = makeForm(QStringLiteral("about"));
    QWidget *start = dialog->findChild<QWidget *>(QStringLiteral("hiddenButtonA"));
    QVERIFY(start);

    QStringList order{start->objectName()};
    // The focus chain is a ring that also runs through widgets Tab skips. The walk ends when it is
    // back at the start, or once five names are collected.
    for (QWidget *w = start->nextInFocusChain(); w != start && order.size() < 5;
         w = w->nextInFocusChain()) {
        // Labels are in the chain as well but take no Tab focus, so only real stops are noted.
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    }
    // By position this is top left, top right, bottom left, bottom right, so D comes before C. The
    // list ends at five, and buttonLicence is not among them.
    QCOMPARE(order, QStringList({"hiddenButtonA", "hiddenButtonB", "hiddenButtonD", "hiddenButtonC",
                                 "buttonOK"}));
}

void TestDialogForms::licenceForm()
{
    MarkingTranslator marker;
    QVERIFY(QCoreApplication::installTranslator(&marker));
    QMainWindow window;
    // Kept as a named object, unlike in setupForm(), because the checks below reach the widgets
    // through its members.
    Ui_licenceWindow ui;
    ui.setupUi(&window);
    QCoreApplication::removeTranslator(&marker);

    QCOMPARE(window.objectName(), QStringLiteral("licenceWindow"));
    QCOMPARE(window.size(), QSize(800, 600));
    // The title was looked up under the class name of the form, here without the "Dialog" ending
    // of the others.
    QCOMPARE(window.windowTitle(), QStringLiteral("[licenceWindow]Klimora Licence"));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.centralWidget(), ui.centralwidget);
    QCOMPARE(ui.centralwidget->layout(), ui.gridLayout);
    QCOMPARE(ui.gridLayout->spacing(), 0);
    QCOMPARE(ui.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    // The browser is the grid's single item, and with no margins or spacing it fills the central
    // area.
    QCOMPARE(ui.gridLayout->itemAtPosition(0, 0)->widget(), ui.textBrowser);
    QCOMPARE(ui.gridLayout->count(), 1);

    QVERIFY(ui.textBrowser->isEnabled());
    // The form brings no text of its own.
    QVERIFY(ui.textBrowser->document()->isEmpty());
    QVERIFY(!ui.textBrowser->acceptRichText());
    // The text can be selected by mouse and its links followed, but it cannot be edited.
    QCOMPARE(ui.textBrowser->textInteractionFlags(), Qt::TextSelectableByMouse |
                                                         Qt::LinksAccessibleByMouse |
                                                         Qt::LinksAccessibleByKeyboard);
    // With this off the browser does not go to a clicked link itself; it only emits
    // anchorClicked().
    QVERIFY(!ui.textBrowser->openLinks());
    QVERIFY(!ui.textBrowser->openExternalLinks());

    // menuBar() and statusBar() create an empty bar where none is set, so comparing with the
    // form's own members shows that its bars are really installed.
    QCOMPARE(window.menuBar(), ui.menubar);
    QVERIFY(ui.menubar->actions().isEmpty());
    QCOMPARE(ui.menubar->geometry(), QRect(0, 0, 800, 24));
    QCOMPARE(window.statusBar(), ui.statusbar);
    QVERIFY(ui.statusbar->currentMessage().isEmpty());
}

KLIMORA_TEST_MAIN(TestDialogForms)
#include "tst_dialogforms.moc"
