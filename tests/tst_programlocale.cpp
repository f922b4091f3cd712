/*
 * Shows what setProgramLocale() does to the widgets of the main window: German month names, a
 * 24-hour time and numbers that still have a decimal point. initTestCase() sets the locale, then
 * creates the one window that the tests share.
 */
#include "app/mainwindow.h"
#include "app/programlocale.h"
#include "params/intervalrules.h"
#include "testsupport.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTimeEdit>
#include <QToolButton>

// The German default locale the entry point sets, on a system whose own
// locale is not German (the tests run under the C locale).
class TestProgramLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calendarSpeaksGerman_data();
    void calendarSpeaksGerman();
    void timeInGermanFormat();
    void numbersKeepTheirPoint();

private:
    QScopedPointer<MainWindow> window;
};

void TestProgramLocale::initTestCase()
{
    // With a German system locale the tests could pass even if setProgramLocale() did nothing.
    QVERIFY(QLocale::system().language() != QLocale::German);
    setProgramLocale();
    // Must follow setProgramLocale(), as a widget takes over the default locale when it is
    // constructed.
    window.reset(new MainWindow);
}

void TestProgramLocale::calendarSpeaksGerman_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("March") << 3 << QStringLiteral("M\u00e4rz");
    QTest::newRow("May") << 5 << QStringLiteral("Mai");
    QTest::newRow("December") << 12 << QStringLiteral("Dezember");
}

void TestProgramLocale::calendarSpeaksGerman()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    auto *date = window->findChild<QDateEdit *>(QStringLiteral("editDate"));
    QVERIFY(date);
    date->setDate(QDate(2024, month, 9));
    // Qt returns a calendar here only for a date field whose pop-up is switched on, hence the
    // check.
    QCalendarWidget *calendar = date->calendarWidget();
    QVERIFY(calendar);
    calendar->setCurrentPage(2024, month);
    // The pop-up's own month button, as the user sees it.
    auto *button = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(button);
    QCOMPARE(button->text(), name);
}

void TestProgramLocale::timeInGermanFormat()
{
    auto *time = window->findChild<QTimeEdit *>(QStringLiteral("editTime"));
    QVERIFY(time);
    time->setTime(QTime(14, 5, 0));
    QCOMPARE(time->text(), QStringLiteral("14:05"));
}

void TestProgramLocale::numbersKeepTheirPoint()
{
    // Every second: 162000 kB, 158.2 MB a month.
    const QString hint = volumeHintText(estimateVolume(1));
    // 162000 / 1024 gives 158.2; a number formatted by the German locale would read 158,2.
    QVERIFY2(hint.contains(QLatin1String("(158.2 MB)")), qPrintable(hint));
    QVERIFY2(!hint.contains(QLatin1Char(',')), qPrintable(hint));
}

KLIMORA_TEST_MAIN(TestProgramLocale)
#include "tst_programlocale.moc"
