/*
 * Drives real dialogs through their modal runs and checks how they close, what they open and what
 * they leave behind. Since a dialog constructor returns only after the dialog has closed, a test
 * first queues a callback with ModalDialogs::next and then constructs the dialog or triggers the
 * action that does. The callback gets the modal widget, acts on it, records what it sees in locals
 * of the test and closes it. Assertions follow once the constructor is back, because a failed
 * QVERIFY inside a callback would leave only the callback.
 */
#include "modaldialogs.h"
#include "testsupport.h"

#include "app/mainwindow.h"
#include "dialogs/aboutdialogclass.h"
#include "dialogs/helpdialogclass.h"
#include "dialogs/hiddendialogclass.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

// The dialog classes run modally inside their constructors; every test answers
// them from the nested event loop.
namespace {

// Looks through all descendants by object name. A null dialog or an unknown name gives null, so
// callers can test the result alone.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog ? dialog->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// Presses OK and leaves the button up again, as a user would.
void pressOk(QWidget *dialog)
{
    // The press alone closes the dialog, yet the button still exists for the release because
    // closing does not destroy its parent at once.
    if (QPushButton *ok = button(dialog, "buttonOK")) {
        QTest::mousePress(ok, Qt::LeftButton);
        QTest::mouseRelease(ok, Qt::LeftButton);
    }
}

// Finds the licence window as a child of the About dialog; null means it has not been created yet.
QMainWindow *licenceOf(QWidget *about)
{
    return about ? about->findChild<QMainWindow *>(QStringLiteral("licenceWindow")) : nullptr;
}

QTextBrowser *browserOf(QWidget *licence)
{
    return licence ? licence->findChild<QTextBrowser *>(QStringLiteral("textBrowser")) : nullptr;
}

// Collects the URLs handed to the desktop for opening.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name through QDesktopServices::setUrlHandler, so it has to stay a slot called
    // "open" that takes a QUrl.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void okClosesOnPress_data();
    void okClosesOnPress();
    void closeKeys_data();
    void closeKeys();
    void secretOrder_data();
    void secretOrder();
    void licenceNotBeforeFirstPress();
    void licenceWindow();
    void licenceReuse_data();
    void licenceReuse();
    void licenceGoneWithAbout();
    void licenceLinkNotFollowed_data();
    void licenceLinkNotFollowed();
    void mainWindowOpensFreshDialogs_data();
    void mainWindowOpensFreshDialogs();
    void dialogsMakeRoomForLargeFont_data();
    void dialogsMakeRoomForLargeFont();

private:
    // Made anew in init() and deleted in cleanup(), so no queued callback passes from one test to
    // the next.
    ModalDialogs *dialogs = nullptr;
};

void TestDialogs::init()
{
    dialogs = new ModalDialogs;
}

// Fails the test for a dialog left open or never shown.
void TestDialogs::cleanup()
{
    delete dialogs;
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Carries out pending deleteLater() calls now, so that widgets of this test are gone before
    // the next one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDialogs::okClosesOnPress_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("help") << "help";
    QTest::newRow("about") << "about";
    QTest::newRow("hidden") << "hidden";
}

