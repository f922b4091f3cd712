/*
 * Checks the window that Ui_MainDialog builds: its widgets and their classes, ranges, texts, grid
 * cells, menus, tab order and tool tips. Qt Test calls init() before and cleanup() after a test
 * function, and again around every data row, so a check may change the form without spoiling the
 * next one. A slot ending in _data fills a table, and the slot of the same name runs once per row
 * and reads it with QFETCH. Widgets are reached through the members of ui or by object name below
 * win, and both lead into the same object tree.
 */
#include "app/menuicons.h"
#include "testsupport.h"
#include "ui_MainDialog.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolBar>

// The generated form alone, on a bare main window: what the form itself owns.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name through the meta-object. init and cleanup are reserved
    // names, and a _data slot is tied to its test by the shared stem, so both halves of a pair
    // have to be renamed together.
    void init();
    void cleanup();
    void window();
    void objectNameKeptWhenSet();
    void classes_data();
    void classes();
    void ranges_data();
    void ranges();
    void labelTexts_data();
    void labelTexts();
    void gridCells_data();
    void gridCells();
    void layoutMetrics();
    void widgetProperties();
    void lineEditLengths_data();
    void lineEditLengths();
    void dateRange_data();
    void dateRange();
    void yearTypedBeyondRange();
    void initialValues();
    void menus();
    void actions_data();
    void actions();
    void tabOrder();
    void retranslateKeepsValues();
    void everyControlExplainsItself();

private:
    // Owned by the test: created in init() and deleted in cleanup(). The pointers in ui lead to
    // children of this window, so they are valid only between those two calls.
    QMainWindow *win = nullptr;
    Ui_MainDialog ui;
};

// The order matters: setupUi creates the actions and fills the pointers in ui, and setMenuIcons
// works on that filled ui. The icon comparisons in actions() rely on this second call.
void TestMainForm::init()
{
    win = new QMainWindow;
    ui.setupUi(win);
    setMenuIcons(ui);
}

// Deleting the window also deletes its child widgets, layouts and actions. Qt Test calls this
// after a failed check too, so a failing row does not leave its window behind.
void TestMainForm::cleanup()
{
    delete win;
    win = nullptr;
}

