#ifndef KLIMORA_MESSAGEBOX_H
#define KLIMORA_MESSAGEBOX_H

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QAbstractButton;
class QWidget;

// One button of a box: German text (a mnemonic allowed) and its role, or one
// of the toolkit's own buttons, which bring their translated text and, on
// some desktops, an icon.
struct MessageButton
{
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::NoRole;
    QMessageBox::StandardButton standard = QMessageBox::NoButton;
};

inline MessageButton standardButton(QMessageBox::StandardButton button)
{
    return {QString(), QMessageBox::NoRole, button};
}

// Every message box and question of the program goes through here. Shows
// the box modally with `details` as the smaller text below `text`; the index
// of the button chosen, `escapeIndex` when the box was closed otherwise.
int showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                const QVector<MessageButton> &buttons, int defaultIndex, int escapeIndex,
                const QString &details = QString());

// One button of a question and the answer it stands for.
template <typename Answer> struct AnswerButton
{
    Answer answer;
    MessageButton button;
};

// showMessage for a question whose buttons each stand for an answer: the
// answer of the button chosen, `escape`'s when the box was closed otherwise.
// `preferred` and `escape` name the default and Escape buttons by answer.
template <typename Answer>
Answer askQuestion(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                   const QString &text, const QVector<AnswerButton<Answer>> &choices,
                   Answer preferred, Answer escape, const QString &details = QString())
{
    QVector<MessageButton> buttons;
    int defaultIndex = -1;
    int escapeIndex = -1;
    for (const AnswerButton<Answer> &choice : choices) {
        if (choice.answer == preferred && defaultIndex < 0)
            defaultIndex = buttons.size();
        if (choice.answer == escape && escapeIndex < 0)
            escapeIndex = buttons.size();
        buttons.append(choice.button);
    }
    const int chosen =
        showMessage(parent, icon, title, text, buttons, defaultIndex, escapeIndex, details);
    return chosen >= 0 && chosen < choices.size() ? choices.at(chosen).answer : escape;
}

// A question answered "Ja" or "Nein", "Nein" the default and the Escape
// answer: true for "Ja".
inline bool askYes(QWidget *parent, const QString &title, const QString &text)
{
    enum class Answer
    {
        Yes,
        No
    };
    return askQuestion<Answer>(parent, QMessageBox::Question, title, text,
                               {{Answer::Yes, standardButton(QMessageBox::Yes)},
                                {Answer::No, standardButton(QMessageBox::No)}},
                               Answer::No, Answer::No) == Answer::Yes;
}

// `path` as a box's text shows it: native separators, its middle given way
// to "…" past 80 characters; then the whole path goes first into `details`.
QString pathInBox(const QString &path, QString *details);

// What a box holds, read back from the box as built.
struct MessageRequest
{
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString details;
    QStringList buttons; // as shown, mnemonics included, in the caller's order
    int defaultIndex = -1;
    int escapeIndex = -1;
};

// Test seam: while set, each box is built but not shown; the hook gets what
// it holds and the box itself and returns the button to take (null: the
// Escape button). Empty turns it off.
using MessageHook = std::function<QAbstractButton *(const MessageRequest &, QMessageBox &)>;
void setMessageHook(MessageHook hook);

#endif
