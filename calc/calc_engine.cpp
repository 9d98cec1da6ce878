#include "calc/calc_engine.h"

#include "platform/error.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace calc {

namespace {

constexpr long double scale = 10000.0L;
// The int64 range as extended values; both bounds are exact powers of two.
constexpr long double countLimit = 9223372036854775808.0L;

QString invalidOperationMessage() { return QStringLiteral("Invalid floating point operation"); }

[[noreturn]] void throwNotANumber(const QString &text)
{
    throw platform::Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Overflow and invalid operations of "=" arithmetic end up as a non-finite result: the operands
// are always finite and divisors are tested for zero before dividing.
long double checked(long double result)
{
    if (!std::isfinite(result))
        throw platform::Error(QStringLiteral("Floating point overflow"));
    return result;
}

// Nearest integer, ties to even, or the invalid-operation error outside int64. The range is
// tested before the cast because an out-of-range float-to-integer cast is undefined.
qint64 toCount(long double product)
{
    if (!std::isfinite(product))
        throw platform::Error(invalidOperationMessage());
    const long double rounded = std::nearbyint(product);
    if (!(rounded >= -countLimit && rounded < countLimit))
        throw platform::Error(invalidOperationMessage());
    return static_cast<qint64>(rounded);
}

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

} // namespace

bool operator==(const Registers &a, const Registers &b)
{
    return a.kalk_div == b.kalk_div && a.kalk_mul == b.kalk_mul && a.kalk_plus == b.kalk_plus
           && a.kalk_minus == b.kalk_minus && a.kalk_memory == b.kalk_memory && a.pending == b.pending;
}

Calculator::Calculator(QChar decimalSeparator) : m_separator(decimalSeparator) {}

long double Calculator::valueOf(const QString &text) const
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;

    qsizetype i = begin;
    bool negative = false;
    if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }

    // The mantissa as significant digits (no leading zeros) times 10^exponent.
    std::string digits;
    qint64 exponent = 0;
    bool sawDigit = false;
    bool sawSeparator = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == m_separator && !sawSeparator) {
            sawSeparator = true;
        } else if (isAsciiDigit(c)) {
            sawDigit = true;
            if (sawSeparator)
                --exponent;
            if (!digits.empty() || c != u'0')
                digits.push_back(char(c.unicode()));
        } else {
            break;
        }
    }
    if (!sawDigit && !sawSeparator)
        throwNotANumber(text);

    if (i < end && (text.at(i) == u'E' || text.at(i) == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
            negativeExponent = text.at(i) == u'-';
            ++i;
        }
        // Saturated: far beyond any exponent that can still give a finite non-zero value.
        constexpr qint64 saturation = Q_INT64_C(1000000000000000);
        qint64 written = 0;
        const qsizetype firstExponentDigit = i;
        for (; i < end && isAsciiDigit(text.at(i)); ++i)
            written = qMin(saturation, written * 10 + (text.at(i).unicode() - u'0'));
        if (i == firstExponentDigit)
            throwNotANumber(text);
        exponent += negativeExponent ? -written : written;
    }
    if (i != end)
        throwNotANumber(text);

    if (digits.empty())
        return negative ? -0.0L : 0.0L;
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }

    // The value lies in [10^(order-1), 10^order). Decide the extremes here so that the string
    // handed to strtold never carries an absurd exponent.
    const qint64 order = exponent + qint64(digits.size());
    if (order > 4933)
        throwNotANumber(text);
    if (order < -4960)
        return negative ? -0.0L : 0.0L;

    // No decimal point in the string, so the C locale's separator plays no part; strtold rounds
    // correctly to nearest and reports overflow as infinity.
    std::string literal = negative ? "-" : "";
    literal += digits;
    literal += 'e';
    literal += std::to_string(exponent);
    errno = 0;
    const long double value = std::strtold(literal.c_str(), nullptr);
    if (std::isinf(value))
        throwNotANumber(text);
    return value;
}

QString Calculator::textOf(long double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const long double magnitude = std::fabs(value);
    if (magnitude < LDBL_MIN)
        return QStringLiteral("0");

    // printf rounds the exact binary value to 18 significant digits, ties to even; the locale's
    // decimal point is skipped by taking digits only.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
    char digits[18];
    int count = 0;
    const char *p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < 18)
            digits[count++] = *p;
    }
    if (count != 18 || *p != 'e')
        return QStringLiteral("NAN"); // cannot happen with a C library that follows the standard
    int x = std::atoi(p + 1) + 1;     // magnitude = 0.d1d2... * 10^x

    // Then to 15 digits: a 16th digit of 5 or more carries upwards.
    if (digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++x;
        }
    }
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    QString text;
    text.reserve(24);
    if (value < 0)
        text += u'-';
    if (x > 15 || x < -3) {
        text += QLatin1Char(digits[0]);
        if (n > 1) {
            text += m_separator;
            text += QLatin1String(digits + 1, n - 1);
        }
        text += u'E';
        if (x - 1 < 0)
            text += u'-';
        text += QString::number(std::abs(x - 1));
    } else if (x >= 1) {
        for (int k = 0; k < x; ++k)
            text += k < n ? QLatin1Char(digits[k]) : QLatin1Char('0');
        if (n > x) {
            text += m_separator;
            text += QLatin1String(digits + x, n - x);
        }
    } else {
        text += u'0';
        text += m_separator;
        text += QString(-x, u'0');
        text += QLatin1String(digits, n);
    }
    return text;
}