// The window comes from init() without a name, so the object name seen here is the one the form
// assigns.
void TestMainForm::window()
{
    QCOMPARE(win->objectName(), QStringLiteral("MainDialog"));
    QCOMPARE(win->windowTitle(), QStringLiteral("Klimora-Vuvir V 2.1"));
    QCOMPARE(win->size(), QSize(512, 672));
    QCOMPARE(win->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(win->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QVERIFY(!win->windowIcon().isNull());
    QCOMPARE(win->centralWidget(), ui.centralWidget);
    // menuBar() creates an empty bar when the window has none, so comparing it with the form's own
    // pointer says more than testing it for null.
    QCOMPARE(win->menuBar(), ui.menuBar);
    QCOMPARE(ui.centralWidget->layout(), ui.gridLayout_7);
    // Searched with findChild because QMainWindow::statusBar() would create the very bar whose
    // absence is being checked. Without a name, findChild matches any object of the type at any
    // depth.
    QVERIFY(!win->findChild<QStatusBar *>());
    QVERIFY(!win->findChild<QToolBar *>());
}

// Counterpart to the name check in window(): a name given before setupUi must survive it. A
// separate Ui_MainDialog is filled here, so the pointers in ui still belong to win.
void TestMainForm::objectNameKeptWhenSet()
{
    QMainWindow named;
    named.setObjectName(QStringLiteral("Vorhanden"));
    Ui_MainDialog other;
    other.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("Vorhanden"));
}

// Layouts stand in the table beside widgets, because they too are named objects below the window.
// The columns name and className, which classes() fetches, are not declared here, so addClassRows
// has to supply them.
void TestMainForm::classes_data()
{
    const char *table[][2] = {
        {"centralWidget", "QWidget"},    {"groupSampling", "QGroupBox"},
        {"labelName", "QLabel"},         {"widgetInterval", "QWidget"},
        {"spinSecond", "QSpinBox"},      {"spinHour", "QSpinBox"},
        {"spinMinute", "QSpinBox"},      {"widgetDateTime", "QWidget"},
        {"spinTimeError", "QSpinBox"},   {"editTime", "QTimeEdit"},
        {"editDate", "QDateEdit"},       {"editPlace", "QLineEdit"},
        {"labelHintA", "QLabel"},        {"editName", "QLineEdit"},
        {"widgetType", "QWidget"},       {"groupLimits", "QGroupBox"},
        {"lcdMinTemp", "QLCDNumber"},    {"slideMinTemp", "QSlider"},
        {"lcdMinHumid", "QLCDNumber"},   {"slideMinHumid", "QSlider"},
        {"lcdMaxTemp", "QLCDNumber"},    {"slideMaxTemp", "QSlider"},
        {"lcdMaxHumid", "QLCDNumber"},   {"slideMaxHumid", "QSlider"},
        {"lcdIceTemp", "QLCDNumber"},    {"slideIceTemp", "QSlider"},
        {"groupHysterese", "QGroupBox"}, {"lcdHystTemp", "QLCDNumber"},
        {"slideHystTemp", "QSlider"},    {"slideHystHumid", "QSlider"},
        {"lcdHystHumid", "QLCDNumber"},  {"menuBar", "QMenuBar"},
        {"menuText", "QMenu"},           {"menuHelp", "QMenu"},
        {"menuSimulation", "QMenu"},     {"gridLayout_7", "QGridLayout"},
        {"gridLayout", "QGridLayout"},   {"gridLayout_2", "QGridLayout"},
        {"gridLayout_3", "QGridLayout"}, {"gridLayout_4", "QGridLayout"},
        {"gridLayout_5", "QGridLayout"}, {"gridLayout_6", "QGridLayout"},
    };
    TestSupport::addClassRows(table);
}

void TestMainForm::classes()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QCOMPARE(TestSupport::className(TestSupport::uniqueChild(win, name)), className);
}

// The limit sliders come in pairs shifted by one step: the minimum temperature runs from -20 to 39
// and the maximum from -19 to 40, humidity from 10 to 89 and from 11 to 90. Wherever the minimum
// slider stands, its partner can still be set one step higher, for example 39 and 40.
void TestMainForm::ranges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("spinHour") << "spinHour" << 0 << 2;
    QTest::newRow("spinMinute") << "spinMinute" << 0 << 59;
    QTest::newRow("spinSecond") << "spinSecond" << 0 << 59;
    QTest::newRow("spinTimeError") << "spinTimeError" << -199 << 199;
    QTest::newRow("slideMinTemp") << "slideMinTemp" << -20 << 39;
    QTest::newRow("slideMinHumid") << "slideMinHumid" << 10 << 89;
    QTest::newRow("slideMaxTemp") << "slideMaxTemp" << -19 << 40;
    QTest::newRow("slideMaxHumid") << "slideMaxHumid" << 11 << 90;
    QTest::newRow("slideIceTemp") << "slideIceTemp" << -20 << 40;
    QTest::newRow("slideHystTemp") << "slideHystTemp" << 0 << 50;
    QTest::newRow("slideHystHumid") << "slideHystHumid" << 0 << 50;
}

void TestMainForm::ranges()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // Spin boxes and sliders share no base class that has a range, so the limits are read as
    // properties by name. A missing property would read as 0, which could pass for a minimum but
    // not for a maximum, since no row expects 0 there.
    QObject *w = win->findChild<QObject *>(name);
    QVERIFY(w);
    QCOMPARE(w->property("minimum").toInt(), minimum);
    QCOMPARE(w->property("maximum").toInt(), maximum);
    // The cast gives null for the spin boxes, which have no orientation, so this check applies to
    // the slider rows alone.
    if (auto *slider = qobject_cast<QSlider *>(w))
        QCOMPARE(slider->orientation(), Qt::Horizontal);
}

