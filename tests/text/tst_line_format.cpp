// The line-file coding: code page 1251 both ways, checked against ICU, line breaks both
// ways, and the canonical form a load compares. Plain logic, no files.

#include "text/code_page_1251.h"
#include "text/line_format.h"

#include <QStringDecoder>
#include <QTest>

using namespace text;

class LineFormatTest : public QObject {
    Q_OBJECT

private slots:
    void writing_data();
    void writing();
    void reading_data();
    void reading();
    void canonicalLineFile_data();
    void canonicalLineFile();
    void longestLine_data();
    void longestLine();
    void tableMatchesIcu();
    void byteTableHoldsEveryByteOnce();
    void allByteValuesRoundTrip();
    void unmappable_data();
    void unmappable();
    void fits_data();
    void fits();
    void restrictKeepsLineBreaks();
};

// ---- Line breaks --------------------------------------------------------------------------

void LineFormatTest::writing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Every break form in text (\n, U+2029, U+2028, a lone \r, or \r\n) is written as one CR LF; a
    // final break gives a final CR LF and none is added where the text has none.
    QTest::newRow("empty text, empty file") << QString() << QByteArray();
    QTest::newRow("one line, no final break") << u"abc"_qs << QByteArray("abc");
    QTest::newRow("one line with final break") << u"abc\n"_qs << QByteArray("abc\r\n");
    QTest::newRow("two lines") << u"a\nb"_qs << QByteArray("a\r\nb");
    QTest::newRow("two lines and final break") << u"a\nb\n"_qs << QByteArray("a\r\nb\r\n");
    QTest::newRow("only a break") << u"\n"_qs << QByteArray("\r\n");
    QTest::newRow("empty lines") << u"\n\nx\n\n"_qs << QByteArray("\r\n\r\nx\r\n\r\n");
    QTest::newRow("paragraph separator") << u"a\u2029b\u2029"_qs << QByteArray("a\r\nb\r\n");
    QTest::newRow("line separator") << u"a\u2028b"_qs << QByteArray("a\r\nb");
    QTest::newRow("CR LF already in text is one break") << u"a\r\nb"_qs << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << u"a\rb"_qs << QByteArray("a\r\nb");
    QTest::newRow("tab and spaces kept") << u" a\tb "_qs << QByteArray(" a\tb ");
    QTest::newRow("Cyrillic") << u"Привет\nЁж ё"_qs << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xA8\xE6\x20\xB8");
    QTest::newRow("1251 punctuation") << u"№ «€» — …"_qs << QByteArray("\xB9 \xAB\x88\xBB \x97 \x85");
    // A leading U+FEFF is an ordinary character with no byte of its own, so it becomes '?'; no
    // header is written or stripped.
    QTest::newRow("byte-order mark in text is no header") << u"\uFEFFa"_qs << QByteArray("?a");
    QTest::newRow("U+0000 around a break") << QChar(0) + u"\n"_qs + QChar(0) << QByteArray("?\r\n?");
}

void LineFormatTest::writing()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(lineFileBytes(text), bytes);
}

void LineFormatTest::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Reading turns CR LF, a lone CR and a lone LF each into one '\n'; only CR followed by LF
    // pairs up.
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << u"a\nb\n"_qs;
    QTest::newRow("lone CR") << QByteArray("a\rb") << u"a\nb"_qs;
    QTest::newRow("lone LF") << QByteArray("a\nb") << u"a\nb"_qs;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << u"a\n\nb"_qs;
    // The first CR has no LF after it and stands alone; the following CR LF is the second break.
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << u"a\n\nb"_qs;
    QTest::newRow("CR at the end") << QByteArray("a\r") << u"a\n"_qs;
    QTest::newRow("mixed") << QByteArray("1\r\n2\r3\n4\r\n") << u"1\n2\n3\n4\n"_qs;
    // The length argument is needed because the literal holds a zero byte; the text ends at that
    // byte, so "cd" and the break are lost.
    QTest::newRow("zero byte cuts") << QByteArray("ab\0cd\r\n", 7) << u"ab"_qs;
    QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << QString();
    // The CR before the zero byte still counts as a break, then reading stops.
    QTest::newRow("zero byte after CR") << QByteArray("a\r\0\nb", 5) << u"a\n"_qs;
    QTest::newRow("Cyrillic") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xA8\xB8") << u"Привет\nЁё"_qs;
    QTest::newRow("byte 0x98") << QByteArray("\x98") << u"\u0098"_qs;
}

void LineFormatTest::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(lineFileText(bytes), text);
}

