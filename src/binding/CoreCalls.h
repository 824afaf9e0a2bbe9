/// The three executors of core operations. A facade method hands its executor `resolve`, which
/// looks up the operation's native entry, and `encode`, which encodes the arguments into
/// buffers of the core and binds them to that entry. The entry is looked up first, so a missing
/// entry fails the call before any buffer is made that could then never reach the core.
#pragma once

#include <memory>
#include <type_traits>

#include <QFuture>

#include "QuorvaneOpTypes.h"
#include "binding/CoreErrors.h"
#include "binding/CoreStream.h"
#include "binding/CoreValueReader.h"
#include "binding/PendingCall.h"
#include "binding/PortHub.h"
#include "binding/QuorvanePlatform.h"
#include "binding/WireDecoders.h"

namespace detail {

/// Reads a synchronous return [value, ok] and decodes the value, or throws as the protocol
/// says: CoreCallError "EXECUTE_SYNC" for ok = false, "EXECUTE_SYNC_ABORT" for anything
/// unreadable or of the wrong type.
template <class R> R readSyncReturn(WireSyncReturn raw, R (*decode)(const WireValue &))
{
    try {
        if (!raw)
            throw CoreError(QStringLiteral("the core returned no value"));
        const WireValue answer = readCoreValue(raw, ExternalDataPolicy::Borrow);
        const auto *pair = answer.asList();
        if (!pair || pair->size() != 2)
            throw CoreTypeError(QStringLiteral("a synchronous return is not a list of two"));
        if (!wire2api_bool((*pair)[1]))
            throw CoreCallError::executeSync(wire2api_String((*pair)[0]));
        return decode((*pair)[0]);
    } catch (const CoreCallError &error) {
        if (error.code() == QLatin1String("EXECUTE_SYNC"))
            throw;
        throw CoreCallError::executeSyncAbort(error.toString());
    } catch (const std::exception &error) {
        throw CoreCallError::executeSyncAbort(QString::fromUtf8(error.what()));
    }
}

} // namespace detail

/// Synchronous call on the calling thread. Encoder failures propagate as they are; a missing
/// entry or an unreadable answer raises CoreCallError "EXECUTE_SYNC_ABORT"; the core's answer
/// is handed back through free_WireSyncReturn exactly once whenever the entry returned (a core
/// without that entry fails the call with the lookup error, after it answered).
template <class R, class Resolve, class Encode>
R runSyncCall(QuorvanePlatform &platform, const quorvane::CoreOpDescriptor &, Resolve &&resolve,
    Encode &&encode, R (*decode)(const WireValue &))
{
    decltype(resolve()) entry {};
    try {
        entry = resolve();
    } catch (const std::exception &error) {
        throw CoreCallError::executeSyncAbort(QString::fromUtf8(error.what()));
    }
    auto nativeCall = encode(entry);
    const WireSyncReturn raw = nativeCall();
    const FreeWireSyncReturnFn freeEntry = platform.wire().freeWireSyncReturn();
    // Hands the answer back once it was read, whether reading succeeded or threw.
    struct HandBack {
        FreeWireSyncReturnFn free;
        WireSyncReturn raw;
        ~HandBack()
        {
            if (raw)
                free(raw);
        }
    } handBack {freeEntry, raw};
    return detail::readSyncReturn<R>(raw, decode);
}

/// Asynchronous call: opens a one-shot port for a PendingCall, calls the entry with its number
/// and returns the call's future, which the port's first message settles on this window's
/// thread. A failure before the core was reached (an encoder or a missing entry) settles the
/// future at once. There is no time-out.
template <class R, class Resolve, class Encode>
QFuture<R> runAsyncCall(QuorvanePlatform &platform, const quorvane::CoreOpDescriptor &,
    Resolve &&resolve, Encode &&encode, R (*decode)(const WireValue &))
{
    auto *call = new PendingCall<R>(&platform.callDispatcher(), decode);
    QFuture<R> future = call->future();
    qint64 port = 0;
    try {
        auto nativeCall = encode(resolve());
        port = platform.openCallPort(*call);
        nativeCall(port);
    } catch (...) {
        // Unless the core answered before the failure, in which case that answer settles it.
        if (port == 0 || PortHub::instance().close(port)) {
            call->fail(std::current_exception());
            delete call;
        }
    }
    return future;
}

/// Stream: made now, started by its listener. A missing entry or a failed encoding ends the
/// stream with that error once it gets its listener.
template <class R, class Resolve, class Encode>
std::unique_ptr<CoreStream<R>> runStreamCall(QuorvanePlatform &platform,
    const quorvane::CoreOpDescriptor &operation, Resolve &&resolve, Encode &&encode,
    R (*decode)(const WireValue &))
{
    CoreStreamBase::NativeCall nativeCall;
    std::exception_ptr startFailure;
    try {
        nativeCall = encode(resolve());
    } catch (...) {
        startFailure = std::current_exception();
    }
    return std::make_unique<CoreStream<R>>(
        platform, operation, std::move(nativeCall), std::move(startFailure), decode);
}
