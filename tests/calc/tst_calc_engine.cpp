/*
 * Tests calc::Calculator by feeding it key sequences and raw values, and checking display text,
 * registers, the memory label and error messages. Panel drives the engine the way the window does:
 * it keeps the display and memory label outside the engine, records each platform::Error message,
 * and after every key checks two rules. A failed key must leave registers and display as they
 * were, and only the pending operation's register may hold a left operand. Table rows give
 * expected registers in a "name=count" notation that parseRegisters reads, and both sides are
 * compared as registersText strings. Other slots call textOf, registerText, valueOf and countOf
 * directly, including under a decimal-comma C locale and with hostile display text.
 */
#include "calc/calc_engine.h"
#include "platform/error.h"

#include <QtTest>

#include <algorithm>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>

using calc::Calculator;
using calc::Registers;

// Lets QTest columns and QFETCH carry long double values, which the text and value tables below
// need.
Q_DECLARE_METATYPE(long double)

namespace {

// Formats a long double for failure messages with up to 21 significant digits, so values that
// differ only in their last bits still print differently.
QString ldText(long double v)
{
    // 64 bytes hold a sign, 21 digits, the point and an exponent of up to four digits with room to
    // spare; snprintf truncates rather than overruns if it ever did not fit.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
    return QString::fromLatin1(buffer);
}

// Names the pending operation for registersText; Plus breaks out of the switch to the final
// return, so every path returns a string.
const char *opName(const std::optional<calc::Op> &op)
{
    // An empty optional means no operation is pending.
    if (!op)
        return "none";
    switch (*op) {
    case calc::Op::Div:
        return "div";
    case calc::Op::Mul:
        return "mul";
    case calc::Op::Minus:
        return "minus";
    case calc::Op::Plus:
        break;
    }
    return "plus";
}

// Renders all four operand counts, the memory count and the pending operation in one fixed order.
// Comparing these strings gives a readable difference on failure, where comparing Registers
// directly would print nothing useful.
QString registersText(const Registers &r)
{
    return QStringLiteral("div=%1 mul=%2 plus=%3 minus=%4 mem=%5 pending=%6")
        .arg(r.kalk_div)
        .arg(r.kalk_mul)
        .arg(r.kalk_plus)
        .arg(r.kalk_minus)
        .arg(r.kalk_memory)
        .arg(QLatin1String(opName(r.pending)));
}

// "div=40000 mem=50000": registers not named are zero; the operand register named, even
// "minus=0", is the pending operation's.
Registers parseRegisters(const QString &text)
{
    // Starts from a default Registers, so the empty string "" used by many rows means all counts
    // zero with nothing pending. For example, "div=40000 mem=50000" sets kalk_div to 40000,
    // pending to Div and kalk_memory to 50000.
    Registers r;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0);
        bool ok = false;
        // section(u'=', 1) takes everything after the first '='. An item with no '=' or a
        // non-integer count fails toLongLong and aborts at the next check.
        const qint64 count = item.section(u'=', 1).toLongLong(&ok);
        // A malformed table entry stops the whole run rather than quietly comparing against a zero
        // register.
        if (!ok)
            qFatal("bad register item %s", qPrintable(item));
        if (name == u"div") {
            r.kalk_div = count;
            // When two operand registers are named, the later one decides the pending operation.
            r.pending = calc::Op::Div;
        } else if (name == u"mul") {
            r.kalk_mul = count;
            r.pending = calc::Op::Mul;
        } else if (name == u"plus") {
            r.kalk_plus = count;
            r.pending = calc::Op::Plus;
        } else if (name == u"minus") {
            r.kalk_minus = count;
            r.pending = calc::Op::Minus;
        } else if (name == u"mem") {
            r.kalk_memory = count;
        } else {
            qFatal("bad register name %s", qPrintable(name));
        }
    }
    return r;
}

// Only the pending operation's register may hold a left operand.
bool onlyPendingHoldsOperand(const Registers &r)
{
    // Pairs each operation with its register so one predicate can check all four.
    const std::pair<calc::Op, qint64> all[] = {{calc::Op::Div, r.kalk_div},
                                               {calc::Op::Mul, r.kalk_mul},
                                               {calc::Op::Plus, r.kalk_plus},
                                               {calc::Op::Minus, r.kalk_minus}};
    // Holds when each register is zero or belongs to the pending operation. For example,
    // plus=50000 with Plus pending passes, while the same count with Div pending fails.
    return std::all_of(std::begin(all), std::end(all),
                       [&](const auto &item) { return item.second == 0 || r.pending == item.first; });
}

// The label shown while memory is zero; every Panel starts with it, and the tables use it as m0.
const QString initialLabel = QStringLiteral("Память = 0");

// The calculator page as the window drives it: the display and the memory label live outside
// the engine; a key that throws leaves both as they were and its message goes to the error box.
struct Panel {
    // The separator is the decimal separator the engine writes and reads: ',' for keySequences and
    // '.' for pointSeparator.
    explicit Panel(QChar separator) : calc(separator) {}

    Calculator calc;
    // Starts at "0", as the calculator does; the rows "digit on 0" and "decimal on 0" rely on it.
    QString display = QStringLiteral("0");
    QString label = initialLabel;
    // Messages of keys that threw, in order; checkKeys compares the list with the row's errors
    // column.
    QStringList errors;

