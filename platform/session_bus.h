#pragma once
// The session bus as Qt will meet it. Qt's accessibility bridge connects to the session
// bus when the first window is shown and waits for it without a time limit: a bus that
// accepts connections and never answers holds the window back; with no bus named, the
// D-Bus library starts one of its own (autolaunch) that outlives the program. Settled
// before the application object is made.

#include <QByteArray>
#include <QString>

namespace platform {

enum class SessionBus {
    Named,  // a bus is named and answers (or fails at once): used as it is
    Absent, // no bus is named: none is to be started
    Silent, // the bus named accepts connections and does not answer within the time
};

// What the bus at `address` (a D-Bus address list, as DBUS_SESSION_BUS_ADDRESS) is: each
// of its unix:path= and unix:abstract= entries is asked for the start of the
// authentication; Silent only when one accepted and none answered within timeoutMs.
// Other transports count as answering.
SessionBus probeSessionBus(const QByteArray &address, int timeoutMs);

// Probes $DBUS_SESSION_BUS_ADDRESS; for an absent or silent bus, points it at an address
// that fails at once ("disabled:"), so that neither Qt nor a program started from here
// waits for a bus or starts one. Gives the line to say, or "" when the bus stays.
QString settleSessionBus(int timeoutMs);

} // namespace platform