void TestDialogs::okClosesOnPress()
{
    QFETCH(QString, dialog);

    // The visibility flags start with the values that fail the test, so a callback that never runs
    // cannot pass for success.
    QPointer<QWidget> shown;
    bool visibleBefore = false;
    bool visibleAfterPress = true;
    QWidget *modalAfterPress = nullptr;
    QPointer<QPushButton> ok;
    // Must be queued before the dialog is created, as the constructor below blocks until something
    // closes it.
    dialogs->next([&](QWidget *modal) {
        shown = modal;
        visibleBefore = modal && modal->isVisible();
        ok = button(modal, "buttonOK");
        if (!ok)
            return;
        QTest::mousePress(ok, Qt::LeftButton);
        // No release yet: pressing alone must have closed it.
        visibleAfterPress = modal->isVisible();
        modalAfterPress = QApplication::activeModalWidget();
    });

    QDialog *created = nullptr;
    if (dialog == QLatin1String("help"))
        created = new HelpDialogClass(nullptr);
    else if (dialog == QLatin1String("about"))
        created = new AboutDialogClass(nullptr);
    else
        created = new HiddenDialogClass(nullptr);
    // Takes ownership before the checks, because a failing QVERIFY returns from the test at once.
    QScopedPointer<QDialog> owner(created);

    // The constructor returned, so the modal run is over.
    QVERIFY(ok);
    // Completes the press begun in the callback. The button is a child of the dialog and lives as
    // long as the owner above holds it.
    QTest::mouseRelease(ok, Qt::LeftButton);
    // The widget that was modal has to be the very dialog just constructed, not another one it
    // brought up.
    QCOMPARE(shown.data(), static_cast<QWidget *>(created));
    QVERIFY(visibleBefore);
    QVERIFY(!visibleAfterPress);
    QCOMPARE(modalAfterPress, nullptr);
    QVERIFY(!created->isVisible());
}

// The window's other ways out end the modal run as well.
void TestDialogs::closeKeys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("escape"); // false: the window's close button
    QTest::newRow("help escape") << "help" << true;
    QTest::newRow("help close") << "help" << false;
    QTest::newRow("about escape") << "about" << true;
    QTest::newRow("about close") << "about" << false;
}

void TestDialogs::closeKeys()
{
    QFETCH(QString, dialog);
    QFETCH(bool, escape);

    QPointer<QWidget> shown;
    dialogs->next([&](QWidget *modal) {
        shown = modal;
        // Escape goes through the dialog's key handling, close() through its close event; both
        // have to end the blocked constructor.
        if (escape)
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            modal->close();
    });
    QScopedPointer<QDialog> created(dialog == QLatin1String("help")
                                        ? static_cast<QDialog *>(new HelpDialogClass(nullptr))
                                        : new AboutDialogClass(nullptr));
    QCOMPARE(shown.data(), static_cast<QWidget *>(created.data()));
    QVERIFY(!created->isVisible());
}

// Click sequences on the screws of real About dialogs; "|" closes the About
// dialog and opens a new one. "opens" has a 1 for each click that brings up
// the hidden dialog.
void TestDialogs::secretOrder_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("opens");

    QTest::newRow("A B C D") << QStringLiteral("ABCD") << QStringLiteral("0001");
    QTest::newRow("A B B C D") << QStringLiteral("ABBCD") << QStringLiteral("00000");
    QTest::newRow("D A B C D") << QStringLiteral("DABCD") << QStringLiteral("00001");
    QTest::newRow("A B C A D") << QStringLiteral("ABCAD") << QStringLiteral("00000");
    QTest::newRow("D again") << QStringLiteral("ABCDD") << QStringLiteral("00011");
    QTest::newRow("new dialog, new attempt")
        << QStringLiteral("ABBCD|ABCD") << QStringLiteral("00000|0001");
    // Three correct clicks bring the first dialog to the point where D would open. D in the second
    // dialog opens nothing, so the step belongs to the dialog and is not shared.
    QTest::newRow("new dialog starts at zero")
        << QStringLiteral("ABC|D") << QStringLiteral("000|0");
}

