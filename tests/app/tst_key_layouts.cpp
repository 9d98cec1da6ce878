// Command keys and the text boxes' Ctrl keys under the desktop's layouts: a key counts as
// the Latin letter or digit it gives (AZERTY, Dvorak, QWERTZ), by its place on the US
// keyboard only when it gives a letter of another script (Russian, Greek), and always by
// its place under the program's own layout. Key events carry what X11 and Wayland give:
// the X key code, the key symbol of the current layout, Qt's key and the text.

#include "app_helpers.h"

#include "widgets/find_bar.h"
#include "widgets/key_router.h"
#include "widgets/note_search.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest/qtestspontaneevent.h>

using namespace apptest;

namespace {

// X key codes of the physical keys (evdev + 8).
enum : quint32 {
    kKey1 = 10,
    kKey2 = 11,
    kKey3 = 12,
    kKeyI = 31,
    kKeyF = 41,
    kKeyY = 29,
    kKeyLeftBracket = 34,
    kKeyS = 39,
};

// X key symbols of the layouts' keys (Latin-1 symbols are their character codes).
enum : quint32 {
    kSymAmpersand = 0x26,
    kSymApostrophe = 0x27,
    kSymPeriod = 0x2e,
    kSymEacute = 0xe9,
    kSymCyrillicShortI = 0x6ca,
    kSymCyrillicA = 0x6c1,
    kSymCyrillicEf = 0x6c6,
    kSymCyrillicIe = 0x6c5,
    kSymCyrillicU = 0x6d5,
    kSymCyrillicHa = 0x6c8,
    kSymCyrillicYeru = 0x6d9,
    kSymGreekFinalSmallSigma = 0x7f2,
};

// The Qt key X11 gives for a key symbol: a letter's upper-case code, a symbol's own.
int qtKeyOf(quint32 symbol, const QString &text)
{
    return text.isEmpty() ? int(symbol) : int(text.at(0).toUpper().unicode());
}

QString textOf(quint32 symbol)
{
    if (symbol < 0x100)
        return QString(QChar(char16_t(symbol)));
    switch (symbol) {
    case kSymCyrillicShortI:
        return QStringLiteral("й");
    case kSymCyrillicEf:
        return QStringLiteral("ф");
    case kSymCyrillicA:
        return QStringLiteral("а");
    case kSymCyrillicIe:
        return QStringLiteral("е");
    case kSymCyrillicU:
        return QStringLiteral("у");
    case kSymCyrillicHa:
        return QStringLiteral("х");
    case kSymCyrillicYeru:
        return QStringLiteral("ы");
    case kSymGreekFinalSmallSigma:
        return QStringLiteral("ς");
    }
    return {};
}

// Delivers a key the way Qt delivers a window system's key: first a shortcut override
// carrying the native codes; when nothing claims it, Qt's shortcuts get their chance by
// the key (a non-spontaneous press goes through them) and, unmatched, the press goes to
// the widget; when claimed, the press goes straight to the widget.
void sendSymbolKey(QWidget *target, quint32 code, quint32 symbol, Qt::KeyboardModifiers modifiers)
{
    const QString text = textOf(symbol);
    const int key = qtKeyOf(symbol, text);
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, code, symbol, 0, text);
    override.ignore();
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, code, symbol, 0, text);
    if (override.isAccepted()) {
        QSpontaneKeyEvent::setSpontaneous(&press);
        qApp->notify(target, &press);
    } else {
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, code, symbol, 0, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(target, &release);
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TestKeyLayouts : public QObject {
    Q_OBJECT
private slots:
    void altKeys_data();
    void altKeys();
    void ctrlA_data();
    void ctrlA();
    void findKeys_data();
    void findKeys();
};

void TestKeyLayouts::altKeys_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<quint32>("symbol");
    QTest::addColumn<int>("ownLayout");
    QTest::addColumn<QString>("command"); // empty: no command

    const int desktop = int(text::InputLayout::Desktop);
    const auto row = [&](const char *name, quint32 code, quint32 symbol, const char *command, int own) {
        QTest::newRow(name) << code << symbol << own << QString::fromLatin1(command);
    };
    // us
    row("us: Q key", kScanQ, 'q', "Action1_1", desktop);
    row("us: A key", kScanA, 'a', "Action1_2", desktop);
    row("us: 1 key", kKey1, '1', "Alt1", desktop);
    // fr (AZERTY): the letter on the key counts; the digit row's symbols count as digits.
    row("fr: A on the US Q key", kScanQ, 'a', "Action1_2", desktop);
    row("fr: Q on the US A key", kScanA, 'q', "Action1_1", desktop);
    row("fr: W on the US Z key", kScanZ, 'w', "Action2_1", desktop);
    row("fr: Z on the US W key", kScanW, 'z', "Action1_3", desktop);
    row("fr: & on the 1 key", kKey1, kSymAmpersand, "Alt1", desktop);
    row("fr: é on the 2 key", kKey2, kSymEacute, "Alt2", desktop);
    // us dvorak: its letters count; its punctuation on the US letter keys counts as nothing.
    row("dvorak: Q on the US X key", kScanX, 'q', "Action1_1", desktop);
    row("dvorak: C on the US I key", kKeyI, 'c', "Action1_5", desktop);
    row("dvorak: ' on the US Q key", kScanQ, kSymApostrophe, "", desktop);
    row("dvorak: . on the US E key", kScanE, kSymPeriod, "", desktop);
    row("dvorak: J on the US C key", kScanC, 'j', "", desktop);
    // de (QWERTZ)
    row("de: Z on the US Y key", kKeyY, 'z', "Action1_3", desktop);
    row("de: Y on the US Z key", kScanZ, 'y', "", desktop);
    row("de: 3 key", kKey3, '3', "Alt3", desktop);
    // ru: Cyrillic letters count by their place.
    row("ru: й on the US Q key", kScanQ, kSymCyrillicShortI, "Action1_1", desktop);
    row("ru: ф on the US A key", kScanA, kSymCyrillicEf, "Action1_2", desktop);
    row("ru: е on the US T key", kScanT, kSymCyrillicIe, "Action5_1", desktop);
    row("ru: х on the US [ key", kKeyLeftBracket, kSymCyrillicHa, "", desktop);
    row("ru: 1 key", kKey1, '1', "Alt1", desktop);
    // "us,ru" with the Russian group active: the symbols are the Russian ones.
    row("us,ru: у on the US E key", kScanE, kSymCyrillicU, "Action3_1", desktop);
    row("us,ru: ы on the US S key", kKeyS, kSymCyrillicYeru, "", desktop);
    // Greek, another script.
    row("el: ς on the US W key", kScanW, kSymGreekFinalSmallSigma, "Action2_1", desktop);
    // No symbol known (an input method's key): its place.
    row("no symbol: the US R key", kScanR, 0, "Action4_1", desktop);
    // The program's own layout replaces the desktop's: every key by its place.
    row("own English over fr: the US Q key", kScanQ, 'a', "Action1_1", int(text::InputLayout::English));
    row("own Russian over dvorak: the US Q key", kScanQ, kSymApostrophe, "Action1_1", int(text::InputLayout::Russian));
}

