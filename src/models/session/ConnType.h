/// The kind of a session's connection. The order of the members is fixed: a kind travels to the
/// core as its index.
#pragma once

#include <QObject>
#include <QString>

namespace sessionkinds {
Q_NAMESPACE

enum class ConnType {
    defaultConn, ///< remote control
    fileTransfer,
    portForward, ///< also the tunnel of a remote-desktop-protocol connection
    rdp, ///< never chosen by a session start; audits map it like portForward
    viewCamera,
    terminal,
};
Q_ENUM_NS(ConnType)

} // namespace sessionkinds

using sessionkinds::ConnType;

/// The index the core knows the kind by.
inline qint32 connTypeIndex(ConnType type)
{
    return qint32(type);
}

/// "ConnType.defaultConn", "ConnType.fileTransfer", …
QString toString(ConnType type);