// Two modal runs are nested here: the outer callback clicks the screws of the About dialog, and a
// click that opens the hidden dialog blocks until the inner callback has closed it.
void TestDialogs::secretOrder()
{
    QFETCH(QString, clicks);
    QFETCH(QString, opens);

    QString opened;
    int hiddenOpenings = 0;
    QPointer<QWidget> lastHidden;
    QStringList problems;
    // Queues the answer for a hidden dialog that may or may not appear. The about pointer is
    // captured by value since this lambda's parameter no longer exists when the inner callback
    // runs.
    const auto answerHidden = [&](QWidget *about) {
        dialogs->next([&, about](QWidget *inner) {
            ++hiddenOpenings;
            lastHidden = inner;
            if (!qobject_cast<HiddenDialogClass *>(inner))
                problems << QStringLiteral("not the hidden dialog");
            if (inner->parentWidget() != about)
                problems << QStringLiteral("not a child of the About dialog");
            pressOk(inner);
            if (inner->isVisible())
                problems << QStringLiteral("OK left the hidden dialog open");
        });
    };

    for (const QString &session : clicks.split(QLatin1Char('|'))) {
        QPointer<QWidget> about;
        dialogs->next([&](QWidget *modal) {
            about = modal;
            for (const QChar c : session) {
                // The screws are found by name, so 'A' looks for "hiddenButtonA".
                QPushButton *screw = button(modal, qPrintable(QStringLiteral("hiddenButton") + c));
                if (!screw) {
                    // The expected strings hold no question mark, so a missing screw fails the
                    // comparison and shows its place in the sequence.
                    opened += QLatin1Char('?');
                    continue;
                }
                // The inner callback raises the count during the click, so comparing before and
                // after tells whether this click opened the dialog.
                const int before = hiddenOpenings;
                answerHidden(modal);
                QTest::mouseClick(screw, Qt::LeftButton);
                // A click that opened nothing leaves its answer for no one.
                dialogs->dropPending();
                opened += hiddenOpenings > before ? QLatin1Char('1') : QLatin1Char('0');
                // The pointer clears itself when the dialog is destroyed. It has to be null right
                // after the click, with no event loop in between, so the hidden dialog must not
                // merely be scheduled for deletion.
                if (lastHidden)
                    problems << QStringLiteral("hidden dialog outlived its closing");
            }
            pressOk(modal);
        });
        QScopedPointer<AboutDialogClass> dialog(new AboutDialogClass(nullptr));
        QCOMPARE(about.data(), static_cast<QWidget *>(dialog.data()));
        opened += QLatin1Char('|');
    }
    // Each session adds a separator, including the last: "ABC|D" yields "000|0|", which becomes
    // "000|0".
    opened.chop(1);

    // Checked first because its messages say more than a mismatch of digits.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String(", "))));
    QCOMPARE(opened, opens);
}

void TestDialogs::licenceNotBeforeFirstPress()
{
    // Starts as true, so the test fails if the callback never runs.
    bool licenceSeen = true;
    dialogs->next([&](QWidget *about) {
        licenceSeen = licenceOf(about) != nullptr;
        pressOk(about);
    });
    QScopedPointer<AboutDialogClass> about(new AboutDialogClass(nullptr));
    QVERIFY(!licenceSeen);
    // Closing the About dialog must not create the licence window either.
    QVERIFY(!licenceOf(about.data()));
}

void TestDialogs::licenceWindow()
{
    QPointer<QMainWindow> licence;
    bool visible = false;
    QString title;
    QSize size;
    QString text;
    // The licence window is not modal: the click returns with it open and the callback can read it
    // straight away. Its values are copied before OK, while the About dialog is still running.
    dialogs->next([&](QWidget *about) {
        QTest::mouseClick(button(about, "buttonLicence"), Qt::LeftButton);
        licence = licenceOf(about);
        if (licence) {
            visible = licence->isVisible();
            title = licence->windowTitle();
            size = licence->size();
            if (QTextBrowser *browser = browserOf(licence))
                text = browser->toPlainText();
        }
        pressOk(about);
    });
    QScopedPointer<AboutDialogClass> about(new AboutDialogClass(nullptr));

    QVERIFY(licence);
    QCOMPARE(licence->parentWidget(), about.data());
    // It has a parent, which ties its lifetime to the About dialog, and is still a window of its
    // own.
    QVERIFY(licence->isWindow());
    QVERIFY(visible);
    QCOMPARE(title, QStringLiteral("Klimora Licence"));
    QCOMPARE(size, QSize(800, 600));
    QVERIFY(!licence->windowIcon().isNull());
    // On failure only the first 80 characters are printed, not the whole licence.
    QVERIFY2(text.startsWith(QLatin1String("Klimora-Vuvir Parameter Tool LICENSE")),
             qPrintable(text.left(80)));
    QVERIFY(text.contains(QLatin1String("END OF TERMS AND CONDITIONS")));
}

