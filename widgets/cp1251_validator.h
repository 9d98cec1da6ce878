#pragma once

#include <QValidator>

namespace widgets {

// Keeps an edit box's text within code page 1251: other characters become '?'.
class Cp1251Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

} // namespace widgets