    // Keys, separated by blanks: digits 0-9, "." "+/-" "<-" "/" "*" "-" "+" "=" "M+" "M-" "MR"
    // "MC" "CE" "Reset" "reload", and "d:TEXT" which types TEXT over the display.
    void run(const QString &keys)
    {
        // A failed key ends the run: press() checks, and a check fails only press itself.
        for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
            press(key);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Snapshots the registers and display, runs one key, and if it throws platform::Error records
    // the message and requires both to be unchanged. The operand-register rule is checked after
    // every key, whether it failed or not.
    void press(const QString &key)
    {
        const Registers before = calc.registers();
        const QString displayBefore = display;
        try {
            apply(key);
        } catch (const platform::Error &e) {
            errors << e.message();
            QVERIFY2(
                calc.registers() == before,
                qPrintable(QStringLiteral("key %1 failed but changed %2").arg(key, registersText(calc.registers()))));
            // apply assigns the display only after the engine call returns, so an exception leaves
            // it untouched; this comparison confirms no key writes it before throwing.
            QCOMPARE(display, displayBefore);
        }
        QVERIFY2(onlyPendingHoldsOperand(calc.registers()),
                 qPrintable(QStringLiteral("after %1: %2").arg(key, registersText(calc.registers()))));
    }

    // Maps one key name to an engine call. Keys that produce new text assign the display, and
    // memory keys refresh the label from the engine. Operator keys, M+, M- and MC leave the
    // display as typed.
    void apply(const QString &key)
    {
        // Types text without the engine, as a user editing the field would. "d:" alone gives an
        // empty display.
        if (key.startsWith(u"d:")) {
            display = key.mid(2);
        } else if (key.size() == 1 && key.at(0).isDigit()) {
            // digitValue turns the character into 0..9 for digitKey, which returns the new display
            // text.
            display = calc.digitKey(display, key.at(0).digitValue());
        } else if (key == u".") {
            display = calc.decimalKey(display);
        } else if (key == u"+/-") {
            display = calc.signKey(display);
        } else if (key == u"<-") {
            // Static and registers-free: it only replaces the display with its character count.
            display = Calculator::characterCountKey(display);
        } else if (key == u"/") {
            // Operator keys store the display as the left operand and mark the operation pending
            // without evaluating an earlier one, as the "operator does not evaluate" row shows.
            calc.operatorKey(calc::Op::Div, display);
        } else if (key == u"*") {
            calc.operatorKey(calc::Op::Mul, display);
        } else if (key == u"-") {
            calc.operatorKey(calc::Op::Minus, display);
        } else if (key == u"+") {
            calc.operatorKey(calc::Op::Plus, display);
        } else if (key == u"=") {
            display = calc.equals(display);
        } else if (key == u"M+") {
            // The label is read only after the call succeeds, so a failing M+ or M- leaves the old
            // label in place.
            calc.memoryPlus(display);
            label = calc.memoryLabel();
        } else if (key == u"M-") {
            calc.memoryMinus(display);
            label = calc.memoryLabel();
        } else if (key == u"MR") {
            display = calc.memoryRecall();
            label = calc.memoryLabel();
        } else if (key == u"MC") {
            calc.memoryClear();
            label = calc.memoryLabel();
        } else if (key == u"CE") {
            // CE returns the new display and, as the rows show, ends a pending operation but keeps
            // memory.
            display = calc.clearEntry();
        } else if (key == u"Reset") {
            // Reset also clears memory, so the label must be refreshed along with the display.
            display = calc.reset();
            label = calc.memoryLabel();
        } else if (key == u"reload") {
            // Zeroes every register, memory included, but neither display nor label changes; the
            // "reload" row expects the old memory label to stay.
            calc.zeroRegisters();
        } else {
            // An unknown key name is a table error and aborts the run.
            qFatal("unknown key %s", qPrintable(key));
        }
    }
};

// Builds the message valueOf throws for unreadable text, quoting the text exactly as given.
QString notANumber(const QString &text) { return QStringLiteral("'%1' is not a valid floating point value").arg(text); }

// Message of a number that cannot become a register count.
const QString invalidOperation = QStringLiteral("Invalid floating point operation");

// Message "=" throws when the divisor is zero.
const QString divisionByZero = QStringLiteral("Division by zero");

} // namespace

// Each *_data slot fills a table that QTest runs the matching slot over row by row; slots without
// a _data partner run once.
class TestCalcEngine : public QObject {
    Q_OBJECT

private slots:
    void keySequences_data();
    void keySequences();
    void pointSeparator_data();
    void pointSeparator();
    void textOfNumber_data();
    void textOfNumber();
    void textWithPointSeparator();
    void textIgnoresCLocale();
    void registerText_data();
    void registerText();
    void valueOfGoodText_data();
    void valueOfGoodText();
    void valueOfBadText_data();
    void valueOfBadText();
    void countOfNumber_data();
    void countOfNumber();
    void hostileDisplays_data();
    void hostileDisplays();

private:
    // Declares the five columns shared by keySequences and pointSeparator.
    void addKeyColumns();
    // Runs the current row's keys with the given separator and compares all outcomes.
    void checkKeys(QChar separator);
};

void TestCalcEngine::addKeyColumns()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    // Expected registers in parseRegisters notation; counts are the value times 10000, so
    // "div=40000" is 4.
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("errors");
}

void TestCalcEngine::checkKeys(QChar separator)
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, registers);
    QFETCH(QString, label);
    QFETCH(QStringList, errors);

    Panel panel(separator);
    panel.run(keys);
    // A key check has already reported the failure, so the final comparisons would only add noise.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(panel.display, display);
    // The expected side goes through parseRegisters and registersText too, so any difference shows
    // up as two readable strings.
    QCOMPARE(registersText(panel.calc.registers()), registersText(parseRegisters(registers)));
    QCOMPARE(panel.label, label);
    QCOMPARE(panel.errors, errors);
}

