// Reading and writing numbers on arbitrary text. The first byte picks the decimal separator, the
// rest is the text (UTF-8). Checks:
//  - valueOf accepts exactly the texts of the documented grammar (a regular expression here) whose
//    value is in range, and reads the same value as the C library's correctly rounded strtold;
//  - the text of every value shows the digits of an independent 18-then-15 rounding, reads back to
//    a value within that rounding, and writing it again gives the same text;
//  - the entry keys on the same text either work or fail with the conversion message.

#include "calc/calc_engine.h"
#include "fuzz_check.h"
#include "platform/error.h"

#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool sameValue(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

// The reference reading: grammar by regular expression, value by strtold in the C locale.
bool referenceValue(const QString &text, QChar separator, long double *value)
{
    // anchoredPattern, since "$" would also match before a final line feed.
    const auto grammarFor = [](QChar separator) {
        const QString sep = QRegularExpression::escape(QString(separator));
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QStringLiteral(" *([+-]?(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]*)(?:[eE][+-]?[0-9]+)?) *").arg(sep)));
    };
    static const QRegularExpression comma = grammarFor(u',');
    static const QRegularExpression point = grammarFor(u'.');
    const QRegularExpressionMatch match = (separator == u',' ? comma : point).match(text);
    if (!match.hasMatch())
        return false;
    QString number = match.captured(1);
    number.replace(separator, u'.');
    if (number == u"." || number == u"+." || number == u"-.")
        number.insert(number.size() - 1, u'0'); // strtold wants a digit somewhere
    else if (number.contains(QStringLiteral(".e")) || number.contains(QStringLiteral(".E")))
        number.replace(QRegularExpression(QStringLiteral("\\.([eE])")), QStringLiteral(".0\\1"));
    const std::string ascii = number.toStdString();
    *value = strtold_l(ascii.c_str(), nullptr, cLocale());
    return std::isfinite(*value);
}

// The significant digits the text of a positive normal number should show, worked out from a much
// longer printf expansion: 18 digits ties to even, then 15 with a 16th digit of 5 or more rounding
// up, trailing zeros dropped.
std::string expectedDigits(long double magnitude)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.80Le", magnitude);
    std::string all;
    for (const char *p = buffer; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            all += *p;
    }
    const auto roundUp = [](std::string digits) {
        int k = int(digits.size()) - 1;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k < 0)
            return "1" + digits.substr(0, digits.size() - 1);
        ++digits[k];
        return digits;
    };
    std::string d18 = all.substr(0, 18);
    const std::string rest = all.substr(18);
    const bool restBeyondFive = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (restBeyondFive || (d18[17] - '0') % 2 == 1)))
        d18 = roundUp(d18);
    std::string d15 = d18.substr(0, 15);
    if (d18[15] >= '5')
        d15 = roundUp(d15);
    while (d15.size() > 1 && d15.back() == '0')
        d15.pop_back();
    return d15;
}

// The significant digits of a number's text, without sign, separator, exponent and outer zeros.
std::string shownDigits(const QString &text)
{
    std::string digits;
    for (const QChar c : text) {
        if (c == u'E')
            break;
        if (c >= u'0' && c <= u'9')
            digits += char(c.unicode());
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Run under the environment's locale, as the program does, so that a conversion depending on
    // the C library's decimal point would show up.
    std::setlocale(LC_ALL, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QChar separator = (data[0] & 1) ? QChar(u'.') : QChar(u',');
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const calc::Calculator calc(separator);
    const QString notANumber = QStringLiteral("'%1' is not a valid floating point value").arg(text);

    long double reference = 0;
    const bool valid = referenceValue(text, separator, &reference);
    long double x = 0;
    try {
        x = calc.valueOf(text);
    } catch (const platform::Error &e) {
        FUZZ_CHECK(!valid);
        FUZZ_CHECK(e.message() == notANumber);
        try {
            calc.signKey(text);
            FUZZ_CHECK(false);
        } catch (const platform::Error &e2) {
            FUZZ_CHECK(e2.message() == notANumber);
        }
        return 0;
    }
    FUZZ_CHECK(valid);
    FUZZ_CHECK(std::isfinite(x));
    // Both are correctly rounded, so they agree bit for bit, the sign of zero included.
    FUZZ_CHECK(sameValue(x, reference));

    const QString shown = calc.textOf(x);
    FUZZ_CHECK(!shown.isEmpty() && shown.size() <= 23);
    FUZZ_CHECK(shown != u"-0");
    FUZZ_CHECK(shown.startsWith(u'-') == (x < 0 && std::fabs(x) >= LDBL_MIN));
    const long double back = calc.valueOf(shown); // the text of a number always reads
    if (std::fabs(x) >= LDBL_MIN)
        FUZZ_CHECK(shownDigits(shown) == expectedDigits(std::fabs(x)));
    if (std::fabs(x) >= LDBL_MIN * 16) {
        FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * 5.006e-15L);
        FUZZ_CHECK(calc.textOf(back) == shown);
    } else {
        FUZZ_CHECK(std::fabs(back) < LDBL_MIN * 32);
    }
    FUZZ_CHECK(calc.signKey(text) == calc.textOf(-x));

    try {
        const qint64 count = calc::Calculator::countOf(x);
        FUZZ_CHECK(std::fabs(static_cast<long double>(count) - x * 10000) <= 0.5L);
        calc.valueOf(calc.registerText(count));
    } catch (const platform::Error &e) {
        FUZZ_CHECK(e.message() == u"Invalid floating point operation");
        FUZZ_CHECK(std::fabs(x) * 10000 >= 9223372036854775807.0L);
    }

    const QString decimal = calc.decimalKey(text);
    if (text.size() >= calc::Calculator::maxEntryLength)
        FUZZ_CHECK(decimal == text);
    else if (x == 0)
        FUZZ_CHECK(decimal == QStringLiteral("0") + separator);
    else
        FUZZ_CHECK(decimal == text + separator);
    return 0;
}
