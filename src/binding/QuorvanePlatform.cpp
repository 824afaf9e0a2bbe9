/*
 * Copies arguments into lists that the core allocates, and opens ports tied to this platform's
 * dispatcher. Text and ids are first turned into bytes and share the byte-list encoder, so length
 * and allocation checks sit in one place. Destruction closes the call ports before the dispatcher
 * goes.
 */
#include "QuorvanePlatform.h"

#include <cstring>
#include <limits>

#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

void checkLength(qsizetype length)
{
    // The allocators take a 32-bit count: without this check 2^32 + 5 elements would be cut to 5
    // while memcpy still copied them all.
    if (length > std::numeric_limits<int32_t>::max())
        throw CoreError(u"a list of %1 elements is too long for the core"_s.arg(length));
}

} // namespace

QuorvanePlatform::QuorvanePlatform(CoreSymbolSource &symbols)
    : m_wire(symbols)
    , m_dispatcher(std::make_unique<PendingCallDispatcher>())
{
}

QuorvanePlatform::~QuorvanePlatform()
{
    // Calls still waiting are cancelled; answers on their way in are waited for, then dropped
    // with the dispatcher's queued events, which cancels their futures too.
    PortHub::instance().closeAllOf(this);
    m_dispatcher.reset();
}

wire_uint_8_list *QuorvanePlatform::api2wire_String(const QString &text)
{
    return api2wire_uint_8_list(text.toUtf8());
}

wire_uint_8_list *QuorvanePlatform::api2wire_opt_String(const std::optional<QString> &text)
{
    // A null pointer means no text; an empty text still gets a list of length 0, so the two stay
    // distinct.
    return text ? api2wire_String(*text) : nullptr;
}

wire_uint_8_list *QuorvanePlatform::api2wire_uint_8_list(const QByteArray &bytes)
{
    checkLength(bytes.size());
    wire_uint_8_list *list = m_wire.newUint8List()(int32_t(bytes.size()));
    // A null data pointer is accepted for zero bytes, since nothing is copied then.
    if (!list || (bytes.size() > 0 && !list->ptr))
        throw CoreError(u"the core could not allocate a byte list of %1 bytes"_s.arg(bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(list->ptr, bytes.constData(), std::size_t(bytes.size()));
    return list;
}

wire_uint_8_list *QuorvanePlatform::api2wire_Uuid(const QUuid &id)
{
    return api2wire_uint_8_list(id.toRfc4122());
}

wire_int_32_list *QuorvanePlatform::api2wire_int_32_list(const QList<qint32> &values)
{
    checkLength(values.size());
    wire_int_32_list *list = m_wire.newInt32List()(int32_t(values.size()));
    if (!list || (values.size() > 0 && !list->ptr))
        throw CoreError(u"the core could not allocate a list of %1 integers"_s.arg(values.size()));
    // A null pointer of an empty list passes this test, as 0 is divisible by 4.
    if (reinterpret_cast<std::uintptr_t>(list->ptr) % alignof(int32_t) != 0)
        throw CoreError(u"the core's 32-bit integer list is not aligned to 4 bytes"_s);
    if (!values.isEmpty())
        std::memcpy(list->ptr, values.constData(), std::size_t(values.size()) * sizeof(int32_t));
    return list;
}

CorePort *QuorvanePlatform::openPort(
    CorePort::Mode mode, std::string_view label, CorePort::Handler handler)
{
    // The label is copied, so the caller's view need not outlive this call.
    return new CorePort(mode, QByteArray(label.data(), qsizetype(label.size())), std::move(handler),
        m_dispatcher.get());
}

qint64 QuorvanePlatform::openCallPort(PendingCallBase &call)
{
    // The tag is what lets the destructor's closeAllOf find this port and discard the waiting
    // call.
    return PortHub::instance().open(&call, PortHub::Kind::OneShot, this);
}