void TestMainForm::labelTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Texts are UTF-8 bytes written as escapes. The degree sign is split from its "C" because a
    // hex escape takes in all hex digits that follow, and C is one of them. "Ger\xc3\xa4tename"
    // needs no split, since t is not a hex digit.
    const char *table[][2] = {
        {"labelDateTime", "Datum/Uhrzeit (Einlegezeitpunkt SD-Karte):"},
        {"labelName", "Ger\xc3\xa4tename:"},
        {"labelStandort", "Standort:"},
        {"labelInterval", "Aufzeichnungsintervall:"},
        {"labelHint", "Hinweis:"},
        {"labelHintA", "X"},
        {"labelTimeError", "Korrektur:"},
        {"labelEnum", "Min/Tag"},
        {"labelHours", "Stunden"},
        {"labelMinutes", "Minuten"},
        {"labelSeconds", "Sekunden"},
        {"labelminTemp", "minimale Raumtemperatur:"},
        {"labelminHumid", "minimale Luftfeuchte:"},
        {"labelmaxTemp", "maximale Raumtemperatur:"},
        {"labelmaxHumid", "maximale Luftfeuchte:"},
        {"labelIceTemp", "Frostschutztemperatur:"},
        {"labelEnum07", "\xc2\xb0"
                        "C"},
        {"labelEnum06", "\xc2\xb0"
                        "C"},
        {"labelEnum05", "\xc2\xb0"
                        "C"},
        {"labelEnum03", "%"},
        {"labelEnum04", "%"},
        {"labelHystTemp", "Hysterese Temperatur:"},
        {"labelHystHumid", "Hysterese Feuchte:"},
        {"labelEnum02", "K"},
        {"labelEnum01", "g/kg"},
    };
    // The object name doubles as the row's name, so a failure names the label concerned.
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromUtf8(row[1]);
}

void TestMainForm::labelTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // The result is null if the name is missing or belongs to something other than a QLabel.
    // QVERIFY then leaves the function before the pointer is used.
    auto *label = win->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
}