void TestKeyLayouts::altKeys()
{
    QFETCH(quint32, code);
    QFETCH(quint32, symbol);
    QFETCH(int, ownLayout);
    QFETCH(QString, command);

    WindowFixture f;
    f.show();
    auto *note = f.child<widgets::Memo>("note");
    QTRY_COMPARE(QApplication::focusWidget(), note);
    f.window->keyRouter().setInputLayout(text::InputLayout(ownLayout));
    QList<QAction *> fired;
    for (QAction *action : f.window->ActionList1())
        connect(action, &QAction::triggered, note, [&fired, action] { fired.append(action); });

    sendSymbolKey(note, code, symbol, Qt::AltModifier);

    QStringList names;
    for (QAction *action : fired)
        names.append(action->objectName());
    QCOMPARE(names, command.isEmpty() ? QStringList() : QStringList{command});
    if (!command.isEmpty())
        QCOMPARE(note->text(), QString());
}

void TestKeyLayouts::ctrlA_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<quint32>("symbol");
    QTest::addColumn<int>("ownLayout");
    QTest::addColumn<bool>("selectsAll");

    const int desktop = int(text::InputLayout::Desktop);
    QTest::newRow("us: A key") << quint32(kScanA) << quint32('a') << desktop << true;
    QTest::newRow("fr: A on the US Q key") << quint32(kScanQ) << quint32('a') << desktop << true;
    QTest::newRow("fr: Q on the US A key") << quint32(kScanA) << quint32('q') << desktop << false;
    QTest::newRow("dvorak: A key") << quint32(kScanA) << quint32('a') << desktop << true;
    QTest::newRow("ru: ф on the US A key") << quint32(kScanA) << quint32(kSymCyrillicEf) << desktop << true;
    QTest::newRow("own English over fr: the US A key")
        << quint32(kScanA) << quint32('q') << int(text::InputLayout::English) << true;
    QTest::newRow("own English over fr: the US Q key")
        << quint32(kScanQ) << quint32('a') << int(text::InputLayout::English) << false;
}

