// Key sequences on one calculator. The first byte picks the decimal separator; then each byte is a
// key, and some keys take the next bytes as the text typed into the display. After every key:
//  - a key that throws throws platform::Error and has changed no register;
//  - only the pending operation's register holds an operand, and every register's text reads back
//    in range;
//  - "=" throws only for a zero divisor, changing nothing; it shows "ERROR" with the registers
//    unchanged, or a number that its register now holds, or leaves everything alone;
//  - an operator key stores the count of the display's value; digit keys respect the length limit.

#include "calc/calc_engine.h"
#include "fuzz_check.h"
#include "platform/error.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace {

class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : m_p(data), m_end(data + size) {}
    bool atEnd() const { return m_p == m_end; }
    uint8_t next() { return m_p == m_end ? 0 : *m_p++; }

private:
    const uint8_t *m_p;
    const uint8_t *m_end;
};

const QStringList &interestingTexts()
{
    static const QStringList texts = {QStringLiteral("ERROR"),
                                      QStringLiteral("999999999999999"),
                                      QStringLiteral("922337203685477,5807"),
                                      QStringLiteral("-922337203685477,5808"),
                                      QStringLiteral("922337203685477.5807"),
                                      QStringLiteral("1E4932"),
                                      QStringLiteral("-1,18973149535723E4932"),
                                      QStringLiteral("1E-4940"),
                                      QStringLiteral("100000000"),
                                      QStringLiteral("0,00005"),
                                      QStringLiteral("0.00005"),
                                      QString(),
                                      QStringLiteral("1E99999"),
                                      QStringLiteral("nan"),
                                      QStringLiteral("0,"),
                                      QStringLiteral("0."),
                                      QStringLiteral("-0"),
                                      QStringLiteral("3"),
                                      QStringLiteral("0,333333333333333"),
                                      QStringLiteral("Память"),
                                      QString(300, u'9'),
                                      QStringLiteral("  7 "),
                                      QStringLiteral("1e-5")};
    return texts;
}

// Characters that make near-numbers more often than random bytes do.
const char alphabet[] = "0123456789012345,,..EeE++--  RORx";

qint64 operandOf(const calc::Registers &r, calc::Op op)
{
    return op == calc::Op::Div     ? r.kalk_div
           : op == calc::Op::Mul   ? r.kalk_mul
           : op == calc::Op::Minus ? r.kalk_minus
                                   : r.kalk_plus;
}

// Only the pending operation's register may hold a left operand.
bool onlyPendingHoldsOperand(const calc::Registers &r)
{
    for (const calc::Op op : {calc::Op::Div, calc::Op::Mul, calc::Op::Minus, calc::Op::Plus}) {
        if (operandOf(r, op) != 0 && r.pending != op)
            return false;
    }
    return true;
}

void checkRegisterText(const calc::Calculator &calc, qint64 count)
{
    const long double value = calc.valueOf(calc.registerText(count));
    FUZZ_CHECK(std::fabs(value) <= 922337203685478.0L);
}