// The numbers are row, column, row span and column span. In gridLayout_2, labelminTemp with 0, 0,
// 1, 3 covers the columns of its display, unit and slider, so labelminHumid starts in column 3.
// Numbers may have gaps: gridLayout uses no row 2, 9 or 10, and in gridLayout_6 labelHystHumid
// spans four columns because its slider stands in column 6 and column 5 holds nothing.
void TestMainForm::gridCells_data()
{
    const TestSupport::GridRow table[] = {
        {"gridLayout_7", "groupSampling", 4, 0, 1, 2},
        {"gridLayout_7", "groupLimits", 6, 0, 2, 1},
        {"gridLayout_7", "groupHysterese", 8, 0, 1, 2},
        {"gridLayout", "widgetType", 0, 0, 1, 1},
        {"gridLayout", "widgetDateTime", 1, 0, 1, 1},
        {"gridLayout", "labelName", 3, 0, 1, 1},
        {"gridLayout", "editName", 4, 0, 1, 1},
        {"gridLayout", "labelStandort", 5, 0, 1, 1},
        {"gridLayout", "editPlace", 6, 0, 1, 1},
        {"gridLayout", "labelInterval", 7, 0, 1, 1},
        {"gridLayout", "widgetInterval", 8, 0, 1, 1},
        {"gridLayout", "labelHint", 11, 0, 1, 1},
        {"gridLayout", "labelHintA", 12, 0, 1, 1},
        {"gridLayout_5", "labelDateTime", 0, 0, 1, 1},
        {"gridLayout_3", "editDate", 0, 0, 1, 1},
        {"gridLayout_3", "editTime", 0, 1, 1, 1},
        {"gridLayout_3", "labelTimeError", 0, 2, 1, 1},
        {"gridLayout_3", "spinTimeError", 0, 3, 1, 1},
        {"gridLayout_3", "labelEnum", 0, 4, 1, 1},
        {"gridLayout_4", "spinHour", 0, 0, 1, 1},
        {"gridLayout_4", "labelHours", 0, 1, 1, 1},
        {"gridLayout_4", "spinMinute", 0, 2, 1, 1},
        {"gridLayout_4", "labelMinutes", 0, 3, 1, 1},
        {"gridLayout_4", "spinSecond", 0, 4, 1, 1},
        {"gridLayout_4", "labelSeconds", 0, 5, 1, 1},
        {"gridLayout_2", "labelminTemp", 0, 0, 1, 3},
        {"gridLayout_2", "labelminHumid", 0, 3, 1, 3},
        {"gridLayout_2", "lcdMinTemp", 1, 0, 1, 1},
        {"gridLayout_2", "labelEnum07", 1, 1, 1, 1},
        {"gridLayout_2", "slideMinTemp", 1, 2, 1, 1},
        {"gridLayout_2", "lcdMinHumid", 1, 3, 1, 1},
        {"gridLayout_2", "labelEnum03", 1, 4, 1, 1},
        {"gridLayout_2", "slideMinHumid", 1, 5, 1, 1},
        {"gridLayout_2", "labelmaxTemp", 2, 0, 1, 3},
        {"gridLayout_2", "labelmaxHumid", 2, 3, 1, 3},
        {"gridLayout_2", "lcdMaxTemp", 3, 0, 1, 1},
        {"gridLayout_2", "labelEnum06", 3, 1, 1, 1},
        {"gridLayout_2", "slideMaxTemp", 3, 2, 1, 1},
        {"gridLayout_2", "lcdMaxHumid", 3, 3, 1, 1},
        {"gridLayout_2", "labelEnum04", 3, 4, 1, 1},
        {"gridLayout_2", "slideMaxHumid", 3, 5, 1, 1},
        {"gridLayout_2", "labelIceTemp", 4, 0, 1, 3},
        {"gridLayout_2", "lcdIceTemp", 5, 0, 1, 1},
        {"gridLayout_2", "labelEnum05", 5, 1, 1, 1},
        {"gridLayout_2", "slideIceTemp", 5, 2, 1, 1},
        {"gridLayout_6", "labelHystTemp", 0, 0, 1, 3},
        {"gridLayout_6", "labelHystHumid", 0, 3, 1, 4},
        {"gridLayout_6", "lcdHystTemp", 1, 0, 1, 1},
        {"gridLayout_6", "labelEnum02", 1, 1, 1, 1},
        {"gridLayout_6", "slideHystTemp", 1, 2, 1, 1},
        {"gridLayout_6", "lcdHystHumid", 1, 3, 1, 1},
        {"gridLayout_6", "labelEnum01", 1, 4, 1, 1},
        {"gridLayout_6", "slideHystHumid", 1, 6, 1, 1},
    };
    TestSupport::addGridCellRows(table);
}

void TestMainForm::gridCells()
{
    QFETCH(QString, layout);
    QFETCH(QString, widget);
    QFETCH(QRect, cell);
    Qt::Alignment alignment;
    QCOMPARE(TestSupport::gridCell(win, layout, widget, &alignment), cell);
    // No alignment flag means that the widget fills its cell.
    QCOMPARE(alignment, Qt::Alignment());
}

// The four layouts in outer keep a margin of 11 pixels; the three in inner have none, so nesting
// them does not indent their contents further.
void TestMainForm::layoutMetrics()
{
    const QStringList outer = {"gridLayout_7", "gridLayout", "gridLayout_2", "gridLayout_6"};
    const QStringList inner = {"gridLayout_3", "gridLayout_4", "gridLayout_5"};
    for (const QString &name : outer + inner) {
        auto *grid = win->findChild<QGridLayout *>(name);
        QVERIFY2(grid, qPrintable(name));
        // spacing() returns -1 when horizontal and vertical spacing differ, so this one comparison
        // covers both directions.
        QCOMPARE(grid->spacing(), 6);
        const int m = outer.contains(name) ? 11 : 0;
        QCOMPARE(grid->contentsMargins(), QMargins(m, m, m, m));
    }
    // count() includes spacers as well as widgets. The totals 8 and 3 equal the rows
    // gridCells_data has for these two layouts, so an additional item of any kind fails here.
    QCOMPARE(ui.gridLayout_6->count(), 8);
    QCOMPARE(ui.gridLayout_7->count(), 3);
}

