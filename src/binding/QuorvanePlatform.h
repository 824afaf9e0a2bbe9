/// Owns a window's entry table and turns arguments into the native forms the core expects, in
/// buffers the core allocates. Also opens the window's ports and settles its answered calls.
/// One per binding, so one per window; lives on the window's thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "binding/CorePort.h"
#include "binding/PendingCall.h"
#include "binding/QuorvaneWire.h"

class CoreSymbolSource;

class QuorvanePlatform
{
public:
    explicit QuorvanePlatform(CoreSymbolSource &symbols);
    ~QuorvanePlatform();

    QuorvaneWire &wire() { return m_wire; }

    // Encoders. Each throws CoreLookupError when the allocator is missing and CoreError when the
    // core cannot hold the value; the buffer belongs to the core once handed to an entry.
    wire_uint_8_list *api2wire_String(const QString &text);
    wire_uint_8_list *api2wire_opt_String(const std::optional<QString> &text);
    wire_uint_8_list *api2wire_uint_8_list(const QByteArray &bytes);
    wire_uint_8_list *api2wire_Uuid(const QUuid &id);
    wire_int_32_list *api2wire_int_32_list(const QList<qint32> &values);

    /// A new port on this window's event loop; it lives until closed, deleted, or (one-shot)
    /// its message was delivered, and at the latest as long as this platform.
    CorePort *openPort(CorePort::Mode mode, std::string_view label, CorePort::Handler handler);

    /// The one-shot port of an asynchronous call; the call is settled on this window's thread,
    /// and cancelled when this platform goes before its answer came.
    qint64 openCallPort(PendingCallBase &call);
    QObject &callDispatcher() { return *m_dispatcher; }

private:
    QuorvaneWire m_wire;
    std::unique_ptr<PendingCallDispatcher> m_dispatcher; // also the parent of the ports
};
