#ifndef KLIMORA_QUESTIONS_H
#define KLIMORA_QUESTIONS_H

#include "app/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include <functional>

// While it lives, the program's message boxes and questions are not shown
// but answered here, in the order the test gives the answers, as a user
// would press the buttons. A box that finds no answer is taken as closed
// with Escape and fails the test, as does an answer no box took; both are
// checked when the object goes, so a test function or its cleanup() fails.
class Questions
{
public:
    Questions()
    {
        setMessageHook(
            [this](const MessageRequest &request, QMessageBox &box) { return take(request, box); });
    }
    ~Questions()
    {
        setMessageHook({});
        QVERIFY2(unanswered.isEmpty(), qPrintable(QStringLiteral("no answer for ") +
                                                  unanswered.join(QStringLiteral(", "))));
        // After a failure the rest of the steps never ran.
        if (!QTest::currentTestFailed())
            QVERIFY2(answers.isEmpty(),
                     qPrintable(QStringLiteral("%1 answer(s) left over, first \u201e%2\u201c")
                                    .arg(answers.size())
                                    .arg(answers.isEmpty() ? QString() : answers.first().button)));
    }
    Questions(const Questions &) = delete;
    Questions &operator=(const Questions &) = delete;

    // The next box is answered with the button that reads `button`, its
    // mnemonic aside.
    void answer(const QString &button) { answers.append({button, {}}); }

    // The next box is really shown, as the program would show it, and handed
    // to `user` once it is on the screen; the program gets the button `user`
    // pressed, Escape's when it pressed none.
    void answerOnScreen(std::function<void(QMessageBox *)> user)
    {
        answers.append({QString(), std::move(user)});
    }

    // Every box so far, in order, as it was built.
    const QVector<MessageRequest> &asked() const { return boxes; }
    MessageRequest last() const { return boxes.isEmpty() ? MessageRequest() : boxes.last(); }
    bool allAnswered() const { return answers.isEmpty(); }

private:
    struct Answer
    {
        QString button;
        std::function<void(QMessageBox *)> user;
    };

    QAbstractButton *take(const MessageRequest &request, QMessageBox &box)
    {
        boxes.append(request);
        const QString shown =
            QStringLiteral("\u201e%1\u201c (%2)").arg(request.title, request.text);
        if (answers.isEmpty()) {
            unanswered.append(shown);
            return nullptr;
        }
        const Answer next = answers.takeFirst();
        if (next.user) {
            box.show();
            if (!QTest::qWaitForWindowExposed(&box))
                unanswered.append(shown + QStringLiteral(", never on the screen"));
            else
                next.user(&box);
            if (box.isVisible())
                box.close();
            return box.clickedButton();
        }
        for (QAbstractButton *button : box.buttons()) {
            if (button->text().remove(QLatin1Char('&')) == next.button)
                return button;
        }
        unanswered.append(shown +
                          QStringLiteral(" with no button \u201e%1\u201c").arg(next.button));
        return nullptr;
    }

    QList<Answer> answers;
    QVector<MessageRequest> boxes;
    QStringList unanswered;
};

#endif
