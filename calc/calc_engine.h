#pragma once
// The calculator: five fixed-point registers, the conversions between display text, numbers and
// register counts, and every key as a function of the display text and the registers.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace calc {

// The four operations of the operator keys.
enum class Op { Div, Mul, Minus, Plus };

// Counts of ten-thousandths: the value of a register is count / 10000.
struct Registers {
    qint64 kalk_div = 0;
    qint64 kalk_mul = 0;
    qint64 kalk_plus = 0;
    qint64 kalk_minus = 0;
    qint64 kalk_memory = 0;
    // The operation waiting for its right operand, kept apart from its left operand's count:
    // a left operand of zero is an operand like any other. The operand registers of the other
    // operations are zero.
    std::optional<Op> pending;
};

bool operator==(const Registers &a, const Registers &b);
inline bool operator!=(const Registers &a, const Registers &b) { return !(a == b); }

// Keys take the current display text and return the new one. A key that fails throws
// platform::Error before it has changed any register, so the caller keeps its display and label.
// All numbers are 80-bit extended values rounded to nearest, ties to even.
class Calculator {
public:
    explicit Calculator(QChar decimalSeparator);

    QChar decimalSeparator() const { return m_separator; }
    const Registers &registers() const { return m_registers; }
    Registers &registers() { return m_registers; }

    // Reads a display text; throws "'<text>' is not a valid floating point value".
    long double valueOf(const QString &text) const;
    // General format with 15 significant digits; never "-0".
    QString textOf(long double value) const;
    // Text of count / 10000.
    QString registerText(qint64 count) const;
    // value * 10000 to the nearest integer; throws "Invalid floating point operation" outside int64.
    static qint64 countOf(long double value);

    // "/", "*", "-", "+": stores the display's value as the left operand of the operation, which
    // becomes the pending one (with a zero operand too); the display stays.
    void operatorKey(Op op, const QString &display);
    // "=": applies the pending operation; any failure of the arithmetic gives "ERROR". A zero
    // divisor throws "Division by zero" before anything has changed.
    QString equals(const QString &display);

    void memoryPlus(const QString &display);
    void memoryMinus(const QString &display);
    QString memoryRecall() const;
    void memoryClear();
    // "Память = " and the memory's text; the caller decides when the label shows it.
    QString memoryLabel() const;

    // "CE": ends the pending operation, keeps the memory.
    QString clearEntry();
    // "Reset": all five registers.
    QString reset();
    // The reload: all five registers; the display and the label are the caller's business.
    void zeroRegisters();

    QString digitKey(const QString &display, int digit) const;
    QString decimalKey(const QString &display) const;
    QString signKey(const QString &display) const;
    // "<-": the number of characters of the display.
    static QString characterCountKey(const QString &display);

    static constexpr int maxEntryLength = 15;

private:
    qint64 &operandRegister(Op op);
    bool startsNewNumber(const QString &display) const;
    void addToMemory(const QString &display, bool subtract);

    QChar m_separator;
    Registers m_registers;
};

} // namespace calc
