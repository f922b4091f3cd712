#ifndef KLIMORA_LATIN1VALIDATOR_H
#define KLIMORA_LATIN1VALIDATOR_H

#include <QValidator>

// Shows a text field's content as the record will carry it: every character
// outside Latin-1 turns into '?' as it is typed or pasted, the cursor staying
// where it was in the text.
class Latin1Validator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};

#endif