// A second "Lizenz" reuses the window: it shows it again when hidden,
// restores it when minimised, and never reloads the text.
void TestDialogs::licenceReuse_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("visible") << "visible";
    QTest::newRow("minimised") << "minimised";
    QTest::newRow("closed") << "closed";
    QTest::newRow("minimised then closed") << "minimised then closed";
}

void TestDialogs::licenceReuse()
{
    QFETCH(QString, before);

    // Collects the state before and after the second click. With scroll at 0 and scrollAfter at
    // -1, an early return from the callback cannot look like a pass.
    struct
    {
        QMainWindow *first = nullptr;
        QList<QMainWindow *> afterSecond;
        bool minimisedBetween = false;
        bool hiddenBetween = false;
        bool visible = false;
        bool minimised = true;
        QRect geometryBetween;
        QRect geometry;
        int scroll = 0;
        int scrollAfter = -1;
        QString html;
        QString htmlAfter;
    } seen;

    dialogs->next([&](QWidget *about) {
        QPushButton *lizenz = button(about, "buttonLicence");
        QTest::mouseClick(lizenz, Qt::LeftButton);
        seen.first = licenceOf(about);
        QTextBrowser *browser = browserOf(seen.first);
        // Waits until the window is really on screen, so that its layout and scroll range are
        // settled before the text is scrolled.
        if (!browser || !QTest::qWaitForWindowExposed(seen.first)) {
            pressOk(about);
            return;
        }
        browser->verticalScrollBar()->setValue(300);
        // Read back because a scroll bar limits the value to its range; the later comparison uses
        // what was really set.
        seen.scroll = browser->verticalScrollBar()->value();
        seen.html = browser->toHtml();

        // The two conditions combine: "minimised then closed" meets both and runs them in that
        // order, while "visible" meets neither.
        if (before.startsWith(QLatin1String("minimised")))
            seen.first->showMinimized();
        if (before.endsWith(QLatin1String("closed")))
            seen.first->close();
        seen.minimisedBetween = seen.first->isMinimized();
        seen.hiddenBetween = seen.first->isHidden();
        seen.geometryBetween = seen.first->geometry();

        QTest::mouseClick(lizenz, Qt::LeftButton);
        // Lists all main windows below the dialog, so a second licence window would show up beside
        // the first.
        seen.afterSecond = about->findChildren<QMainWindow *>();
        seen.visible = seen.first->isVisible();
        seen.minimised = seen.first->isMinimized();
        seen.geometry = seen.first->geometry();
        seen.scrollAfter = browser->verticalScrollBar()->value();
        seen.htmlAfter = browser->toHtml();
        pressOk(about);
    });
    QScopedPointer<AboutDialogClass> about(new AboutDialogClass(nullptr));

    QVERIFY(seen.first);
    QVERIFY2(seen.scroll > 0, "the licence text should be long enough to scroll");
    // Makes sure the preparation worked; otherwise a window that was never minimised or closed
    // would seem to be restored.
    QCOMPARE(seen.minimisedBetween, before.startsWith(QLatin1String("minimised")));
    QCOMPARE(seen.hiddenBetween, before.endsWith(QLatin1String("closed")));

    QCOMPARE(seen.afterSecond, QList<QMainWindow *>{seen.first});
    QVERIFY(seen.visible);
    // A window that is shown again keeps its state; only a visible minimised one is restored.
    QCOMPARE(seen.minimised, before == QLatin1String("minimised then closed"));
    // Only the untouched window is held to its exact geometry; in the other rows its state was
    // changed in between.
    if (before == QLatin1String("visible"))
        QCOMPARE(seen.geometry, seen.geometryBetween);
    // Loading the text again would put the view back to the top, so the kept position shows it was
    // left alone even where the HTML is equal.
    QCOMPARE(seen.scrollAfter, seen.scroll);
    QCOMPARE(seen.htmlAfter, seen.html);
}

