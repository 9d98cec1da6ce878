#include "widgets/key_router.h"

#include "text/code_page_1251.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace widgets {

using text::InputLayout;
using text::layoutChar;
using text::restrictTo1251;
namespace {

bool isTextBox(QObject *object)
{
    return qobject_cast<QPlainTextEdit *>(object) || qobject_cast<QLineEdit *>(object)
           || qobject_cast<QTextEdit *>(object);
}

constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

KeyRouter::KeyRouter(QObject *parent) : QObject(parent) {}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_resending)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (routeCommand(key))
            return true;
        return isTextBox(watched) && (retypeEditingKey(watched, key) || retypeText(watched, key));
    }
    case QEvent::ShortcutOverride: {
        // Alt+й must not reach a text box as a character, nor Qt's shortcuts match a
        // letter other than the one the key counts as: claim it so it arrives as a key
        // press, which routeCommand then turns into the command.
        auto *key = static_cast<QKeyEvent *>(event);
        if (controlFor(key) || (commandFor(key) && key->key() != commandLetter(key).unicode())) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        if (!isTextBox(watched))
            return false;
        auto *im = static_cast<QInputMethodEvent *>(event);
        const QString safe = restrictTo1251(im->commitString());
        if (safe == im->commitString())
            return false;
        QInputMethodEvent copy(im->preeditString(), im->attributes());
        copy.setCommitString(safe, im->replacementStart(), im->replacementLength());
        m_resending = true;
        QCoreApplication::sendEvent(watched, &copy);
        m_resending = false;
        return true;
    }
    default:
        return false;
    }
}

QChar KeyRouter::commandLetter(const QKeyEvent *key) const
{
    return text::commandKey(m_layout, key->nativeScanCode(), key->nativeVirtualKey());
}

std::function<void()> KeyRouter::commandFor(const QKeyEvent *key) const
{
    // While a modal box (an error box) is open the window behind it takes no commands,
    // as its own shortcuts do not fire then either.
    if ((key->modifiers() & kCommandModifiers) != Qt::AltModifier || !m_commands || QApplication::activeModalWidget())
        return {};
    const QChar letter = commandLetter(key);
    return letter.isNull() ? std::function<void()>() : m_commands(letter);
}

std::function<void()> KeyRouter::controlFor(const QKeyEvent *key) const
{
    // Claimed in every text box and every layout: the Ctrl keys of the table are no text
    // box's own, so no widget's shortcut is overridden.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (kCommandModifiers | Qt::ShiftModifier);
    if ((modifiers & kCommandModifiers) != Qt::ControlModifier || !m_controls || QApplication::activeModalWidget())
        return {};
    const QChar letter = commandLetter(key);
    return letter.isNull() ? std::function<void()>() : m_controls(letter, modifiers & Qt::ShiftModifier);
}

bool KeyRouter::routeCommand(QKeyEvent *key)
{
    std::function<void()> command = commandFor(key);
    if (!command)
        command = controlFor(key);
    if (!command)
        return false;
    command();
    return true;
}

void KeyRouter::resend(QObject *watched, QKeyEvent *key, int qtKey, const QString &text)
{
    QKeyEvent retyped(key->type(), qtKey, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                      key->nativeModifiers(), text, key->isAutoRepeat(), ushort(key->count()));
    m_resending = true;
    QCoreApplication::sendEvent(watched, &retyped);
    m_resending = false;
    key->setAccepted(retyped.isAccepted());
}

bool KeyRouter::retypeEditingKey(QObject *watched, QKeyEvent *key)
{
    // With only a Cyrillic layout on the desktop, Ctrl+C arrives as Ctrl+С and the text
    // box's copy, cut, paste, undo and select-all keys miss it: give it the letter the key
    // counts as, the Latin key of its place, as a desktop with a Latin layout beside it
    // would; under the program's own layout every key counts by its place.
    if ((key->modifiers() & kCommandModifiers) != Qt::ControlModifier)
        return false;
    const int qtKey = key->key();
    if (qtKey >= Qt::Key_Escape)
        return false;
    const QChar letter = commandLetter(key);
    if (letter.isNull() || !letter.isLetter() || letter.unicode() == qtKey)
        return false;
    resend(watched, key, letter.unicode(), key->text());
    return true;
}

bool KeyRouter::retypeText(QObject *watched, QKeyEvent *key)
{
    const QString original = key->text();
    if (original.isEmpty() || original.at(0) == QChar(0x7f))
        return false;
    // A text that starts with a control character types nothing, except after a tab,
    // which the text box inserts together with what follows it: that part is filtered.
    if (original.at(0).unicode() < 0x20 && (original.at(0) != u'\t' || original.size() == 1))
        return false;
    if (key->modifiers() & kCommandModifiers)
        return false;

    QString text = original;
    int qtKey = key->key();
    if (m_layout != InputLayout::Desktop) {
        const quint32 code = key->nativeScanCode();
        const QChar lower = layoutChar(m_layout, code, false);
        if (!lower.isNull()) {
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            bool upper = shift;
            // Caps Lock shows in the case the desktop produced for a letter key.
            const QChar given = original.at(0);
            if (lower.isLetter() && given.isLetter() && given.isUpper() != shift)
                upper = !shift;
            const QChar mapped = layoutChar(m_layout, code, upper);
            text = QString(mapped);
            qtKey = mapped.toUpper().unicode();
        }
    }
    text = restrictTo1251(text);
    if (text == original && qtKey == key->key())
        return false;

    resend(watched, key, qtKey, text);
    return true;
}

} // namespace widgets