void LineFormatTest::canonicalLineFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("canonical");

    // The canonical form uses CR LF for every break and ends at the first zero byte.
    QTest::newRow("already canonical") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR LF beside a lone LF") << QByteArray("a\r\nb\nc") << QByteArray("a\r\nb\r\nc");
    QTest::newRow("cut at a zero byte") << QByteArray("ab\0c\nd", 6) << QByteArray("ab");
    QTest::newRow("high bytes kept") << QByteArray("\xcf\x98\n\xff") << QByteArray("\xcf\x98\r\n\xff");
}

void LineFormatTest::canonicalLineFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, canonical);
    const QByteArray result = text::canonicalLineFile(bytes);
    QCOMPARE(result, canonical);
    // The program writes the canonical form for the text these bytes read as.
    QCOMPARE(result, lineFileBytes(lineFileText(bytes)));
    // A file already in that form is not copied (large notes load without a second buffer).
    if (bytes == canonical && !bytes.isEmpty())
        QCOMPARE(result.constData(), bytes.constData());
}

void LineFormatTest::longestLine_data()
{
    QTest::addColumn<QByteArray>("lineFile");
    QTest::addColumn<qsizetype>("longest");

    QTest::newRow("empty") << QByteArray() << qsizetype(0);
    QTest::newRow("one line") << QByteArray("abc") << qsizetype(3);
    // Lengths are counted in bytes between CR LF pairs; with one byte per character these are
    // character counts.
    QTest::newRow("breaks are no characters") << QByteArray("ab\r\ncde\r\n") << qsizetype(3);
    QTest::newRow("longest last") << QByteArray("a\r\nbcde") << qsizetype(4);
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << qsizetype(0);
}

void LineFormatTest::longestLine()
{
    QFETCH(QByteArray, lineFile);
    QFETCH(qsizetype, longest);
    QCOMPARE(text::longestLine(lineFile), longest);
}

void LineFormatTest::byteTableHoldsEveryByteOnce()
{
    // Every byte but 0 belongs to exactly one code unit, and back.
    const std::array<unsigned char, 65536> &table = byteTable();
    int entries = 0;
    for (int c = 0; c < 65536; ++c) {
        const unsigned char byte = table[size_t(c)];
        if (byte == 0)
            continue;
        ++entries;
        // Checking both directions, with charOf1251 giving one unit per byte, means no two units
        // share a byte; 255 entries then cover every byte from 1 to 255.
        QCOMPARE(charOf1251(byte).unicode(), char16_t(c));
        QCOMPARE(byteOf1251(char16_t(c)), int(byte));
    }
    QCOMPARE(entries, 255);
    // U+0000 gets no byte, so it never encodes to a zero byte.
    QCOMPARE(byteOf1251(0), -1);
}

void LineFormatTest::tableMatchesIcu()
{
    QStringDecoder icu("windows-1251");
    // The test fails rather than skips when no decoder by this name is available.
    QVERIFY(icu.isValid());
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString expected = icu.decode(byte);
        QVERIFY(!icu.hasError());
        // Each byte must decode to exactly one code unit, which the front() calls below rely on.
        QCOMPARE(expected.size(), 1);
        QCOMPARE(decode1251(byte), expected);
        if (b == 0) {
            // U+0000 has the byte 0, which would end the text at the next read: it is
            // written as '?' like any character the files cannot hold.
            QCOMPARE(encode1251(expected), QByteArray("?"));
            QVERIFY(!fits1251(expected.front()));
            continue;
        }
        QCOMPARE(encode1251(expected), byte);
        QVERIFY2(fits1251(expected.front()), qPrintable(QString::number(b, 16)));
    }
}

void LineFormatTest::allByteValuesRoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // One character per byte, the undefined byte included.
    QCOMPARE(decode1251(all).size(), 256);
    // Every byte but the zero, which comes back as '?'.
    QCOMPARE(encode1251(decode1251(all)), '?' + all.mid(1));

    // Through the line file: every byte but the zero, which ends the text, and the break
    // bytes, which become CR LF.
    QByteArray body;
    // Zero, CR and LF are left out because the line file does not keep them as they are.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            body.append(char(b));
    }
    // Two lines, so the break between them is also read and written back.
    const QByteArray file = body + "\r\n" + body;
    QCOMPARE(lineFileBytes(lineFileText(file)), file);
    // The byte '?' appears once in body; no other byte decodes to a '?', so no byte was read as
    // unknown.
    QCOMPARE(lineFileText(body).count(u'?'), 1); // only the byte '?' itself
}