void TestMainForm::widgetProperties()
{
    // alignment() returns the flags as they were set, so AlignTrailing has to be part of the
    // expected value although the text looks the same without it.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
    // The list's type is spelled out because the pointers are of different classes, and the
    // compiler could not deduce a common one from the bare braces.
    for (QAbstractSpinBox *box : std::initializer_list<QAbstractSpinBox *>{
             ui.spinHour, ui.spinMinute, ui.spinSecond, ui.spinTimeError, ui.editTime}) {
        QCOMPARE(box->alignment(), right);
        QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(box->sizePolicy().horizontalStretch(), 2);
    }
    QCOMPARE(ui.editDate->alignment(), right);
    // editDate is checked apart from the loop because of its larger stretch. Across its row, date,
    // time, label, correction and unit ask for 3, 2, 1, 2 and 1 parts of the width.
    QCOMPARE(ui.editDate->sizePolicy().horizontalStretch(), 3);
    QCOMPARE(ui.editDate->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.editDate->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    QVERIFY(ui.editDate->calendarPopup());
    QCOMPARE(ui.spinTimeError->specialValueText(), QStringLiteral("keine"));

    for (QLabel *label :
         {ui.labelHours, ui.labelMinutes, ui.labelSeconds, ui.labelTimeError, ui.labelEnum}) {
        QCOMPARE(label->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(label->sizePolicy().horizontalStretch(), 1);
    }
    for (QLCDNumber *lcd : {ui.lcdMinTemp, ui.lcdMinHumid, ui.lcdMaxTemp, ui.lcdMaxHumid,
                            ui.lcdIceTemp, ui.lcdHystTemp, ui.lcdHystHumid}) {
        // Three places are enough for the lowest temperature on the sliders, -20, sign included.
        QCOMPARE(lcd->digitCount(), 3);
        QCOMPARE(lcd->segmentStyle(), QLCDNumber::Flat);
        // The displays read 0 even where their slider starts elsewhere, such as slideMinHumid at
        // 10: the form by itself does not pass slider values on to them.
        QCOMPARE(lcd->value(), 0.0);
    }
    QCOMPARE(ui.labelHintA->font().pointSize(), 8);
    QCOMPARE(ui.labelHintA->styleSheet(), QStringLiteral("color: rgb(0, 0, 0);"));
    // With plain text, characters that look like markup are shown as they are; the default format
    // of a label would guess whether to render them.
    QCOMPARE(ui.labelHintA->textFormat(), Qt::PlainText);
    QCOMPARE(ui.groupSampling->title(), QStringLiteral("Datenaufzeichnung"));
    QCOMPARE(ui.groupLimits->title(), QStringLiteral("Grenzwerte"));
    QCOMPARE(ui.groupHysterese->title(), QStringLiteral("Hysterese"));
}

void TestMainForm::lineEditLengths_data()
{
    // The record's fields keep one byte for the terminating zero.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    // The same lengths, 47 and 15, appear in the tool tips tested in everyControlExplainsItself(),
    // so a change here has to be made there too.
    QTest::newRow("editName") << "editName" << 47;
    QTest::newRow("editPlace") << "editPlace" << 15;
}

void TestMainForm::lineEditLengths()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    auto *edit = win->findChild<QLineEdit *>(name);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), length);
    // Types one character too many, as a user would: for editPlace 16 letters go in and 15 must
    // remain. This tests the limit at the keyboard, beyond the stored property.
    QTest::keyClicks(edit, QString(length + 1, QLatin1Char('a')));
    QCOMPARE(edit->text(), QString(length, QLatin1Char('a')));
}

void TestMainForm::dateRange_data()
{
    // The record's year byte holds two decimal digits after 2000.
    QTest::addColumn<QDate>("set");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("first") << QDate(2000, 1, 1) << QDate(2000, 1, 1);
    QTest::newRow("last") << QDate(2099, 12, 31) << QDate(2099, 12, 31);
    // Dates outside the range move to its nearer end instead of being ignored, so month and day
    // change as well: 1 June 2150 becomes 31 December 2099.
    QTest::newRow("2150") << QDate(2150, 6, 1) << QDate(2099, 12, 31);
    QTest::newRow("2100") << QDate(2100, 1, 1) << QDate(2099, 12, 31);
    QTest::newRow("1999") << QDate(1999, 12, 31) << QDate(2000, 1, 1);
}