void TestDialogs::licenceGoneWithAbout()
{
    QPointer<QMainWindow> licence;
    bool openWhileAbout = false;
    dialogs->next([&](QWidget *about) {
        QTest::mouseClick(button(about, "buttonLicence"), Qt::LeftButton);
        licence = licenceOf(about);
        openWhileAbout = licence && licence->isVisible();
        pressOk(about);
    });
    // A plain pointer, since deleteLater() below does the deleting and a scoped pointer would
    // delete the dialog a second time.
    auto *about = new AboutDialogClass(nullptr);
    QVERIFY(openWhileAbout);
    QVERIFY(licence);

    // As the main window does it: the About dialog goes once the loop runs.
    about->deleteLater();
    // Runs the event loop until the deferred deletion has happened. The licence window goes with
    // the dialog because it is its child.
    QTRY_VERIFY(licence.isNull());
}

// Activating the one link of the licence text, by mouse or by keyboard through
// the window system, reaches the browser (so the window takes input while the
// About dialog is modal) but neither navigates nor opens anything.
void TestDialogs::licenceLinkNotFollowed_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("mouse") << true;
    QTest::newRow("keyboard") << false;
}

void TestDialogs::licenceLinkNotFollowed()
{
    QFETCH(bool, byMouse);

    UrlCatcher catcher;
    // Anything passed to QDesktopServices::openUrl with these schemes now ends in the catcher, so
    // a link that was followed is recorded and starts no real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");

    QList<QUrl> clicked;
    QString htmlBefore;
    QString htmlAfter;
    QUrl source;
    QString problem;
    dialogs->next([&](QWidget *about) {
        QTest::mouseClick(button(about, "buttonLicence"), Qt::LeftButton);
        QMainWindow *licence = licenceOf(about);
        QTextBrowser *browser = browserOf(licence);
        if (!browser || !QTest::qWaitForWindowExposed(licence)) {
            problem = QStringLiteral("no licence window");
            pressOk(about);
            return;
        }
        // Shows that the input arrived; without it, a click that missed the link would pass as a
        // link not followed. The lambda refers to a local declared before the dialog's owner, so
        // the browser is destroyed first.
        connect(browser, &QTextBrowser::anchorClicked, this,
                [&](const QUrl &url) { clicked << url; });
        htmlBefore = browser->toHtml();
        // Input goes to the window, not to the widget, because only that path is subject to the
        // blocking by a modal dialog. Events sent to the browser itself would arrive even if the
        // window were blocked.
        QWindow *window = licence->windowHandle();

        if (byMouse) {
            // Find the link in the document and click the middle of its first character.
            QTextCursor cursor;
            // Goes through blocks and their fragments until the first anchor. The break leaves
            // only the inner loop; the outer one ends because the cursor is no longer null.
            for (QTextBlock block = browser->document()->begin();
                 block.isValid() && cursor.isNull(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isAnchor()) {
                        cursor = QTextCursor(browser->document());
                        cursor.setPosition(it.fragment().position());
                        break;
                    }
                }
            }
            if (cursor.isNull()) {
                problem = QStringLiteral("no link in the licence text");
            } else {
                // The caret is a thin bar at the left edge of the character, so 4 pixels to the
                // right lies within it. The rectangle is in viewport coordinates and has to be
                // mapped to the window that gets the click.
                const QRect caret = browser->cursorRect(cursor);
                const QPoint inLink = caret.center() + QPoint(4, 0);
                const QPoint inWindow = browser->viewport()->mapTo(licence, inLink);
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
            }
        } else {
            // With the focus in the browser, Tab moves to the first link and Return activates it.
            browser->setFocus();
            QTest::keyClick(window, Qt::Key_Tab);
            QTest::keyClick(window, Qt::Key_Return);
        }
        htmlAfter = browser->toHtml();
        source = browser->source();
        pressOk(about);
    });
    QScopedPointer<AboutDialogClass> about(new AboutDialogClass(nullptr));

    // Removed before the checks, since a failing one returns early and would leave the handlers
    // registered for a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Exactly one activation is expected, so a missed or doubled one fails as well.
    QCOMPARE(clicked, QList<QUrl>{QUrl(QStringLiteral("https://www.veltrix.example/"))});
    QCOMPARE(htmlAfter, htmlBefore);
    // The text was set without a source address, so navigating would give the browser one.
    QVERIFY(source.isEmpty());
    QVERIFY(catcher.urls.isEmpty());
}