void TestKeyLayouts::ctrlA()
{
    QFETCH(quint32, code);
    QFETCH(quint32, symbol);
    QFETCH(int, ownLayout);
    QFETCH(bool, selectsAll);

    WindowFixture f;
    f.show();
    auto *note = f.child<widgets::Memo>("note");
    QTRY_COMPARE(QApplication::focusWidget(), note);
    note->setPlainText(QStringLiteral("abc"));
    QTextCursor start = note->textCursor();
    start.movePosition(QTextCursor::Start);
    note->setTextCursor(start);
    f.window->keyRouter().setInputLayout(text::InputLayout(ownLayout));

    sendSymbolKey(note, code, symbol, Qt::ControlModifier);

    QCOMPARE(note->textCursor().selectedText(), selectsAll ? QStringLiteral("abc") : QString());
    QCOMPARE(note->text(), QStringLiteral("abc"));
}

void TestKeyLayouts::findKeys_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<quint32>("symbol");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("opens"); // "bar", "search" or nothing

    QTest::newRow("us: Ctrl+F") << quint32(kKeyF) << quint32('f') << false << u"bar"_qs;
    QTest::newRow("fr: Ctrl+F, the F key") << quint32(kKeyF) << quint32('f') << false << u"bar"_qs;
    QTest::newRow("ru: Ctrl+а in F's place") << quint32(kKeyF) << quint32(kSymCyrillicA) << false << u"bar"_qs;
    QTest::newRow("dvorak: F on the US Y key") << quint32(kKeyY) << quint32('f') << false << u"bar"_qs;
    QTest::newRow("dvorak: U on the US F key") << quint32(kKeyF) << quint32('u') << false << QString();
    QTest::newRow("ru: Ctrl+Shift+А in F's place") << quint32(kKeyF) << quint32(kSymCyrillicA) << true << u"search"_qs;
}

void TestKeyLayouts::findKeys()
{
    QFETCH(quint32, code);
    QFETCH(quint32, symbol);
    QFETCH(bool, shift);
    QFETCH(QString, opens);

    WindowFixture f;
    f.show();
    auto *note = f.child<widgets::Memo>("note");
    QTRY_COMPARE(QApplication::focusWidget(), note);

    sendSymbolKey(note, code, symbol, Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier));

    const widgets::FindBar *bar = widgets::FindBar::existing(note);
    QCOMPARE(bar && bar->isVisible(), opens == u"bar"_qs);
    QCOMPARE(f.window->noteSearch().isVisible(), opens == u"search"_qs);
    QCOMPARE(note->text(), QString());
}

QTEST_MAIN(TestKeyLayouts)
#include "tst_key_layouts.moc"
