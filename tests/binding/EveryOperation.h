/// A test helper generated from the operation table: calls every facade method once, with
/// sample arguments, and hands each outcome to a sink.
#pragma once

#include <functional>
#include <memory>

#include "QuorvaneOpTable.h"
#include "binding/CoreStream.h"
#include "binding/QuorvaneImpl.h"

class EveryOperationSink
{
public:
    virtual ~EveryOperationSink() = default;
    virtual void sync(quorvane::OpId op, const std::function<void()> &call) = 0;
    virtual void async(quorvane::OpId op, QFuture<void> done) = 0;
    virtual void stream(quorvane::OpId op, std::unique_ptr<CoreStreamBase> stream) = 0;
};

void callEveryOperation(QuorvaneImpl &impl, EveryOperationSink &sink);

/// The session id the walk passes to session operations.
inline QUuid sampleSessionId()
{
    return QUuid::fromString(QStringLiteral("5a3b1c2d-0000-4000-8000-000000000001"));
}
