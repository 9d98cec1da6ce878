/*
 * Rewrites an edit box's input in place to its code page 1251 form, so the validator never rejects
 * anything.
 */
#include "widgets/cp1251_validator.h"

#include "text/code_page_1251.h"

namespace widgets {

using text::restrictTo1251;

QValidator::State Cp1251Validator::validate(QString &input, int &) const
{
    input = restrictTo1251(input);
    return Acceptable;
}

} // namespace widgets
