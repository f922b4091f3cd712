/*
 * Builds a modal box from a list of buttons and turns the button taken back into its index in that
 * list. A hook held in a function-local static can answer in place of the user; the box is then
 * built in full but not run. Paths are shortened for box text by a separate helper.
 */
#include "app/messagebox.h"

#include "params/currentfile.h"

#include <QDir>
#include <QPushButton>

namespace {

MessageHook &hook()
{
    static MessageHook installed;
    return installed;
}

} // namespace

QString pathInBox(const QString &path, QString *details)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString shortened = shortenedPath(shown);
    // Details already there move below the path, on a new line; a path that needs no shortening
    // leaves them untouched.
    if (shortened != shown)
        *details = details->isEmpty() ? shown : shown + QLatin1Char('\n') + *details;
    return shortened;
}

void setMessageHook(MessageHook installed)
{
    hook() = std::move(installed);
}

int showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                const QVector<MessageButton> &buttons, int defaultIndex, int escapeIndex,
                const QString &details)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    if (!details.isEmpty())
        box.setInformativeText(details);
    QVector<QAbstractButton *> added;
    for (const MessageButton &button : buttons) {
        added.append(button.standard != QMessageBox::NoButton
                         ? box.addButton(button.standard)
                         : box.addButton(button.text, button.role));
    }
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.at(defaultIndex)));
    if (escapeIndex >= 0 && escapeIndex < added.size())
        box.setEscapeButton(added.at(escapeIndex));

    QAbstractButton *chosen = nullptr;
    if (hook()) {
        MessageRequest request;
        request.parent = box.parentWidget();
        request.icon = box.icon();
        request.title = box.windowTitle();
        request.text = box.text();
        request.details = box.informativeText();
        for (const QAbstractButton *button : added)
            request.buttons.append(button->text());
        // indexOf gives -1 where the box has no such button.
        request.defaultIndex = added.indexOf(box.defaultButton());
        request.escapeIndex = added.indexOf(box.escapeButton());
        chosen = hook()(request, box);
    } else {
        box.exec();
        chosen = box.clickedButton();
    }
    const int index = added.indexOf(chosen);
    // A null button is not in the list, so escapeIndex comes back as passed, even when out of
    // range: with two buttons and escapeIndex -1 the result is -1.
    return index >= 0 ? index : escapeIndex;
}