void LineFormatTest::unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // A surrogate pair is one character and gives one '?', while each lone surrogate below gives
    // its own.
    QTest::newRow("emoji is one '?'") << u"a\U0001F600b"_qs << QByteArray("a?b");
    QTest::newRow("two emoji") << u"\U0001F600\U0001F44D"_qs << QByteArray("??");
    QTest::newRow("CJK") << u"中文"_qs << QByteArray("??");
    QTest::newRow("combining mark") << u"e\u0301"_qs << QByteArray("e?");
    QTest::newRow("Greek") << u"αβ"_qs << QByteArray("??");
    QTest::newRow("lone high surrogate") << u"a"_qs + QChar(0xD83D) + u"b"_qs << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << u"a"_qs + QChar(0xDE00) << QByteArray("a?");
    QTest::newRow("high surrogate at the end") << u"a"_qs + QChar(0xD83D) << QByteArray("a?");
    // Latin-1 characters whose code is a 1251 byte with another meaning.
    QTest::newRow("C1 control U+0085 is not '…'") << u"\u0085"_qs << QByteArray("?");
    QTest::newRow("U+0081 is not 'Ѓ'") << u"\u0081"_qs << QByteArray("?");
    // These Latin-1 codes equal 1251 bytes that mean other letters, so a character's code must
    // never be used as its byte.
    QTest::newRow("ÿ is not 'я'") << u"ÿé"_qs << QByteArray("??");
    QTest::newRow("replacement character") << u"\uFFFD"_qs << QByteArray("?");
    // A zero byte would end the text at the next read and lose the rest for good.
    QTest::newRow("U+0000 in the middle")
        << u"pasted"_qs + QChar(0) + u"hidden tail"_qs << QByteArray("pasted?hidden tail");
    QTest::newRow("U+0000 first and last") << QChar(0) + u"a"_qs + QChar(0) << QByteArray("?a?");
    QTest::newRow("U+0000 only") << QString(3, QChar(0)) << QByteArray("???");
}

void LineFormatTest::unmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encode1251(text), bytes);
    QCOMPARE(lineFileBytes(text), bytes);
    // fromLatin1 stands for the filtered text only because every expected byte in these rows is
    // ASCII.
    QCOMPARE(restrictTo1251(text), QString::fromLatin1(bytes));
    // Read back whole: what the input filter leaves is what the next load shows.
    QCOMPARE(lineFileText(lineFileBytes(text)), restrictTo1251(text));
    // An unmappable character must never turn into a control or zero byte, which reading would
    // take as a break or as the end.
    for (const char b : lineFileBytes(text))
        QVERIFY2(uchar(b) >= 0x20, "control or zero byte for an unmappable character");
}

void LineFormatTest::fits_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("fits");

    QTest::newRow("ASCII letter") << QChar(u'A') << true;
    QTest::newRow("tab") << QChar(u'\t') << true;
    QTest::newRow("Ё") << QChar(0x0401) << true;
    QTest::newRow("я") << QChar(0x044F) << true;
    QTest::newRow("euro sign") << QChar(0x20AC) << true;
    // Per the row names, U+0098 counts as fitting because it is the character the undefined byte
    // reads as.
    QTest::newRow("U+0098, the undefined byte") << QChar(0x0098) << true;
    QTest::newRow("no-break space") << QChar(0x00A0) << true;
    QTest::newRow("C1 control U+0085") << QChar(0x0085) << false;
    QTest::newRow("ÿ") << QChar(0x00FF) << false;
    QTest::newRow("CJK") << QChar(0x4E2D) << false;
    QTest::newRow("surrogate half") << QChar(0xD83D) << false;
    QTest::newRow("paragraph separator") << QChar(0x2029) << false;
    QTest::newRow("U+0000, whose byte ends a line file") << QChar(0) << false;
}

void LineFormatTest::fits()
{
    QFETCH(QChar, c);
    QFETCH(bool, fits);
    QCOMPARE(fits1251(c), fits);
}

// U+2029 and U+2028 do not fit (see fits_data), yet the filter keeps them as breaks, and the
// emoji's surrogate pair collapses to one '?'.
void LineFormatTest::restrictKeepsLineBreaks()
{
    // What the Enter key and a paste put into a text box are breaks, not unknown characters.
    QCOMPARE(restrictTo1251(u"a\u2029b\u2028c\nd\re\U0001F600"_qs), u"a\u2029b\u2028c\nd\re?"_qs);
}

// Runs without a GUI; the .moc include is needed for the Q_OBJECT class in this .cpp file.
QTEST_GUILESS_MAIN(LineFormatTest)
#include "tst_line_format.moc"
