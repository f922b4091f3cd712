#include "app/latin1validator.h"

#include "params/formlimits.h"
#include "params/parameterset.h"

#include <QLineEdit>

Latin1Validator::Latin1Validator(int length, QObject *parent)
    : QValidator(parent), fieldLength(length)
{
}

QValidator::State Latin1Validator::validate(QString &input, int &pos) const
{
    bool cut = false;
    bool replaced = false;
    const QString shown = asTypedLatin1Field(input, fieldLength, &cut, &replaced);
    if (shown != input) {
        // A character outside the basic plane takes two positions before and one after.
        pos = asTypedLatin1Field(input.left(pos), fieldLength).size();
        input = shown;
    }
    if (cut || replaced)
        emit inputAltered(cut, replaced);
    return Acceptable;
}

void Latin1Validator::setStoredText(QLineEdit *edit, const QString &text)
{
    const QValidator *validator = edit->validator();
    const auto *latin1 = qobject_cast<const Latin1Validator *>(validator);
    edit->setValidator(nullptr);
    edit->setText(latin1 ? text.left(latin1->length()) : text);
    edit->setValidator(validator);
}

void Latin1Validator::watch(QLineEdit *edit, const QString &label,
                            const std::function<void(const QString &)> &note)
{
    auto *validator = new Latin1Validator(edit->maxLength(), edit);
    // The validator cuts after converting; the field's own limit would cut
    // a pasted text by its UTF-16 units first.
    edit->setMaxLength(32767);
    edit->setValidator(validator);
    connect(validator, &Latin1Validator::inputAltered, edit,
            [label, validator, note](bool cut, bool replaced) {
                note(label + QStringLiteral(": ") +
                     textFieldNote(validator->length(), cut, replaced));
            });
}
