#include "app/latin1validator.h"

#include "params/parameterset.h"

QValidator::State Latin1Validator::validate(QString &input, int &pos) const
{
    const QString shown = asLatin1Field(input);
    if (shown != input) {
        // A character outside the basic plane takes two positions before and one after.
        pos = asLatin1Field(input.left(pos)).size();
        input = shown;
    }
    return Acceptable;
}
