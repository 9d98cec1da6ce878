#pragma once
// Errors that end a handler and reach the application-wide error box.

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

namespace platform {

// An error with the message the user sees in the error box.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The box text: a full stop is added when the last character's code is above that of ".".
QString withFullStop(const QString &message);

// Shows the error box for whatever a handler threw; never throws itself.
void reportCurrentException();

// Runs a handler so that no exception crosses Qt's event loop: anything it throws
// ends the handler and is shown in the error box, and the program goes on.
template <class F> void guarded(F &&handler)
{
    try {
        handler();
    } catch (...) {
        reportCurrentException();
    }
}

// Connects a signal to a handler of receiver that runs under guarded(): a handler's
// error shows in the error box and never reaches Qt's event loop.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler] { guarded([&] { (receiver->*handler)(); }); });
}

} // namespace platform