void TestMainForm::dateRange()
{
    QFETCH(QDate, set);
    QFETCH(QDate, shown);
    // Starts from a date that no row expects. If the second call were ignored, 6 May 2024 would
    // remain and the row would fail, so clamping can be told from doing nothing.
    ui.editDate->setDate(QDate(2024, 5, 6));
    ui.editDate->setDate(set);
    QCOMPARE(ui.editDate->date(), shown);
}

// Typing behaves differently from setDate in dateRange(): a year past the range is not moved to
// the last day, the previous date stays.
void TestMainForm::yearTypedBeyondRange()
{
    win->show();
    // Keyboard focus needs a visible window, so the test waits until it is on screen before
    // setting it.
    QVERIFY(QTest::qWaitForWindowExposed(win));
    ui.editDate->setDate(QDate(2024, 5, 6));
    ui.editDate->setFocus();
    ui.editDate->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(ui.editDate, QStringLiteral("2150"));
    // The year is the last section of dd.MM.yyyy, so Tab leaves the editor, which makes it settle
    // whatever the typing left behind.
    QTest::keyClick(ui.editDate, Qt::Key_Tab);
    QCOMPARE(ui.editDate->date(), QDate(2024, 5, 6));

    // Tab has moved the focus away, so focus and section are set again; with the year selected,
    // the digits replace it and leave day and month alone.
    ui.editDate->setFocus();
    ui.editDate->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(ui.editDate, QStringLiteral("2099"));
    // A complete year within the range counts as soon as its last digit is typed, so no Tab is
    // needed before this check.
    QCOMPARE(ui.editDate->date(), QDate(2099, 5, 6));
}

void TestMainForm::initialValues()
{
    // The lowest value stands for no correction: a spin box shows its special text in place of the
    // number at its minimum. -199 is therefore displayed as "keine", and real corrections begin at
    // -198.
    QCOMPARE(ui.spinTimeError->value(), -199);
    QCOMPARE(ui.spinTimeError->text(), QStringLiteral("keine"));
    QCOMPARE(ui.labelHintA->text(), QStringLiteral("X"));
    // These two sliders start at their minimum, because 0 lies below their ranges. slideMinTemp
    // can start at 0, which lies between -20 and 39.
    QCOMPARE(ui.slideMinHumid->value(), 10);
    QCOMPARE(ui.slideMaxHumid->value(), 11);
    QCOMPARE(ui.slideMinTemp->value(), 0);
    QCOMPARE(ui.spinHour->value(), 0);
    // One above the maximum of 2: the spin box limits the value and does not refuse it.
    ui.spinHour->setValue(3);
    QCOMPARE(ui.spinHour->value(), 2);
}

void TestMainForm::menus()
{
    const QList<QAction *> top = ui.menuBar->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(0)->menu(), ui.menuText);
    QCOMPARE(top.at(1)->menu(), ui.menuSimulation);
    QCOMPARE(top.at(2)->menu(), ui.menuHelp);
    QCOMPARE(ui.menuText->title(), QStringLiteral("&Datei"));
    QCOMPARE(ui.menuSimulation->title(), QStringLiteral("&Simulation"));
    QCOMPARE(ui.menuHelp->title(), QStringLiteral("&Hilfe"));
    // The window is not shown in this test, so the bar still has the geometry set by the form.
    // Once shown, the main window's layout would place it according to style and font.
    QCOMPARE(ui.menuBar->geometry(), QRect(0, 0, 512, 24));

    // Reduces a menu to its object names, with "-" for a separator, so one comparison covers
    // content, order and grouping. The first menu gives ten entries, three of them separators.
    auto names = [](QMenu *menu) {
        QStringList list;
        for (QAction *a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return list;
    };
    QCOMPARE(names(ui.menuText),
             QStringList({"actionLoad", "actionSave", "actionSaveAs", "-", "actionPrint",
                          "actionExportPDF", "-", "actionExport", "-", "actionExit"}));
    QCOMPARE(names(ui.menuSimulation),
             QStringList({"actionSimulation", "actionDock", "actionAdviceMap"}));
    QCOMPARE(names(ui.menuHelp), QStringList({"actionHelp", "actionAbout"}));
}