QString Calculator::registerText(qint64 count) const { return textOf(static_cast<long double>(count) / scale); }

qint64 Calculator::countOf(long double value) { return toCount(value * scale); }

qint64 &Calculator::operandRegister(Op op)
{
    switch (op) {
    case Op::Div:
        return m_registers.kalk_div;
    case Op::Mul:
        return m_registers.kalk_mul;
    case Op::Minus:
        return m_registers.kalk_minus;
    case Op::Plus:
        break;
    }
    return m_registers.kalk_plus;
}

void Calculator::operatorKey(Op op, const QString &display)
{
    const qint64 count = countOf(valueOf(display));
    m_registers.kalk_div = 0;
    m_registers.kalk_mul = 0;
    m_registers.kalk_plus = 0;
    m_registers.kalk_minus = 0;
    operandRegister(op) = count;
    m_registers.pending = op;
}

QString Calculator::equals(const QString &display)
{
    if (!m_registers.pending)
        return display;
    const Op op = *m_registers.pending;
    qint64 &reg = operandRegister(op);
    const long double left = static_cast<long double>(reg);

    // The display that is no number while an operation is pending shows as ERROR, as every
    // failure of the arithmetic below does; a zero divisor is told in the error box, as the
    // operator keys tell theirs, and changes nothing.
    long double x = 0;
    try {
        x = valueOf(display);
    } catch (...) {
        return QStringLiteral("ERROR");
    }
    if (op == Op::Div && x == 0)
        throw platform::Error(QStringLiteral("Division by zero"));

    QString shown;
    qint64 count = 0;
    try {
        long double result = 0;
        switch (op) {
        case Op::Div:
            result = checked(checked(left / x) / scale);
            break;
        case Op::Plus:
            result = checked(checked(x * scale) + left) / scale;
            break;
        case Op::Minus:
            result = checked(left - checked(x * scale)) / scale;
            break;
        case Op::Mul:
            result = checked(x * left) / scale;
            break;
        }
        // The shown text, not the exact result, becomes the next left operand.
        shown = textOf(result);
        count = countOf(valueOf(shown));
    } catch (...) {
        return QStringLiteral("ERROR");
    }
    reg = count;
    // A result whose count is zero ends the operation: "5 - 3 = =" stops at 0, "3 / 100000 ="
    // leaves 3E-5 standing, and "0 / 5 = =" asks no division by zero.
    if (count == 0)
        m_registers.pending.reset();
    return shown;
}

void Calculator::addToMemory(const QString &display, bool subtract)
{
    const long double x = valueOf(display);
    const long double memory = static_cast<long double>(m_registers.kalk_memory);
    // One rounding to an integer, after the sum is formed in extended arithmetic.
    m_registers.kalk_memory = toCount(subtract ? memory - x * scale : x * scale + memory);
}

void Calculator::memoryPlus(const QString &display) { addToMemory(display, false); }

void Calculator::memoryMinus(const QString &display) { addToMemory(display, true); }

QString Calculator::memoryRecall() const { return registerText(m_registers.kalk_memory); }

void Calculator::memoryClear() { m_registers.kalk_memory = 0; }

QString Calculator::memoryLabel() const { return QStringLiteral("Память = ") + registerText(m_registers.kalk_memory); }

QString Calculator::clearEntry()
{
    const qint64 memory = m_registers.kalk_memory;
    m_registers = Registers();
    m_registers.kalk_memory = memory;
    return QStringLiteral("0");
}

QString Calculator::reset()
{
    zeroRegisters();
    return QStringLiteral("0");
}

void Calculator::zeroRegisters() { m_registers = Registers(); }

bool Calculator::startsNewNumber(const QString &display) const
{
    return display == u"0" || display == u"ERROR" || display == registerText(m_registers.kalk_div)
           || display == registerText(m_registers.kalk_mul) || display == registerText(m_registers.kalk_plus)
           || display == registerText(m_registers.kalk_minus);
}

QString Calculator::digitKey(const QString &display, int digit) const
{
    if (digit < 0 || digit > 9 || display.size() >= maxEntryLength)
        return display;
    const QChar d(u'0' + digit);
    return startsNewNumber(display) ? QString(d) : display + d;
}

QString Calculator::decimalKey(const QString &display) const
{
    const QString zeroWithSeparator = QStringLiteral("0") + m_separator;
    if (display.size() >= maxEntryLength || display == zeroWithSeparator)
        return display;
    if (valueOf(display) == 0)
        return zeroWithSeparator;
    return display + m_separator;
}

QString Calculator::signKey(const QString &display) const { return textOf(valueOf(display) * -1.0L); }

QString Calculator::characterCountKey(const QString &display) { return QString::number(display.size()); }

} // namespace calc
