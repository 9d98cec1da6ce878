// The fingerprint a page keeps of its file's bytes: any change of a byte, of the length or
// of the order gives another.

#include "text/fingerprint.h"

#include <QSet>
#include <QtTest>

class FingerprintTest : public QObject {
    Q_OBJECT
private slots:
    void tellsChangesApart();
};

void FingerprintTest::tellsChangesApart()
{
    QByteArray base(200, '\0');
    for (int i = 0; i < base.size(); ++i)
        base[i] = char('a' + i % 26);
    QSet<quint64> seen{text::fingerprint(base)};
    QCOMPARE(text::fingerprint(base), text::fingerprint(QByteArray(base)));
    // Each byte flipped, in the 32-byte blocks and in the tail.
    for (int i = 0; i < base.size(); ++i) {
        QByteArray changed = base;
        changed[i] = char(changed[i] ^ 1);
        seen.insert(text::fingerprint(changed));
    }
    QCOMPARE(seen.size(), base.size() + 1);
    // Words swapped between lanes and between blocks; a length that adds only zero bytes.
    QByteArray swapped = base;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    QVERIFY(text::fingerprint(swapped) != text::fingerprint(base));
    swapped = base;
    std::swap_ranges(swapped.begin(), swapped.begin() + 32, swapped.begin() + 32);
    QVERIFY(text::fingerprint(swapped) != text::fingerprint(base));
    QVERIFY(text::fingerprint(QByteArray(64, '\0')) != text::fingerprint(QByteArray(65, '\0')));
    QVERIFY(text::fingerprint(QByteArray()) != text::fingerprint(QByteArray(1, '\0')));
}

QTEST_GUILESS_MAIN(FingerprintTest)
#include "tst_fingerprint.moc"