void pressKey(calc::Calculator &calc, QString &display, Bytes &bytes)
{
    const uint8_t key = bytes.next() % 26;
    const calc::Registers before = calc.registers();
    const bool pendingBefore = before.pending.has_value();
    try {
        if (key <= 9) {
            const QString typed = calc.digitKey(display, key);
            if (display.size() >= calc::Calculator::maxEntryLength)
                FUZZ_CHECK(typed == display);
            else
                FUZZ_CHECK(typed == QString(QChar(u'0' + key)) || typed == display + QChar(u'0' + key));
            display = typed;
        } else if (key == 10) {
            display = calc.decimalKey(display);
        } else if (key == 11) {
            display = calc.signKey(display);
        } else if (key == 12) {
            display = calc::Calculator::characterCountKey(display);
        } else if (key <= 16) {
            const calc::Op op = key == 13   ? calc::Op::Div
                                : key == 14 ? calc::Op::Mul
                                : key == 15 ? calc::Op::Minus
                                            : calc::Op::Plus;
            calc.operatorKey(op, display);
            const qint64 count = calc::Calculator::countOf(calc.valueOf(display));
            const calc::Registers &r = calc.registers();
            FUZZ_CHECK(operandOf(r, op) == count);
            FUZZ_CHECK(r.pending == op);
            FUZZ_CHECK(r.kalk_memory == before.kalk_memory);
        } else if (key == 17) {
            const QString result = calc.equals(display);
            if (!pendingBefore) {
                FUZZ_CHECK(result == display);
                FUZZ_CHECK(calc.registers() == before);
            } else if (result == u"ERROR") {
                // Only one step ran, and a failing step keeps its register.
                FUZZ_CHECK(calc.registers() == before);
            } else {
                // "=" shows numbers only; a throw here fails the check in the catch. The register
                // holds the shown result, and a zero count ends the operation.
                const qint64 shownCount = calc::Calculator::countOf(calc.valueOf(result));
                const calc::Registers &r = calc.registers();
                FUZZ_CHECK(operandOf(r, *before.pending) == shownCount);
                FUZZ_CHECK(r.pending == (shownCount != 0 ? before.pending : std::nullopt));
            }
            FUZZ_CHECK(calc.registers().kalk_memory == before.kalk_memory);
            display = result;
        } else if (key == 18) {
            calc.memoryPlus(display);
        } else if (key == 19) {
            calc.memoryMinus(display);
        } else if (key == 20) {
            display = calc.memoryRecall();
            FUZZ_CHECK(calc.registers() == before);
        } else if (key == 21) {
            calc.memoryClear();
            FUZZ_CHECK(calc.memoryLabel() == QStringLiteral("Память = 0"));
        } else if (key == 22) {
            switch (bytes.next() % 3) {
            case 0:
                display = calc.clearEntry();
                FUZZ_CHECK(calc.registers().kalk_memory == before.kalk_memory);
                break;
            case 1:
                display = calc.reset();
                break;
            default:
                calc.zeroRegisters();
                break;
            }
            FUZZ_CHECK(!calc.registers().pending);
        } else if (key == 23) {
            display.clear();
            for (int n = bytes.next() % 24; n > 0; --n)
                display += QLatin1Char(alphabet[bytes.next() % (sizeof alphabet - 1)]);
        } else if (key == 24) {
            display = interestingTexts().at(bytes.next() % interestingTexts().size());
        } else {
            QByteArray raw;
            for (int n = bytes.next() % 16; n > 0; --n)
                raw += char(bytes.next());
            display = QString::fromUtf8(raw);
        }
    } catch (const platform::Error &e) {
        FUZZ_CHECK(calc.registers() == before);
        if (key == 17) {
            // "=" throws only for a zero divisor.
            FUZZ_CHECK(e.message() == u"Division by zero");
            FUZZ_CHECK(before.pending == calc::Op::Div && calc.valueOf(display) == 0);
        } else {
            FUZZ_CHECK(key == 10 || key == 11 || (key >= 13 && key <= 16) || key == 18 || key == 19);
            FUZZ_CHECK(e.message() == u"Invalid floating point operation"
                       || e.message() == QStringLiteral("'%1' is not a valid floating point value").arg(display));
        }
    }

    const calc::Registers &r = calc.registers();
    FUZZ_CHECK(onlyPendingHoldsOperand(r));
    for (const qint64 count : {r.kalk_div, r.kalk_mul, r.kalk_plus, r.kalk_minus, r.kalk_memory})
        checkRegisterText(calc, count);
    FUZZ_CHECK(calc.memoryLabel().startsWith(QStringLiteral("Память = ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Bytes bytes(data, size);
    calc::Calculator calc((bytes.next() & 1) ? QChar(u'.') : QChar(u','));
    QString display = QStringLiteral("0");
    for (int steps = 0; steps < 500 && !bytes.atEnd(); ++steps)
        pressKey(calc, display, bytes);
    return 0;
}
