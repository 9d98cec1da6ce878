#include "widgets/cp1251_validator.h"

#include "platform/line_file.h"

namespace widgets {

using platform::restrictTo1251;

QValidator::State Cp1251Validator::validate(QString &input, int &) const
{
    input = restrictTo1251(input);
    return Acceptable;
}

} // namespace widgets