void TestCalcEngine::keySequences_data()
{
    // Rows use ',' as the separator; each gives keys, final display, registers, label and error
    // messages.
    addKeyColumns();
    // One third shown to 15 significant digits, used wherever 1 / 3 is displayed.
    const QString thirds = QStringLiteral("0,333333333333333");
    const QString m0 = initialLabel;
    const QStringList none;
    // Shorthand for QTest::newRow, keeping the long table narrow.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    // Operators and "=".
    row("divide") << "d:8 / d:2 ="
                  << "4"
                  << "div=40000" << m0 << none;
    // "=" computes register op display and writes the result back to both. Here 8 / 2 gives 4,
    // then 4 / 4 gives 1.
    row("divide again") << "d:8 / d:2 = ="
                        << "1"
                        << "div=10000" << m0 << none;
    // 1 / 1 stays 1, so further "=" presses change nothing.
    row("divide thrice") << "d:8 / d:2 = = ="
                         << "1"
                         << "div=10000" << m0 << none;
    row("add") << "d:2 + d:3 ="
               << "5"
               << "plus=50000" << m0 << none;
    // 5 + 5: the display, which now equals the register, is the right operand again.
    row("add doubles") << "d:2 + d:3 = ="
                       << "10"
                       << "plus=100000" << m0 << none;
    row("add doubles again") << "d:2 + d:3 = = ="
                             << "20"
                             << "plus=200000" << m0 << none;
    row("subtract") << "d:5 - d:3 ="
                    << "2"
                    << "minus=20000" << m0 << none;
    // 2 - 2 gives 0, and a zero result empties the register, so nothing is pending afterwards.
    row("subtract to zero ends it") << "d:5 - d:3 = ="
                                    << "0"
                                    << "" << m0 << none;
    // With nothing pending, "=" leaves the display alone.
    row("subtract third = idle") << "d:5 - d:3 = = ="
                                 << "0"
                                 << "" << m0 << none;
    row("multiply") << "d:3 * d:4 ="
                    << "12"
                    << "mul=120000" << m0 << none;
    // 12 * 12 = 144, stored as 1440000.
    row("multiply squares") << "d:3 * d:4 = ="
                            << "144"
                            << "mul=1440000" << m0 << none;
    row("negative product") << "d:-3 * d:4 ="
                            << "-12"
                            << "mul=-120000" << m0 << none;
    // The display shows all 15 digits, but the register keeps only four decimals: 0,3333 is count
    // 3333.
    row("one third") << "d:1 / d:3 =" << thirds << "div=3333" << m0 << none;
    // 3 / 100000 = 0,00003 shows as 3E-5 but rounds to count 0, which ends the pending operation.
    row("result below count") << "d:3 / d:100000 ="
                              << "3E-5"
                              << "" << m0 << none;
    row("result below count, = idle") << "d:3 / d:100000 = ="
                                      << "3E-5"
                                      << "" << m0 << none;
    // The second "+" replaces the left operand 2 with 3, so the result is 3 + 4.
    row("operator does not evaluate") << "d:2 + d:3 + d:4 ="
                                      << "7"
                                      << "plus=70000" << m0 << none;
    // "-" takes over the pending slot with left operand 2, giving 2 - 1.
    row("operator replaces pending one") << "d:6 * d:2 - d:1 ="
                                         << "1"
                                         << "minus=10000" << m0 << none;
    row("display is both operands") << "d:5 + ="
                                    << "10"
                                    << "plus=100000" << m0 << none;
    row("decimals") << "d:0,1 + d:0,2 ="
                    << "0,3"
                    << "plus=3000" << m0 << none;
    // The register is taken from the shown text: 123456789012,34567 shows as 123456789012,346, so
    // the count is 1234567890123460, not ...3457.
    row("shown result is the operand") << "d:123456789012 + d:0,34567 ="
                                       << "123456789012,346"
                                       << "plus=1234567890123460" << m0 << none;
    // 1,23456 is stored as count 12346, so the product shows the rounded operand 1,2346.
    row("operand rounded to four decimals") << "d:1,23456 * d:1 ="
                                            << "1,2346"
                                            << "mul=12346" << m0 << none;
    // 1E8 * 1E8 = 1E16 would need count 1E20, beyond qint64. "=" shows ERROR without throwing and
    // keeps the old register.
    row("product outside register range") << "d:100000000 * d:100000000 ="
                                          << "ERROR"
                                          << "mul=1000000000000" << m0 << none;
    // 9E14 + 9E14 = 1,8E15 needs count 1,8E19, above the qint64 maximum of about 9,22E18, so the
    // display becomes ERROR.
    row("write-back outside range") << "d:900000000000000 + ="
                                    << "ERROR"
                                    << "plus=9000000000000000000" << m0 << none;
    // 2 * 1E4932 overflows long double; the display shows ERROR and the register keeps 2.
    row("overflow in =") << "d:2 * d:1E4932 ="
                         << "ERROR"
                         << "mul=20000" << m0 << none;
    // 1E-4940 is nonzero, so this is no division by zero, but the quotient 1E4940 overflows.
    row("quotient overflow") << "d:1 / d:1E-4940 ="
                             << "ERROR"
                             << "div=10000" << m0 << none;
    // With an operation pending, unreadable display text makes "=" show ERROR instead of throwing,
    // so the error box stays empty.
    row("= on ERROR with pending") << "d:2 + d:ERROR ="
                                   << "ERROR"
                                   << "plus=20000" << m0 << none;
    row("= on ERROR, nothing pending") << "d:ERROR ="
                                       << "ERROR"
                                       << "" << m0 << none;
    // With nothing pending, "=" leaves even non-numeric text as it is.
    row("= on text, nothing pending") << "d:abc ="
                                      << "abc"
                                      << "" << m0 << none;
    // The lowest qint64 count is accepted as an operand, and the operator key leaves the typed
    // text unchanged.
    row("register range ends") << "d:-922337203685477,5808 +"
                               << "-922337203685477,5808"
                               << "plus=-9223372036854775808" << m0 << none;
    // After reload every register, memory included, is zero, yet the label still shows the memory
    // stored before.
    row("reload") << "d:2 M+ d:3 + reload"
                  << "3"
                  << ""
                  << "Память = 2" << none;

    // A zero left operand is an operand: the operation stays pending with it.
    row("zero minuend") << "d:0 - d:5 ="
                        << "-5"
                        << "minus=-50000" << m0 << none;
    // -5 - -5 = 0, so the second "=" ends the operation.
    row("zero minuend, = again") << "d:0 - d:5 = ="
                                 << "0"
                                 << "" << m0 << none;
    // 0 * 5 = 0, and the zero result ends the operation at once.
    row("zero factor") << "d:0 * d:5 ="
                       << "0"
                       << "" << m0 << none;
    row("zero factor, = idle") << "d:0 * d:5 = ="
                               << "0"
                               << "" << m0 << none;
    row("zero dividend") << "d:0 / d:5 ="
                         << "0"
                         << "" << m0 << none;
    // The first "=" already ended the division, so the second one does not divide by the zero
    // display.
    row("zero dividend, = asks no division by zero") << "d:0 / d:5 = ="
                                                     << "0"
                                                     << "" << m0 << none;
    row("zero addend") << "d:0 + d:5 ="
                       << "5"
                       << "plus=50000" << m0 << none;
    // A zero left operand is still pending, which is why the expected registers name "minus=0".
    row("zero operand pending") << "d:0 -"
                                << "0"
                                << "minus=0" << m0 << none;
    // The digit replaces the display "0", and the pending operation uses 7 as its right operand.
    row("digits after a zero operand") << "d:0 - 7 ="
                                       << "-7"
                                       << "minus=-70000" << m0 << none;
    row("negative zero operand") << "d:-0 - d:5 ="
                                 << "-5"
                                 << "minus=-50000" << m0 << none;
    // 0,00004 rounds to count 0, so the left operand is zero and the result is 0 - 5.
    row("tiny minuend counts as zero") << "d:0,00004 - d:5 ="
                                       << "-5"
                                       << "minus=-50000" << m0 << none;
    row("tiny factor counts as zero") << "d:0,00004 * d:5 ="
                                      << "0"
                                      << "" << m0 << none;
    row("tiny addend counts as zero") << "d:0,00004 + d:5 ="
                                      << "5"
                                      << "plus=50000" << m0 << none;
    // Unreadable right text gives ERROR, and the zero operand stays pending with Mul.
    row("zero operand, nothing in the display") << "d:0 * d:abc ="
                                                << "ERROR"
                                                << "mul=0" << m0 << none;
    row("zero operand replaced") << "d:0 - d:3 * d:4 ="
                                 << "12"
                                 << "mul=120000" << m0 << none;
    // CE ends the pending subtraction, so "=" has nothing to do and shows the typed 5.
    row("CE ends a zero operand") << "d:0 - CE d:5 ="
                                  << "5"
                                  << "" << m0 << none;
    row("reload ends a zero operand") << "d:0 * reload d:5 ="
                                      << "5"
                                      << "" << m0 << none;
    // 0 - 0 = 0, and a zero result clears the pending operation.
    row("zero result of = on zero operand") << "d:0 - ="
                                            << "0"
                                            << "" << m0 << none;

    // A zero divisor is told in the error box and changes nothing.
    row("divide by zero") << "d:5 / d:0 ="
                          << "0"
                          << "div=50000" << m0 << QStringList{divisionByZero};
    // The display 0 is both dividend and divisor, so the division fails and the zero dividend
    // stays pending.
    row("divide zero by zero") << "d:0 / ="
                               << "0"
                               << "div=0" << m0 << QStringList{divisionByZero};
    // Negative zero counts as a zero divisor, and the display keeps its "-0" text.
    row("divide by negative zero") << "d:5 / d:-0 ="
                                   << "-0"
                                   << "div=50000" << m0 << QStringList{divisionByZero};
    // "0," reads as zero, so it is a zero divisor too.
    row("divide by 0,") << "d:5 / d:0, ="
                        << "0,"
                        << "div=50000" << m0 << QStringList{divisionByZero};
    // The failed "=" leaves 5 pending, so the next "=" computes 5 / 2.
    row("divide by zero, then another divisor") << "d:5 / d:0 = d:2 ="
                                                << "2,5"
                                                << "div=25000" << m0 << QStringList{divisionByZero};
    // The first "=" stored 4; dividing by 0 then fails and keeps it.
    row("repeated quotient, then zero") << "d:8 / d:2 = d:0 ="
                                        << "0"
                                        << "div=40000" << m0 << QStringList{divisionByZero};
    // The zero test uses the value read from the display, not its four-decimal count, so 0,00001
    // divides: 5 / 0,00001 = 500000.
    row("tiny divisor is no zero") << "d:5 / d:0,00001 ="
                                   << "500000"
                                   << "div=5000000000" << m0 << none;
    // With nothing pending there is no division, so a zero display raises no error.
    row("zero divisor, nothing pending") << "d:0 ="
                                         << "0"
                                         << "" << m0 << none;
    row("zero divisor after CE") << "d:5 / CE ="
                                 << "0"
                                 << "" << m0 << none;

    // Operator keys that cannot read the display change nothing.
    row("+ on ERROR") << "d:2 * d:ERROR +"
                      << "ERROR"
                      << "mul=20000" << m0 << QStringList{notANumber("ERROR")};
    // Unreadable text makes the operator key throw the valueOf message, and the pending Mul with 2
    // survives.
    row("/ on text") << "d:2 * d:abc /"
                     << "abc"
                     << "mul=20000" << m0 << QStringList{notANumber("abc")};
    row("* on text") << "d:2 + d:1,2,3 *"
                     << "1,2,3"
                     << "plus=20000" << m0 << QStringList{notANumber("1,2,3")};
    // With a comma separator, a point makes the text unreadable.
    row("- on point") << "d:2 + d:1.5 -"
                      << "1.5"
                      << "plus=20000" << m0 << QStringList{notANumber("1.5")};
    // 999999999999999 times 10000 exceeds the qint64 maximum, so storing it as an operand throws
    // invalidOperation.
    row("+ on fifteen nines") << "d:2 * d:999999999999999 +"
                              << "999999999999999"
                              << "mul=20000" << m0 << QStringList{invalidOperation};
    // One count step past the qint64 maximum.
    row("- just outside range") << "d:2 * d:922337203685477,5808 -"
                                << "922337203685477,5808"
                                << "mul=20000" << m0 << QStringList{invalidOperation};
    // 1E4932 times 10000 overflows long double before any count exists.
    row("/ overflowing the count") << "d:2 * d:1E4932 /"
                                   << "1E4932"
                                   << "mul=20000" << m0 << QStringList{invalidOperation};

    // Memory.
    row("M+ twice") << "d:2,5 M+ M+"
                    << "2,5"
                    << "mem=50000"
                    << "Память = 5" << none;
    // MR replaces the display with memory text; the label is unchanged.
    row("MR") << "d:2,5 M+ M+ MR"
              << "5"
              << "mem=50000"
              << "Память = 5" << none;
    // M- subtracts the display from memory: 5 - 7 = -2.
    row("M-") << "d:2,5 M+ M+ MR d:7 M-"
              << "7"
              << "mem=-20000"
              << "Память = -2" << none;
    // MC zeroes memory, so the label returns to the zero form, but the display is untouched.
    row("MC keeps display") << "d:2,5 M+ d:9 MC"
                            << "9"
                            << "" << m0 << none;
    // CE clears the display and the pending addition but not memory.
    row("CE keeps memory") << "d:2,5 M+ d:3 + CE"
                           << "0"
                           << "mem=25000"
                           << "Память = 2,5" << none;
    row("Reset clears memory") << "d:2,5 M+ d:3 + Reset"
                               << "0"
                               << "" << m0 << none;
    // M+ adds values and rounds once: 0,0001 + 0,00005 = 0,00015, a tie rounded to even count 2.
    // Rounding the addend alone would give 0 and leave count 1.
    row("M+ rounds the sum once") << "d:0,0001 M+ d:0,00005 M+"
                                  << "0,00005"
                                  << "mem=2"
                                  << "Память = 0,0002" << none;
    // 0,00005 is a tie between counts 0 and 1 and rounds to even 0, so memory stays empty and the
    // label keeps its zero form.
    row("M+ tie to even") << "d:0,00005 M+"
                          << "0,00005"
                          << "" << m0 << none;
    // The second M+ would need count 1,8E19; it throws, and memory and label keep the first sum.
    row("M+ out of range") << "d:900000000000000 M+ M+"
                           << "900000000000000"
                           << "mem=9000000000000000000"
                           << "Память = 900000000000000" << QStringList{invalidOperation};
    // 1E4932 overflows while being scaled, so memory keeps 1.
    row("M- overflow") << "d:1 M+ d:1E4932 M-"
                       << "1E4932"
                       << "mem=10000"
                       << "Память = 1" << QStringList{invalidOperation};
    row("M+ on ERROR") << "d:1 M+ d:ERROR M+"
                       << "ERROR"
                       << "mem=10000"
                       << "Память = 1" << QStringList{notANumber("ERROR")};
    // Nothing is stored, so the label is never re-read and keeps its initial text.
    row("M- on text") << "d:x M-"
                      << "x"
                      << "" << m0 << QStringList{notANumber("x")};
    row("MR of tiny memory") << "d:0,0001 M+ MR"
                             << "0,0001"
                             << "mem=1"
                             << "Память = 0,0001" << none;
    // Memory text goes through the 15-digit display rounding, so the count 9223372036854775807
    // shows as 922337203685478.
    row("MR of largest memory") << "d:922337203685477,5807 M+ MR"
                                << "922337203685478"
                                << "mem=9223372036854775807"
                                << "Память = 922337203685478" << none;

    // Digit keys.
    row("digit on 0") << "5"
                      << "5"
                      << "" << m0 << none;
    // A digit replaces the display "0" and appends to other text.
    row("digits append") << "5 5"
                         << "55"
                         << "" << m0 << none;
    // Typing 0 on "0" leaves a single zero.
    row("zero on 0") << "0 0"
                     << "0"
                     << "" << m0 << none;
    row("fifteen digits") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"
                          << "123456789012345"
                          << "" << m0 << none;
    // A display at the length limit ignores further digits.
    row("sixteenth digit ignored") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6"
                                   << "123456789012345"
                                   << "" << m0 << none;
    // The decimal key also ignores a full display.
    row("decimal on full display") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 ."
                                   << "123456789012345"
                                   << "" << m0 << none;
    // Signs, separator and exponent letter all count toward the limit: 14 characters accept one
    // more digit.
    row("every character counts") << "d:-1,2345678901E 3"
                                  << "-1,2345678901E3"
                                  << "" << m0 << none;
    // Fifteen characters are already full, whatever they are.
    row("fifteen characters") << "d:-1,2345678901E3 4"
                              << "-1,2345678901E3"
                              << "" << m0 << none;
    // After an operator the display equals the operand text, so the first digit starts a new
    // entry.
    row("digit after operator") << "d:12 + 3"
                                << "3"
                                << "plus=120000" << m0 << none;
    row("digits after operator") << "d:12 + 3 4"
                                 << "34"
                                 << "plus=120000" << m0 << none;
    // Typing 5 leaves the display equal to the operand text "5", so 3 again replaces it rather
    // than appending.
    row("display still the operand") << "d:5 + 5 3"
                                     << "3"
                                     << "plus=50000" << m0 << none;
    // The display "5," differs from the operand text "5", so the digit is appended.
    row("text differs from operand") << "d:5 . + 3"
                                     << "5,3"
                                     << "plus=50000" << m0 << none;
    // "2,50" is not the operand's text "2,5", so 1 is appended.
    row("trailing zero differs") << "d:2,50 + 1"
                                 << "2,501"
                                 << "plus=25000" << m0 << none;
    row("operand of *") << "d:7 * 1"
                        << "1"
                        << "mul=70000" << m0 << none;
    row("operand of /") << "d:8 / 5"
                        << "5"
                        << "div=80000" << m0 << none;
    row("operand of -") << "d:8 - 5"
                        << "5"
                        << "minus=80000" << m0 << none;
    // After "=" the display equals the register text, so the digit starts a new entry.
    row("digit after =") << "d:2 + d:3 = 7"
                         << "7"
                         << "plus=50000" << m0 << none;
    // With no operation pending, the recalled "5" is ordinary text and the digit is appended.
    row("digit after MR") << "d:5 M+ d:0 MR 3"
                          << "53"
                          << "mem=50000"
                          << "Память = 5" << none;
    // The 17-character result is at or past the length limit, so both the digit and the decimal
    // key are ignored.
    row("long result blocks entry") << ("d:1 / d:3 = 5 .") << thirds << "div=3333" << m0 << none;
    row("CE unblocks entry") << "d:1 / d:3 = 5 CE 5"
                             << "5"
                             << "" << m0 << none;
    row("Reset unblocks entry") << "d:1 / d:3 = 5 Reset 5"
                                << "5"
                                << "" << m0 << none;
    // The exact text ERROR is replaced by a digit.
    row("digit replaces ERROR") << "d:ERROR 7"
                                << "7"
                                << "" << m0 << none;
    // Whatever the failed "=" left, the next digit starts a fresh entry.
    row("digit after failed =") << "d:2 + d:x = 4"
                                << "4"
                                << "plus=20000" << m0 << none;
    // Only uppercase ERROR is replaced; other text is appended to.
    row("case counts") << "d:error 5"
                       << "error5"
                       << "" << m0 << none;
    // Only the single character "0" counts as the empty entry, so "00" is appended to.
    row("00 is not 0") << "d:00 5"
                       << "005"
                       << "" << m0 << none;

    // Decimal key.
    row("decimal on 0") << "."
                        << "0,"
                        << "" << m0 << none;
    // On any zero the decimal key resets the display to "0" plus the separator.
    row("decimal on 0,") << "d:0, ."
                         << "0,"
                         << "" << m0 << none;
    row("decimal on 0,0") << "d:0,0 ."
                          << "0,"
                          << "" << m0 << none;
    // Negative zero also resets to the unsigned "0,".
    row("decimal on -0") << "d:-0 ."
                         << "0,"
                         << "" << m0 << none;
    row("decimal on 7") << "d:7 ."
                        << "7,"
                        << "" << m0 << none;
    // On a nonzero value the separator is appended even when one is already there, giving text
    // that no longer reads as a number.
    row("decimal twice") << "d:7 . ."
                         << "7,,"
                         << "" << m0 << none;
    // The operator key cannot read "7,," and reports it in the error box.
    row("two commas are no number") << "d:7 . . +"
                                    << "7,,"
                                    << "" << m0 << QStringList{notANumber("7,,")};
    // The decimal key reads the display first, so unreadable text throws.
    row("decimal on ERROR") << "d:ERROR ."
                            << "ERROR"
                            << "" << m0 << QStringList{notANumber("ERROR")};
    row("decimal then digits") << ". 5"
                               << "0,5"
                               << "" << m0 << none;

    // Sign key.
    row("sign of 5") << "d:5 +/-"
                     << "-5"
                     << "" << m0 << none;
    // The sign key reads the display and writes the negated value back in textOf form.
    row("sign of -5") << "d:-5 +/-"
                      << "5"
                      << "" << m0 << none;
    row("sign of 0") << "+/-"
                     << "0"
                     << "" << m0 << none;
    row("sign of 0,") << "d:0, +/-"
                      << "0"
                      << "" << m0 << none;
    // Because the value is rewritten, trailing separators and zeros disappear.
    row("sign rewrites 5,") << "d:5, +/-"
                            << "-5"
                            << "" << m0 << none;
    row("sign rewrites 2,50") << "d:2,50 +/-"
                              << "-2,5"
                              << "" << m0 << none;
    // Negation may exceed the typing limit: the result has 16 characters.
    row("sign makes 16 characters") << "d:123456789012345 +/-"
                                    << "-123456789012345"
                                    << "" << m0 << none;
    // 1234567890123456 has 16 digits, so textOf rounds it to 15 and switches to exponent form.
    row("sign rounds to 15 digits") << "d:1234567890123456 +/-"
                                    << "-1,23456789012346E15"
                                    << "" << m0 << none;
    row("sign on ERROR") << "d:ERROR +/-"
                         << "ERROR"
                         << "" << m0 << QStringList{notANumber("ERROR")};
    // The sign key touches only the display, not the pending addition.
    row("sign keeps registers") << "d:4 + d:2 +/-"
                                << "-2"
                                << "plus=40000" << m0 << none;

    // Character count.
    row("count of 123") << "d:123 <-"
                        << "3"
                        << "" << m0 << none;
    // Counts characters of any text, readable as a number or not.
    row("count of ERROR") << "d:ERROR <-"
                          << "5"
                          << "" << m0 << none;
    row("count of 0") << "<-"
                      << "1"
                      << "" << m0 << none;
    row("count of -12,5") << "d:-12,5 <-"
                          << "5"
                          << "" << m0 << none;
    row("count of nothing") << "d: <-"
                            << "0"
                            << "" << m0 << none;
    // Six Cyrillic letters count as six, one QChar each.
    row("count of Cyrillic") << "d:Память <-"
                             << "6"
                             << "" << m0 << none;
    row("count keeps registers") << "d:3 + d:1234 <-"
                                 << "4"
                                 << "plus=30000" << m0 << none;
}

