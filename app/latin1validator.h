#ifndef KLIMORA_LATIN1VALIDATOR_H
#define KLIMORA_LATIN1VALIDATOR_H

#include <QValidator>

#include <functional>

class QLineEdit;

// Shows a text field's content as the record will carry it: every typed or
// pasted character outside Latin-1 and every control character turns into
// one '?', and the text ends after `length` characters of the record, the
// cursor staying where it was in the text. The field's own maximum length
// counts UTF-16 units before this runs, so it must not be lower than what a
// paste can bring.
class Latin1Validator : public QValidator
{
    Q_OBJECT

public:
    Latin1Validator(int length, QObject *parent);

    State validate(QString &input, int &pos) const override;
    int length() const { return fieldLength; }

    // A text read from a record, shown with its bytes as they are (only cut
    // to the field's length).
    static void setStoredText(QLineEdit *edit, const QString &text);
    // Holds `edit` to its record field's length (its maximum length now) and
    // tells `note` what it changed of the input, naming the field `label`.
    static void watch(QLineEdit *edit, const QString &label,
                      const std::function<void(const QString &)> &note);

signals:
    // Input was cut at the length or had characters turned into '?'.
    void inputAltered(bool cut, bool replaced) const;

private:
    int fieldLength;
};

#endif
