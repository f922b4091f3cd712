#include "app/toolkitcompat.h"
#include "testsupport.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

// Text rows as high under Qt 6 as under Qt 5. The heights are those Qt 5
// gives DejaVu Sans at 96 dpi (ascent and descent each rounded up); Qt 6
// rounds them to the nearest pixel and loses up to two pixels a line.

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
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96)
        QSKIP("the heights below are those at 96 dpi");
    if (QFontInfo(QFont(QStringLiteral("DejaVu Sans"), 9)).family() !=
        QStringLiteral("DejaVu Sans"))
        QSKIP("DejaVu Sans is not installed");
}

void TestLineMetrics::lineHeight_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("qt5Height");
    QTest::newRow("7 pt") << 7 << 12;
    QTest::newRow("8 pt") << 8 << 14;
    QTest::newRow("9 pt, the desktop's usual") << 9 << 15;
    QTest::newRow("10 pt") << 10 << 17;
    QTest::newRow("11 pt, no pixel lost") << 11 << 18;
    QTest::newRow("14 pt") << 14 << 23;
}

void TestLineMetrics::lineHeight()
{
    QFETCH(int, points);
    QFETCH(int, qt5Height);
    const QFont font(QStringLiteral("DejaVu Sans"), points);
    QCOMPARE(QFontMetrics(font).height() + missingLineHeight(font), qt5Height);
}

// What the form is built of, with the application's style as the program sets it.
void TestLineMetrics::rowsOfTheForm()
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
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

int main(int argc, char *argv[])
{
    TestSupport::prepareEnvironment();
    // Qt 5's offscreen screen reports 100 dpi; the heights are those at 96.
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    matchQt5LineHeights();
    TestSupport::pointSettingsToSandbox();
    TestLineMetrics tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_linemetrics.moc"