void TestMainForm::actions_data()
{
    // Empty strings mean different things by column: an empty shortcut or picture demands that the
    // action has none, while an empty toolTip is not compared at all.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("actionLoad") << "actionLoad" << QString::fromUtf8("\xc3\x96&ffnen") << "Ctrl+O"
                                << ""
                                << ":/res/resources/open.png" << false;
    QTest::newRow("actionSave") << "actionSave"
                                << "&Speichern"
                                << "Ctrl+S"
                                << ""
                                << ":/res/resources/save.png" << false;
    QTest::newRow("actionSaveAs") << "actionSaveAs"
                                  << "Speichern &unter"
                                  << ""
                                  << ""
                                  << ":/res/resources/saveas.png" << false;
    QTest::newRow("actionPrint") << "actionPrint"
                                 << "Drucken"
                                 << "Ctrl+P"
                                 << "&Drucken"
                                 << ":/res/resources/print.png" << false;
    QTest::newRow("actionExportPDF") << "actionExportPDF"
                                     << "Exportiere &PDF"
                                     << ""
                                     << ""
                                     << ":/res/resources/exportpdf.png" << false;
    QTest::newRow("actionExport") << "actionExport"
                                  << "&Exportiere auf SD-Karte"
                                  << ""
                                  << ""
                                  << ":/res/resources/export.png" << false;
    QTest::newRow("actionExit") << "actionExit"
                                << "&Beenden"
                                << "Alt+X"
                                << ""
                                << ":/res/resources/exit.png" << false;
    QTest::newRow("actionSimulation") << "actionSimulation"
                                      << "S&imulation anzeigen"
                                      << ""
                                      << ""
                                      << "" << true;
    QTest::newRow("actionDock") << "actionDock"
                                << "An&docken"
                                << ""
                                << "Andocken"
                                << "" << true;
    // The literal is split after the escape because f is a hex digit and would be read as part of
    // it; the same goes for the b in actionAbout. In actionLoad the & already ends the escape.
    QTest::newRow("actionAdviceMap") << "actionAdviceMap"
                                     << QString::fromUtf8("L\xc3\xbc"
                                                          "ftungs&karte")
                                     << ""
                                     << ""
                                     << "" << false;
    QTest::newRow("actionHelp") << "actionHelp"
                                << "&Hilfe"
                                << "F1"
                                << ""
                                << ":/res/resources/help.png" << false;
    QTest::newRow("actionAbout") << "actionAbout"
                                 << QString::fromUtf8("\xc3\x9c"
                                                      "ber")
                                 << ""
                                 << ""
                                 << ":/res/resources/about.png" << false;
}

void TestMainForm::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, toolTip);
    QFETCH(QString, picture);
    QFETCH(bool, checkable);
    auto *action = win->findChild<QAction *>(name);
    QVERIFY(action);
    // Being children of the window, the actions are deleted along with it in cleanup().
    QCOMPARE(action->parent(), win);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // An action without a tip of its own returns one derived from its text, so toolTip() would not
    // be empty for these rows.
    if (!toolTip.isEmpty())
        QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(action->icon().isNull(), picture.isEmpty());
    if (!picture.isEmpty()) {
        // The pixels of the picture read whole at the menus' size, and at
        // twice it those of its "@2x" variant where there is one.
        const QString doubled =
            QString(picture).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        const QIcon whole[] = {QIcon(picture), QIcon(QFile::exists(doubled) ? doubled : picture)};
        for (const int scale : {1, 2}) {
            const QSize size(16 * scale, 16 * scale);
            // The disabled picture is derived from the normal one, so comparing both modes shows
            // that greyed entries match as well. Together with the two scales this makes four
            // comparisons per icon.
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                QCOMPARE(action->icon().pixmap(size, mode).toImage(),
                         whole[scale - 1].pixmap(size, mode).toImage());
        }
    }
    QCOMPARE(action->isCheckable(), checkable);
    QVERIFY(!action->isChecked());
}

