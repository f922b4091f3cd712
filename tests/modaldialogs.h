#ifndef KLIMORA_MODALDIALOGS_H
#define KLIMORA_MODALDIALOGS_H

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <list>

// For the windows that run their own modal loop where the program cannot
// hand over: the toolkit's file, print and preview dialogs (with the boxes
// they ask themselves), and the dialogs that run modally inside their
// constructors. Each step takes the next such window to come up, once it is
// on the screen, in the order given. Steps run from the event loop, so a
// step may open the next window in turn and its step answers it. A window
// no step takes, or one left open after its step, is closed after
// `patience` and fails the test, which then cannot hang; so does a step no
// window took. Both are checked when the object goes.
class ModalDialogs : public QObject
{
public:
    explicit ModalDialogs(int patience = 10000) : patience(patience)
    {
        connect(&poll, &QTimer::timeout, this, &ModalDialogs::look);
        poll.start(10);
    }
    ~ModalDialogs() override
    {
        poll.stop();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
        // After a failure the rest of the steps never ran.
        if (!QTest::currentTestFailed())
            QVERIFY2(steps.isEmpty(),
                     qPrintable(QStringLiteral("no %1 came up")
                                    .arg(steps.isEmpty() ? QString() : steps.first().kind)));
    }

    // The next window, which must be a T.
    template <class T = QWidget, class Step> void next(Step step)
    {
        add<T>(std::move(step), false);
    }
    // The same, run again while the window stays open: a file dialog still
    // reading its folder may refuse the first accept().
    template <class T = QWidget, class Step> void nextUntilGone(Step step)
    {
        add<T>(std::move(step), true);
    }

    int pending() const { return steps.size(); }
    // Withdraws the steps given for windows that did not come.
    void dropPending() { steps.clear(); }

private:
    struct Step
    {
        QString kind;
        std::function<bool(QWidget *)> fits;
        std::function<void(QWidget *)> run;
        bool again = false;
    };
    struct Taken
    {
        QPointer<QWidget> window;
        Step step;
        bool busy = false;
    };

    template <class T, class Run> void add(Run run, bool again)
    {
        steps.append({QString::fromLatin1(T::staticMetaObject.className()),
                      [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                      [run](QWidget *w) { run(qobject_cast<T *>(w)); }, again});
    }

    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle() ||
            !modal->windowHandle()->isExposed()) {
            waited.invalidate();
            return;
        }
        Taken *known = nullptr;
        for (Taken &t : taken) {
            if (t.window == modal)
                known = &t;
        }
        if (known && known->busy) {
            waited.invalidate();
            return;
        }
        if (known && known->step.again) {
            start(known);
            return;
        }
        // A window its step left open on purpose may be the next step's.
        if (!steps.isEmpty() && steps.first().fits(modal)) {
            if (!known) {
                taken.push_back({modal, {}, false});
                known = &taken.back();
            }
            known->step = steps.takeFirst();
            start(known);
            return;
        }
        if (!waited.isValid() || waitedFor != modal) {
            waited.start();
            waitedFor = modal;
        } else if (waited.elapsed() > patience) {
            QString what = QString::fromLatin1(modal->metaObject()->className()) +
                           QStringLiteral(" \u201e") + modal->windowTitle() +
                           QStringLiteral("\u201c");
            if (known)
                what += QStringLiteral(" left open");
            else if (!steps.isEmpty())
                what += QStringLiteral(" where a %1 was expected").arg(steps.first().kind);
            problems.append(what);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            waited.invalidate();
        }
    }

    // Not from inside this poll: a step that opens the next window must let
    // the poll see it.
    void start(Taken *t)
    {
        t->busy = true;
        QTimer::singleShot(0, this, [t, run = t->step.run] {
            if (t->window)
                run(t->window);
            t->busy = false;
        });
    }

    QTimer poll;
    QElapsedTimer waited;
    QPointer<QWidget> waitedFor;
    const int patience;
    QList<Step> steps;
    std::list<Taken> taken; // never shrinks, so a running step keeps its entry
    QStringList problems;
};

// Presses the button that reads `text`, its mnemonic aside; false when
// `window` has none.
inline bool pressButton(QWidget *window, const QString &text)
{
    if (!window)
        return false;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            button->click();
            return true;
        }
    }
    return false;
}

#endif
