#include "app/mainwindow.h"
#include "fakecards.h"
#include "modaldialogs.h"
#include "series/seriesclass.h"
#include "simulation/advicemapclass.h"
#include "simulation/coldspotclass.h"
#include "simulation/coldspotlink.h"
#include "simulation/simulationclass.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <functional>
#include <optional>

// Every window as the program shows it, whichever toolkit version draws its
// text rows: at least its minimum size, wholly on the screen, and no label,
// field, button or group-box title cut. Each row runs in a child process on
// a 1366 x 768 X display at 96 dpi, with the desktop's fonts rather than the
// offscreen platform's.

namespace {

enum class Window
{
    Main,
    Simulation,
    AdviceMap,
    ColdSpot,
    Help,
    About,
    Hidden,
    Licence,
    Series,
    // Its guide in large type, also at the smallest size the window takes.
    SeriesPass
};

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

struct Fit
{
    QSize needed, room;
};

// What a button's text (and icon) needs, and the room the style leaves it.
Fit buttonFit(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    if (auto *push = qobject_cast<QPushButton *>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    } else if (qobject_cast<QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else {
        return {button->minimumSizeHint(), button->size()};
    }
    Fit fit{button->fontMetrics().size(Qt::TextShowMnemonic, button->text()),
            button->style()->subElementRect(contents, &option, button).size()};
    if (!button->icon().isNull()) {
        fit.needed.rwidth() += button->iconSize().width() + 4;
        fit.needed.setHeight(qMax(fit.needed.height(), button->iconSize().height()));
    }
    return fit;
}

// The room a line edit paints its text in, as it computes it itself.
QSize lineEditTextRoom(QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    // The edit keeps two pixels free left and right of its text.
    return QSize(room.width() - 4, room.height());
}

// One line for each widget of `window` whose text does not fit it.
QStringList textsCut(QWidget *window)
{
    QStringList cut;
    const auto note = [&](QWidget *widget, const QSize &needed, const QSize &room) {
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                       .arg(nameOf(widget))
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            const QSize needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(),
                                                           label->heightForWidth(label->width()))
                                                   : label->sizeHint();
            note(label, needed, label->size());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            const Fit fit = buttonFit(button);
            note(button, fit.needed, fit.room);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A spin box's own field is the spin box's to fit.
            if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue;
            note(edit, QSize(0, edit->minimumSizeHint().height()), edit->size());
            const QFontMetrics metrics = edit->fontMetrics();
            note(edit, QSize(metrics.horizontalAdvance(edit->displayText()), metrics.height()),
                 lineEditTextRoom(edit));
        } else if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QGroupBox *>(widget)) {
            // Both measure their texts: a spin box its range's ends, a group
            // box its title above the layout.
            note(widget, widget->minimumSizeHint(), widget->size());
        }
    }
    return cut;
}

// What is wrong with the window as shown; empty when nothing is.
QStringList problemsOf(QWidget *window)
{
    QStringList problems = textsCut(window);
    const QSize size = window->size();
    const QSize minimum = window->minimumSize();
    if (size.width() < minimum.width() || size.height() < minimum.height())
        problems << QStringLiteral("%1 x %2, below its minimum %3 x %4")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(minimum.width())
                        .arg(minimum.height());
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    if (!area.contains(frame))
        problems << QStringLiteral("frame %1,%2 %3 x %4 outside the screen's %5,%6 %7 x %8")
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(area.x())
                        .arg(area.y())
                        .arg(area.width())
                        .arg(area.height());
    return problems;
}

// Runs `inside` on the next modal window once it is on the screen, then
// closes it; the dialogs run modally inside their constructors.
void openHidden(QWidget *about)
{
    for (const char *screw : {"hiddenButtonA", "hiddenButtonB", "hiddenButtonC", "hiddenButtonD"})
        about->findChild<QAbstractButton *>(QString::fromLatin1(screw))->click();
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void windowFits_data();
    void windowFits();
};

void TestTextFit::windowFits_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("main window") << int(Window::Main);
    QTest::newRow("simulation window") << int(Window::Simulation);
    QTest::newRow("advice map") << int(Window::AdviceMap);
    QTest::newRow("cold spots") << int(Window::ColdSpot);
    QTest::newRow("help") << int(Window::Help);
    QTest::newRow("About") << int(Window::About);
    QTest::newRow("hidden dialog") << int(Window::Hidden);
    QTest::newRow("licence window") << int(Window::Licence);
    QTest::newRow("series window") << int(Window::Series);
    QTest::newRow("series window during a pass") << int(Window::SeriesPass);
}

void TestTextFit::windowFits()
{
    QFETCH(int, window);
    if (!TestSupport::isXDisplayChild()) {
        TestSupport::XDisplay display;
        display.screen = QStringLiteral("1366x768");
        display.dpi = 96;
        TestSupport::runAgainOnXDisplay("TestTextFit", display);
        return;
    }

    QFile::remove(TestSupport::settingsFile());
    MainWindow main;
    main.show();
    main.readSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // A window that stays open is checked once it has settled; a modal one
    // while it is open, the result kept here.
    QWidget *shown = nullptr;
    std::optional<QStringList> found;
    const auto check = [&found](QWidget *modal) {
        found = problemsOf(modal);
        modal->close();
    };
    ModalDialogs dialogs;
    // No card of the machine's is looked at, let alone written.
    FakeCards cards;
    switch (Window(window)) {
    case Window::Main:
        shown = &main;
        break;
    case Window::Simulation:
        shown = main.simulationWindow();
        break;
    case Window::AdviceMap:
        main.s_showAdviceMap();
        shown = main.adviceMapWindow();
        break;
    case Window::ColdSpot:
        main.coldSpotLink()->open();
        shown = main.coldSpotLink()->window();
        break;
    case Window::Help:
        dialogs.next(check);
        main.s_help();
        break;
    case Window::About:
        dialogs.next(check);
        main.s_about();
        break;
    case Window::Hidden:
        dialogs.next([&](QWidget *about) {
            dialogs.next(check);
            openHidden(about);
            about->close();
        });
        main.s_about();
        break;
    case Window::Licence:
        dialogs.next([&](QWidget *about) {
            about->findChild<QAbstractButton *>(QStringLiteral("buttonLicence"))->click();
            auto *licence = about->findChild<QMainWindow *>(QStringLiteral("licenceWindow"));
            if (licence && QTest::qWaitForWindowExposed(licence))
                found = problemsOf(licence);
            about->close();
        });
        main.s_about();
        break;
    case Window::Series:
    case Window::SeriesPass:
        main.findChild<QAction *>(QStringLiteral("actionSeries"))->trigger();
        shown = main.seriesWindow();
        if (Window(window) == Window::SeriesPass) {
            main.seriesWindow()->s_writeCards();
            QVERIFY(main.seriesWindow()
                        ->findChild<QLabel *>(QStringLiteral("labelPassGuide"))
                        ->isVisible());
        }
        break;
    }
    if (shown && Window(window) == Window::SeriesPass) {
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_VERIFY2(problemsOf(shown).isEmpty(), qPrintable(problemsOf(shown).join('\n')));
        shown->resize(shown->minimumSizeHint());
    }
    if (shown) {
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_VERIFY2(problemsOf(shown).isEmpty(), qPrintable(problemsOf(shown).join('\n')));
    } else {
        QVERIFY2(found, "the window did not come up");
        QVERIFY2(found->isEmpty(), qPrintable(found->join('\n')));
    }
}

KLIMORA_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