// Runs the key table with a comma separator.
void TestCalcEngine::keySequences() { checkKeys(u','); }

void TestCalcEngine::pointSeparator_data()
{
    // The same columns, run with '.' as the separator.
    addKeyColumns();
    const QString m0 = initialLabel;
    const QStringList none;
    QTest::newRow("decimal on 0") << "."
                                  << "0."
                                  << "" << m0 << none;
    QTest::newRow("decimal on 0.") << "d:0. ."
                                   << "0."
                                   << "" << m0 << none;
    // With a point separator, "0," is unreadable, so the decimal key throws.
    QTest::newRow("decimal on 0,") << "d:0, ."
                                   << "0,"
                                   << "" << m0 << QStringList{notANumber("0,")};
    QTest::newRow("decimal on 7") << "d:7 ."
                                  << "7."
                                  << "" << m0 << none;
    QTest::newRow("decimal twice") << "d:7 . ."
                                   << "7.."
                                   << "" << m0 << none;
    // Both the key-built "2.5" and the typed "0.25" read with the point separator.
    QTest::newRow("add") << "d:2 . 5 + d:0.25 ="
                         << "2.75"
                         << "plus=27500" << m0 << none;
    QTest::newRow("one third") << "d:1 / d:3 ="
                               << "0.333333333333333"
                               << "div=3333" << m0 << none;
    // With a point separator the comma makes the text unreadable.
    QTest::newRow("comma is no number") << "d:2,5 +"
                                        << "2,5"
                                        << "" << m0 << QStringList{notANumber("2,5")};
    QTest::newRow("sign") << "d:7. +/-"
                          << "-7"
                          << "" << m0 << none;
    QTest::newRow("memory label") << "d:2.5 M+"
                                  << "2.5"
                                  << "mem=25000"
                                  << "Память = 2.5" << none;
    // Exponent form does not depend on the separator.
    QTest::newRow("exponent") << "d:0.00001 +/-"
                              << "-1E-5"
                              << "" << m0 << none;
}