void TestDialogs::mainWindowOpensFreshDialogs_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("className");
    QTest::newRow("help") << "actionHelp"
                          << "HelpDialogClass";
    QTest::newRow("about") << "actionAbout"
                           << "AboutDialogClass";
}

void TestDialogs::mainWindowOpensFreshDialogs()
{
    QFETCH(QString, action);
    QFETCH(QString, className);

    MainWindow window;
    QAction *command = window.findChild<QAction *>(action);
    QVERIFY(command);

    // The second round starts only after the first dialog is gone, which shows that the action
    // builds a new one each time.
    for (int opening = 1; opening <= 2; ++opening) {
        QPointer<QWidget> shown;
        dialogs->next([&](QWidget *modal) {
            shown = modal;
            pressOk(modal);
        });
        // Blocks until the callback has pressed OK, just as a direct construction does.
        command->trigger();

        // The dialog is closed but still alive here, as its deletion waits for the event loop;
        // that is why its class and parent can still be read.
        QVERIFY(shown);
        QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), className);
        QCOMPARE(shown->parentWidget(), &window);
        QVERIFY(!shown->isVisible());
        // Scheduled for deletion, gone once the event loop runs.
        QTRY_VERIFY(shown.isNull());
    }
}

void TestDialogs::dialogsMakeRoomForLargeFont_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("given");
    QTest::newRow("help") << "help" << QSize(600, 600);
    QTest::newRow("about") << "about" << QSize(480, 480);
    QTest::newRow("hidden") << "hidden" << QSize(360, 192);
}

void TestDialogs::dialogsMakeRoomForLargeFont()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, given);

    // A 9-point font at 192 dpi: more than any of the forms has room for.
    const QFont before = QApplication::font();
    // 9 points are 9/72 inch, which at 192 dpi makes 24 pixels. A pixel size keeps the test
    // independent of the screen's resolution.
    QFont large(QStringLiteral("Sans Serif"));
    large.setPixelSize(24);
    // Has to be set before the dialog exists, because the size is settled during construction and
    // the callback already measures it.
    QApplication::setFont(large);

    QSize shown;
    QStringList cut;
    dialogs->next([&](QWidget *modal) {
        shown = modal->size();
        for (QLabel *label : modal->findChildren<QLabel *>()) {
            const QSize needed = label->sizeHint();
            // A label is cut when it needs more than it has in either direction: a hint of 120
            // pixels in a width of 100 is reported. Labels without text are left out.
            if (!label->text().isEmpty() &&
                (needed.width() > label->width() || needed.height() > label->height()))
                cut << label->objectName();
        }
        pressOk(modal);
    });
    QScopedPointer<QDialog> created(
        dialog == QLatin1String("help")    ? static_cast<QDialog *>(new HelpDialogClass(nullptr))
        : dialog == QLatin1String("about") ? static_cast<QDialog *>(new AboutDialogClass(nullptr))
                                           : new HiddenDialogClass(nullptr));
    // Restored before the checks, so that a failure does not leave the large font to the tests
    // that follow.
    QApplication::setFont(before);

    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    // Growth in one direction is enough; at the given size in both, the dialog would have ignored
    // the font.
    QVERIFY2(shown.width() > given.width() || shown.height() > given.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog, and the enlarged
    // size has to be the fixed one.
    QCOMPARE(created->minimumSize(), shown);
    QCOMPARE(created->maximumSize(), shown);
}

KLIMORA_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
