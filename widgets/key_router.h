#pragma once
// The program's own keyboard handling, installed once on the application:
// - command keys (Alt+letter, Alt+digit) matched by the letter the key gives in the
//   desktop's layout when that is a Latin one, by the physical key otherwise (Cyrillic),
//   so they work whatever layout the desktop has (text::commandKey); the program's own
//   Ctrl keys (Ctrl+F, Ctrl+H, Ctrl+Shift+F) count the same way;
// - the program's input layout: in English or Russian mode a key typed into a text box
//   gives that layout's character of the physical key;

#include "text/key_tables.h"

#include <QObject>
#include <functional>

class QKeyEvent;

namespace widgets {

class KeyRouter : public QObject {
    Q_OBJECT
public:
    // commandFor(letter) gives the handler of Alt+letter ('Q', '1'), or an empty function.
    using CommandLookup = std::function<std::function<void()>(QChar letter)>;

    explicit KeyRouter(QObject *parent = nullptr);

    void setInputLayout(text::InputLayout layout) { m_layout = layout; }
    text::InputLayout inputLayout() const { return m_layout; }
    void setCommandLookup(CommandLookup lookup) { m_commands = std::move(lookup); }
    // controlFor(letter, shift) gives the handler of Ctrl+letter (Ctrl+Shift+letter with
    // shift), or an empty function: keys no text box has a use of.
    using ControlLookup = std::function<std::function<void()>(QChar letter, bool shift)>;
    void setControlLookup(ControlLookup lookup) { m_controls = std::move(lookup); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The letter or digit the key counts as for commands and Ctrl+letter keys.
    QChar commandLetter(const QKeyEvent *key) const;
    // The command of an Alt+key press, or an empty function.
    std::function<void()> commandFor(const QKeyEvent *key) const;
    // The handler of a Ctrl key of the control table, or an empty function.
    std::function<void()> controlFor(const QKeyEvent *key) const;
    bool routeCommand(QKeyEvent *key);
    void resend(QObject *watched, QKeyEvent *key, int qtKey, const QString &text);
    bool retypeEditingKey(QObject *watched, QKeyEvent *key);
    bool retypeText(QObject *watched, QKeyEvent *key);

    text::InputLayout m_layout = text::InputLayout::Desktop;
    CommandLookup m_commands;
    ControlLookup m_controls;
    bool m_resending = false;
};

} // namespace widgets