void TestCalcEngine::pointSeparator() { checkKeys(u'.'); }

void TestCalcEngine::textOfNumber_data()
{
    // textOf rules: at most 15 significant digits; plain form from 0,0001 up to below 1E15,
    // exponent form otherwise with no '+' or leading zeros; zero, negative zero and denormals
    // print as "0".
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0L << "0";
    QTest::newRow("negative zero") << -0.0L << "0";
    QTest::newRow("integer") << 12.0L << "12";
    QTest::newRow("hundred") << 100.0L << "100";
    QTest::newRow("fraction") << 2.5L << "2,5";
    QTest::newRow("negative fraction") << -2.5L << "-2,5";
    QTest::newRow("largest plain") << 999999999999999.0L << "999999999999999";
    QTest::newRow("1E15") << 1e15L << "1E15";
    QTest::newRow("1E16") << 1e16L << "1E16";
    QTest::newRow("negative 1E20") << -1e20L << "-1E20";
    QTest::newRow("smallest plain") << 0.0001L << "0,0001";
    QTest::newRow("1E-5") << 0.00001L << "1E-5";
    QTest::newRow("negative 1E-5") << -0.00001L << "-1E-5";
    QTest::newRow("1,5E-5") << 1.5e-5L << "1,5E-5";
    QTest::newRow("below 0,0001") << 0.0001L * 0.99999L << "9,9999E-5";
    QTest::newRow("one third") << 1 / 3.0L << "0,333333333333333";
    QTest::newRow("two thirds rounds up") << 2 / 3.0L << "0,666666666666667";
    QTest::newRow("0,1 + 0,2") << 0.1L + 0.2L << "0,3";
    // Rounding to 15 digits can carry into a new leading digit.
    QTest::newRow("carry to 1") << 0.99999999999999999L << "1";
    // The carry reaches 1E15, which moves the value into exponent form.
    QTest::newRow("carry to 1E15") << 999999999999999.5L << "1E15";
    QTest::newRow("carry to 1E16") << 9999999999999995.0L << "1E16";
    // Here the carry moves the value from exponent form into plain form.
    QTest::newRow("carry into plain form") << 0.00009999999999999999L << "0,0001";
    // These four rows fix a two-step rounding: first to 18 significant digits with ties to even,
    // then to 15 with a tail of 5 rounding up. 1,0000000000000049999 becomes 1,00000000000000500
    // and then 1,00000000000001.
    QTest::newRow("sixteenth digit 4") << 1.0000000000000049L << "1";
    QTest::newRow("18 digits first") << 1.0000000000000049999L << "1,00000000000001";
    // The 18-digit tie ...4995 rounds up to ...500, and that tail lifts the 15th digit.
    QTest::newRow("18-digit tie rounds to odd digit up") << 1000000000000004995.0L << "1,00000000000001E18";
    // The 18-digit tie ...4985 stays at ...498, which is below half and rounds down.
    QTest::newRow("18-digit tie keeps even digit") << 1000000000000004985.0L << "1E18";
    QTest::newRow("exponent with digits") << 123456789012345678.0L << "1,23456789012346E17";
    QTest::newRow("register maximum") << 922337203685477.5807L << "922337203685478";
    QTest::newRow("register minimum") << -922337203685477.5808L << "-922337203685478";
    QTest::newRow("largest extended") << LDBL_MAX << "1,18973149535723E4932";
    QTest::newRow("smallest normal") << LDBL_MIN << "3,36210314311209E-4932";
    // Denormals print as 0 rather than in exponent form.
    QTest::newRow("denormal") << LDBL_MIN / 2 << "0";
    QTest::newRow("negative denormal") << -LDBL_TRUE_MIN << "0";
}

