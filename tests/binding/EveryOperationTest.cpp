// Walks the whole operation table against the stand-in core: every entry resolves, reaches the
// core with its arguments, and behaves as its kind says.

#include "EveryOperation.h"

#include <map>
#include <set>

#include <QSignalSpy>

#include "TestCore.h"
#include "binding/CoreErrors.h"

using namespace quorvane;

namespace {

// Stores each outcome under its operation id. An operation reported twice would overwrite its
// first entry, so the map sizes count distinct operations. Futures and streams are kept here to be
// checked after the walk.
class Walker : public EveryOperationSink
{
public:
    // Holds "ok", the code of a call error, or a text starting with "binding error: " for any
    // other exception.
    std::map<OpId, QString> syncOutcomes;
    std::map<OpId, QFuture<void>> futures;
    std::map<OpId, std::unique_ptr<CoreStreamBase>> streams;
    // Has entries only for failures that carry no call error; a stream the core itself refused
    // leaves none.
    std::map<OpId, QString> streamFailures;

    void sync(OpId op, const std::function<void()> &call) override
    {
        try {
            call();
            syncOutcomes[op] = QStringLiteral("ok");
        } catch (const CoreCallError &error) {
            syncOutcomes[op] = error.code();
        } catch (const std::exception &error) {
            syncOutcomes[op] = QStringLiteral("binding error: ") + QString::fromUtf8(error.what());
        }
    }
    // Doesn't wait, so the walk starts all asynchronous calls before the test looks at the first
    // result.
    void async(OpId op, QFuture<void> done) override { futures[op] = done; }
    void stream(OpId op, std::unique_ptr<CoreStreamBase> stream) override
    {
        // Connected before the stream is moved into the map, while `stream` still points to it.
        // The stream is also the context object, so the connection ends with it.
        QObject::connect(stream.get(), &CoreStreamBase::failed, stream.get(),
            [this, op](const CoreFailure &failure) {
                if (!failure.callError())
                    streamFailures[op] = failure.text();
            });
        streams[op] = std::move(stream);
    }
};

} // namespace

class EveryOperation : public CoreTest
{
};

TEST_F(EveryOperation, EveryEntryResolvesAndBehavesAsItsKind)
{
    Walker walker;
    callEveryOperation(core(), walker);

    // The maps are keyed by id, so a size equal to the table's count means that no operation of
    // that kind was left out.
    EXPECT_EQ(walker.syncOutcomes.size(), kSyncOpCount);
    EXPECT_EQ(walker.futures.size(), kAsyncOpCount);
    EXPECT_EQ(walker.streams.size(), kStreamOpCount);

    for (const auto &[op, outcome] : walker.syncOutcomes) {
        SCOPED_TRACE(std::string(descriptor(op).name));
        // The core may refuse a sample argument, but the binding must read every answer.
        EXPECT_TRUE(outcome == QLatin1String("ok") || outcome == QLatin1String("EXECUTE_SYNC"))
            << outcome.toStdString();
    }
    for (auto &[op, future] : walker.futures) {
        SCOPED_TRACE(std::string(descriptor(op).name));
        const std::exception_ptr error = testcore::errorOf(future, 10000);
        if (error) {
            // An exception_ptr doesn't show its type, so it is thrown again to tell a call error
            // from a failure of another kind.
            try {
                std::rethrow_exception(error);
            } catch (const CoreCallError &) {
                // the core's own refusal of a sample argument
            } catch (const std::exception &e) {
                ADD_FAILURE() << "not an answer of the core: " << e.what();
            }
        }
    }
    control().barrier(sampleSessionId().toString(QUuid::WithoutBraces).toStdString());
    for (const auto &[op, stream] : walker.streams) {
        SCOPED_TRACE(std::string(descriptor(op).name));
        EXPECT_TRUE(stream->isListening());
        // Uses count() so that the check adds no entry. The indexing in the message could add one,
        // but it runs only when the check fails.
        EXPECT_EQ(walker.streamFailures.count(op), 0u) << walker.streamFailures[op].toStdString();
    }

    // Every entry was looked up, and the core received every call with its named arguments.
    std::set<std::string> called;
    for (const auto &call : control().calls()) {
        const std::string name = call["op"];
        called.insert(name);
        // A recorded call carries just its name, so its descriptor is found by going through the
        // table.
        for (const OpId id : kOpIds) {
            const CoreOpDescriptor &op = descriptor(id);
            if (op.name != name)
                continue;
            // As sets, the names compare without regard to order, yet a missing or an extra
            // argument makes them differ.
            std::set<std::string> expected(op.argNames.begin(), op.argNames.end());
            std::set<std::string> received;
            for (const auto &[key, value] : call["args"].items())
                received.insert(key);
            EXPECT_EQ(received, expected) << name;
        }
    }
    // The loop above checks only the calls that arrived. This one starts from the table, so an
    // operation that never reached the core fails here.
    for (const OpId id : kOpIds) {
        SCOPED_TRACE(std::string(descriptor(id).name));
        EXPECT_TRUE(core().platform().wire().isResolved(id));
        EXPECT_TRUE(called.count(std::string(descriptor(id).name)));
    }
}