void TestMainForm::tabOrder()
{
    const QList<QWidget *> expected = {
        ui.editDate,     ui.editTime,      ui.spinTimeError, ui.editName,      ui.editPlace,
        ui.spinHour,     ui.spinMinute,    ui.spinSecond,    ui.slideMinTemp,  ui.slideMinHumid,
        ui.slideMaxTemp, ui.slideMaxHumid, ui.slideIceTemp,  ui.slideHystTemp, ui.slideHystHumid};
    // Walk the focus chain from the first editor and keep only the form's
    // editors; inner line edits of composite editors are skipped that way.
    QList<QWidget *> seen;
    QWidget *w = expected.first();
    // The focus chain is a ring, so an editor missing from it would keep the walk going forever.
    // The limit of 500 steps ends it, and the shorter list then fails the comparison.
    for (int steps = 0; steps < 500 && seen.size() < expected.size(); ++steps) {
        if (expected.contains(w) && !seen.contains(w))
            seen << w;
        w = w->nextInFocusChain();
    }
    QCOMPARE(seen, expected);
}

void TestMainForm::retranslateKeepsValues()
{
    // The values differ from those the form starts with, for example 5 instead of -199 and 12
    // instead of 0, so a reset by retranslateUi would be noticed.
    ui.editName->setText(QStringLiteral("Wohnzimmer"));
    ui.spinTimeError->setValue(5);
    ui.slideMinTemp->setValue(12);
    ui.spinMinute->setValue(30);
    ui.actionDock->setChecked(true);
    ui.labelHintA->setText(QStringLiteral("Hinweistext"));
    ui.retranslateUi(win);
    QCOMPARE(ui.editName->text(), QStringLiteral("Wohnzimmer"));
    QCOMPARE(ui.spinTimeError->value(), 5);
    QCOMPARE(ui.slideMinTemp->value(), 12);
    QCOMPARE(ui.slideMinTemp->maximum(), 39);
    QCOMPARE(ui.spinMinute->value(), 30);
    QVERIFY(ui.actionDock->isChecked());
    QCOMPARE(ui.editDate->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    // The placeholder is a form text: retranslating puts it back, like the form does.
    QCOMPARE(ui.labelHintA->text(), QStringLiteral("X"));
}

// Collects the names of all controls without a tip before judging, so one failure lists them
// together.
void TestMainForm::everyControlExplainsItself()
{
    QStringList without;
    const QList<QWidget *> widgets = win->centralWidget()->findChildren<QWidget *>();
    int controls = 0;
    for (QWidget *w : widgets) {
        const bool control = qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QSlider *>(w) ||
                             qobject_cast<QLCDNumber *>(w) || qobject_cast<QLineEdit *>(w);
        // The editors' own inner line edits carry no tip of their own.
        if (!control || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        ++controls;
        if (w->toolTip().isEmpty())
            without << w->objectName();
    }
    // Without this, a search that found no controls would leave the list empty and the test would
    // pass having checked nothing.
    QVERIFY(controls > 0);
    QVERIFY2(without.isEmpty(), qPrintable(without.join(QStringLiteral(", "))));
    // A QLabel is not among the classes counted as controls above, so the hint's tip needs its own
    // check.
    QVERIFY(!win->findChild<QLabel *>(QStringLiteral("labelHintA"))->toolTip().isEmpty());
    // The tip must state the limit that lineEditLengths() enforces, so that text and behaviour do
    // not drift apart.
    QVERIFY(win->findChild<QLineEdit *>(QStringLiteral("editPlace"))
                ->toolTip()
                .contains(QStringLiteral("15 Zeichen")));
    QVERIFY(win->findChild<QLineEdit *>(QStringLiteral("editName"))
                ->toolTip()
                .contains(QStringLiteral("47 Zeichen")));
    QVERIFY(win->findChild<QSlider *>(QStringLiteral("slideHystHumid"))
                ->toolTip()
                .contains(QStringLiteral("g/kg")));
}

KLIMORA_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