void TestCalcEngine::textOfNumber()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    // The separator is ',' so the expected texts use commas.
    const Calculator calc(u',');
    QCOMPARE(calc.textOf(value), text);
}

void TestCalcEngine::textWithPointSeparator()
{
    const Calculator calc(u'.');
    QCOMPARE(calc.textOf(2.5L), QStringLiteral("2.5"));
    QCOMPARE(calc.textOf(1.5e-5L), QStringLiteral("1.5E-5"));
    QCOMPARE(calc.textOf(0.0001L), QStringLiteral("0.0001"));
    // registerText divides the count by 10000 and writes it with the same separator.
    QCOMPARE(calc.registerText(3333), QStringLiteral("0.3333"));
}

// The C library's numeric locale (set from the environment by QCoreApplication) must not leak
// into either conversion.
void TestCalcEngine::textIgnoresCLocale()
{
    // setlocale with nullptr returns the current name; it is copied at once because the next
    // setlocale call may overwrite that buffer.
    const QByteArray saved = std::setlocale(LC_NUMERIC, nullptr);
    const char *const commaLocales[] = {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    bool found = false;
    for (const char *name : commaLocales) {
        // A locale is used only if it is installed and really has a comma decimal point.
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point == QByteArray(",")) {
            found = true;
            break;
        }
    }
    if (!found) {
        // The locale is restored before skipping, so later tests run as before.
        std::setlocale(LC_NUMERIC, saved.constData());
        QSKIP("no C locale with a decimal comma is installed");
    }
    // Both conversions run while the comma locale is active, and the results are kept for later
    // checks.
    const Calculator point(u'.');
    const Calculator comma(u',');
    const QString pointText = point.textOf(2.5L);
    const long double pointValue = point.valueOf(QStringLiteral("2.5"));
    const QString commaText = comma.textOf(-1.5e-5L);
    const long double commaValue = comma.valueOf(QStringLiteral("0,1E1"));
    // Restored before any check, since a failing QCOMPARE returns at once and would otherwise
    // leave the C locale changed.
    std::setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(pointText, QStringLiteral("2.5"));
    QVERIFY(pointValue == 2.5L);
    QCOMPARE(commaText, QStringLiteral("-1,5E-5"));
    // "0,1E1" is 0,1 times 10.
    QVERIFY(commaValue == 1.0L);
}

