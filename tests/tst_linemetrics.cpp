#include "app/toolkitcompat.h"
#include "testsupport.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

// Text rows as high under Qt 6 as under Qt 5. The heights are those Qt 5
// gives DejaVu Sans (ascent and descent each rounded up); Qt 6 rounds them to
// the nearest pixel and loses up to two pixels a line. Sizes in pixels, so
// the screen's resolution does not matter.

namespace {

QFont dejaVu(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class TestLineMetrics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lineHeight_data();
    void lineHeight();
    void rowsOfTheForm();
};

void TestLineMetrics::initTestCase()
{
    if (QFontInfo(dejaVu(12)).family() != QStringLiteral("DejaVu Sans"))
        QSKIP("DejaVu Sans is not installed");
}

void TestLineMetrics::lineHeight_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("qt5Height");
    QTest::newRow("9 px, 7 pt at 96 dpi") << 9 << 12;
    QTest::newRow("11 px, 8 pt") << 11 << 14;
    QTest::newRow("12 px, 9 pt, the desktop's usual") << 12 << 15;
    QTest::newRow("13 px, 10 pt") << 13 << 17;
    QTest::newRow("15 px, 11 pt, no pixel lost") << 15 << 18;
    QTest::newRow("19 px, 14 pt") << 19 << 23;
}

void TestLineMetrics::lineHeight()
{
    QFETCH(int, pixels);
    QFETCH(int, qt5Height);
    const QFont font = dejaVu(pixels);
    QCOMPARE(QFontMetrics(font).height() + missingLineHeight(font), qt5Height);
}

// What the form is built of, with the application's style as the program sets it.
void TestLineMetrics::rowsOfTheForm()
{
    QWidget form;
    form.setFont(dejaVu(12));
    auto *label = new QLabel(QStringLiteral("Gerätename:"), &form);
    auto *edit = new QLineEdit(&form);
    auto *empty = new QLabel(&form);
    form.ensurePolished();
    for (QWidget *w : form.findChildren<QWidget *>())
        w->ensurePolished();
    QCOMPARE(label->sizeHint().height(), 15);
    QCOMPARE(edit->sizeHint().height(), 23);
    // An empty label is as high under both versions and keeps its margins.
    QCOMPARE(empty->contentsMargins().top(), 0);
}

KLIMORA_TEST_MAIN(TestLineMetrics)
#include "tst_linemetrics.moc"