void TestCalcEngine::registerText_data()
{
    // A count is a value times 10000; the text is that value in textOf form.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << Q_INT64_C(0) << "0";
    QTest::newRow("one") << Q_INT64_C(10000) << "1";
    QTest::newRow("smallest step") << Q_INT64_C(1) << "0,0001";
    QTest::newRow("negative smallest step") << Q_INT64_C(-1) << "-0,0001";
    QTest::newRow("four decimals") << Q_INT64_C(3333) << "0,3333";
    QTest::newRow("negative") << Q_INT64_C(-20000) << "-2";
    // 999999999999,9999 has 16 significant digits and carries up to 1000000000000.
    QTest::newRow("carry through") << Q_INT64_C(9999999999999999) << "1000000000000";
    // The ends of the qint64 range round to 15 digits in the display.
    QTest::newRow("maximum") << std::numeric_limits<qint64>::max() << "922337203685478";
    QTest::newRow("minimum") << std::numeric_limits<qint64>::min() << "-922337203685478";
}

void TestCalcEngine::registerText()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(Calculator(u',').registerText(count), text);
}

void TestCalcEngine::valueOfGoodText_data()
{
    // valueOf accepts an optional sign, surrounding blanks, a separator on either side, and an E
    // or e exponent with a sign and leading zeros. Results are rounded to long double, underflow
    // reads as 0, and huge inputs are read digit by digit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<long double>("value");

    QTest::newRow("integer") << "12" << 12.0L;
    QTest::newRow("fraction") << "2,5" << 2.5L;
    // "Rounded correctly" means the same long double as the literal 0.1L.
    QTest::newRow("rounded correctly") << "0,1" << 0.1L;
    QTest::newRow("trailing separator") << "5," << 5.0L;
    QTest::newRow("leading separator") << ",5" << 0.5L;
    // A lone separator reads as zero, which is why "0," and "," are zero divisors above.
    QTest::newRow("separator alone") << "," << 0.0L;
    QTest::newRow("blanks around") << "  12 " << 12.0L;
    QTest::newRow("plus sign") << "+3" << 3.0L;
    QTest::newRow("minus sign") << "-3" << -3.0L;
    QTest::newRow("exponent") << "1E3" << 1000.0L;
    QTest::newRow("small e") << "1e-3" << 0.001L;
    QTest::newRow("signed exponent") << "1,5E+2" << 150.0L;
    QTest::newRow("exponent leading zeros") << "25E-0001" << 2.5L;
    QTest::newRow("leading zeros") << "000012,50" << 12.5L;
    QTest::newRow("near the top") << "1E4932" << 1e4932L;
    QTest::newRow("largest extended") << "1,18973149535723176502E4932" << LDBL_MAX;
    QTest::newRow("underflow reads as 0") << "1E-5000" << 0.0L;
    QTest::newRow("huge exponent of zero") << "0E99999999999999999999" << 0.0L;
    // 5000 zeros after the separator cancel the E5000, so the value is exactly 0,1.
    QTest::newRow("huge exponent on tiny digits") << "0," + QString(5000, u'0') + "1E5000" << 0.1L;
    QTest::newRow("many digits") << "1" + QString(9999, u'0') + "E-9999" << 1.0L;
    QTest::newRow("many fraction digits") << "0," + QString(9990, u'3') << 1 / 3.0L;
    QTest::newRow("register maximum") << "922337203685477,5807" << 922337203685477.5807L;
}

void TestCalcEngine::valueOfGoodText()
{
    QFETCH(QString, text);
    QFETCH(long double, value);
    const long double read = Calculator(u',').valueOf(text);
    // Exact equality is required; on failure, ldText prints every digit read.
    QVERIFY2(read == value, qPrintable(ldText(read)));
}

void TestCalcEngine::valueOfBadText_data()
{
    QTest::addColumn<QString>("text");
    // Rejected texts include empty or sign-only input, inner or tab blanks, a wrong separator, nan
    // and inf spellings, hex, trailing junk and values beyond long double range.
    const char *const texts[] = {"",       " ",       "+",    "-",    "E5",   "1E",       "1E+",  "1,2,3",
                                 "1.5",    "5 5",     "- 5",  "1 E5", "1E5,", "1E5 5",    "abc",  "ERROR",
                                 "nan",    "NaN",     "inf",  "-inf", "INF",  "infinity", "0x10", "1E99999",
                                 "1E4933", "-1E4933", "12\t", "\t12", "5%"};
    for (const char *text : texts)
        QTest::newRow(text[0] ? text : "empty") << QString::fromLatin1(text);
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663");
    QTest::newRow("fullwidth digit") << QStringLiteral("\uff15");
    QTest::newRow("non-breaking space") << QStringLiteral("\u00a05");
    // A 1 followed by 9999 zeros, with no exponent, is rejected.
    QTest::newRow("too many digits") << "1" + QString(9999, u'0');
}

void TestCalcEngine::valueOfBadText()
{
    QFETCH(QString, text);
    try {
        const long double value = Calculator(u',').valueOf(text);
        // Reached only when valueOf returned instead of throwing; the message shows what it read.
        QFAIL(qPrintable("read as " + ldText(value)));
    } catch (const platform::Error &e) {
        // The message must quote the text exactly, with an empty text giving ''.
        QCOMPARE(e.message(), "'" + text + "' is not a valid floating point value");
    }
}

void TestCalcEngine::countOfNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count"); // ignored when error is set
    QTest::addColumn<bool>("error");

    QTest::newRow("four") << "4" << Q_INT64_C(40000) << false;
    // countOf multiplies by 10000 and rounds to the nearest count with ties to even.
    QTest::newRow("rounded to four decimals") << "0,33333" << Q_INT64_C(3333) << false;
    QTest::newRow("negative") << "-2,5" << Q_INT64_C(-25000) << false;
    // Half a step rounds to the even count: 0,5 goes to 0, 1,5 to 2 and 2,5 to 2.
    QTest::newRow("tie down to even") << "0,00005" << Q_INT64_C(0) << false;
    QTest::newRow("tie up to even") << "0,00015" << Q_INT64_C(2) << false;
    QTest::newRow("tie 2,5 to even") << "0,00025" << Q_INT64_C(2) << false;
    QTest::newRow("negative tie") << "-0,00005" << Q_INT64_C(0) << false;
    QTest::newRow("below half") << "0,00004" << Q_INT64_C(0) << false;
    QTest::newRow("maximum") << "922337203685477,5807" << std::numeric_limits<qint64>::max() << false;
    QTest::newRow("minimum") << "-922337203685477,5808" << std::numeric_limits<qint64>::min() << false;
    // One step past either end of qint64 throws.
    QTest::newRow("above maximum") << "922337203685477,5808" << Q_INT64_C(0) << true;
    QTest::newRow("below minimum") << "-922337203685477,5809" << Q_INT64_C(0) << true;
    QTest::newRow("fifteen nines") << "999999999999999" << Q_INT64_C(0) << true;
    // 1E4932 times 10000 overflows long double.
    QTest::newRow("product overflows") << "1E4932" << Q_INT64_C(0) << true;
    QTest::newRow("negative product overflows") << "-1E4932" << Q_INT64_C(0) << true;
}

void TestCalcEngine::countOfNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, count);
    QFETCH(bool, error);
    // Every text here reads; only countOf is expected to throw.
    const long double value = Calculator(u',').valueOf(text);
    try {
        const qint64 got = Calculator::countOf(value);
        QVERIFY2(!error, qPrintable(QString::number(got)));
        QCOMPARE(got, count);
    } catch (const platform::Error &e) {
        QVERIFY2(error, qPrintable(e.message()));
        // Any error from countOf must be the invalid operation, never a parse error.
        QCOMPARE(e.message(), invalidOperation);
    }
}

// Whatever the user typed, every key either works or throws platform::Error without touching the
// registers; "=" throws nothing but the zero divisor's error.
void TestCalcEngine::hostileDisplays_data()
{
    // Displays include empty, non-numeric, out-of-range, denormal, near-limit, zero forms and
    // 10000-character strings.
    QTest::addColumn<QString>("display");
    const char *const texts[] = {
        "",           "nan",  "-inf",  ",,,", "1E99999", "-1E-99999", "1,5E-4950", "1E4932", "-1,18973149535723E4932",
        "3,36E-4932", "9E18", "ERROR", "0,",  "-0"};
    for (const char *text : texts)
        QTest::newRow(text[0] ? text : "empty") << QString::fromLatin1(text);
    QTest::newRow("10000 nines") << QString(10000, u'9');
    QTest::newRow("10000 characters of junk") << QString(10000, u'Ж');
    QTest::newRow("tiny with many digits") << "0," + QString(9998, u'0') + "1";
}

void TestCalcEngine::hostileDisplays()
{
    // The same hostile display is given to every key, once per pending operation.
    QFETCH(QString, display);
    // Each operand register in turn holds a left operand, so "=" runs every step on the display.
    for (const calc::Op op : {calc::Op::Div, calc::Op::Mul, calc::Op::Minus, calc::Op::Plus}) {
        // A fresh engine per operation keeps the runs apart.
        Calculator calc(u',');
        // Puts -75000 in the operation's register, so "=" later has a left operand.
        calc.operatorKey(op, QStringLiteral("-7,5"));
        // Memory count 9223372036854770000 is 5807 below the qint64 maximum, so adding almost any
        // positive display overflows.
        calc.memoryPlus(QStringLiteral("922337203685477"));
        // Checks registers only when the key throws; a key that succeeds may change them.
        const auto expectUnchangedOnError = [&](auto key) {
            const Registers before = calc.registers();
            try {
                key();
            } catch (const platform::Error &) {
                QVERIFY(calc.registers() == before);
            }
        };
        expectUnchangedOnError([&] { calc.decimalKey(display); });
        expectUnchangedOnError([&] { calc.signKey(display); });
        expectUnchangedOnError([&] { calc.memoryPlus(display); });
        expectUnchangedOnError([&] { calc.memoryMinus(display); });
        // digitKey and characterCountKey are called outside any try, so they are expected not to
        // throw on any display.
        const QString typed = calc.digitKey(display, 3);
        // At or past the length limit the display comes back unchanged.
        if (display.size() >= Calculator::maxEntryLength)
            QCOMPARE(typed, display);
        else
            QVERIFY(typed == u"3" || typed == display + u'3');
        QCOMPARE(Calculator::characterCountKey(display), QString::number(display.size()));
        // "=" throws only for a zero divisor, and then before anything changed.
        const Registers beforeEquals = calc.registers();
        try {
            const QString result = calc.equals(display);
            // ERROR is the only non-number "=" may show.
            if (result != u"ERROR")
                calc.valueOf(result); // throws, and so fails the test, when "=" shows a non-number
        } catch (const platform::Error &e) {
            QCOMPARE(e.message(), divisionByZero);
            QVERIFY(op == calc::Op::Div);
            // The divisor that failed must read as zero, as "0," or "-0" do.
            QCOMPARE(calc.valueOf(display), 0.0L);
            QVERIFY(calc.registers() == beforeEquals);
        }
        // Runs last because a successful operator key replaces the pending operand that "=" above
        // relied on.
        expectUnchangedOnError([&] { calc.operatorKey(op, display); });
    }
}

// Runs the tests with a QCoreApplication, so nothing needs a display; the moc include builds the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestCalcEngine)
#include "tst_calc_engine.moc"
