#include "CoreRuntime.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "CallLogFile.h"
#include "Core.h"
#include "CoreLog.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// A list and the storage it points into; the list comes first so the pointer the application
/// holds is also the record's.
template <class List> struct OwnedList {
    List list;
    uint8_t *storage;
};

template <class List, class Element> List *newList(int32_t length, bool misalign)
{
    if (length < 0)
        return nullptr;
    auto *owned = new OwnedList<List>;
    const std::size_t bytes = std::size_t(length) * sizeof(Element);
    owned->storage = new uint8_t[bytes + alignof(std::max_align_t) + 1];
    uint8_t *start = owned->storage + (misalign ? 1 : 0);
    owned->list.ptr = reinterpret_cast<Element *>(start);
    owned->list.len = length;
    Core::instance().argBuffers().track(owned, [owned] {
        delete[] owned->storage;
        delete owned;
    });
    return &owned->list;
}

/// Frees a list that came back with a call.
template <class List> void freeList(List *list)
{
    auto *owned = reinterpret_cast<OwnedList<List> *>(list);
    Core::instance().argBuffers().untrack(owned);
    delete[] owned->storage;
    delete owned;
}

std::vector<uint8_t> takeByteVector(wire_uint_8_list *list)
{
    std::vector<uint8_t> bytes(list->ptr, list->ptr + list->len);
    freeList(list);
    return bytes;
}

Reply invoke(Call &call)
{
    try {
        if (const BadArg *bad = call.badArg())
            return Reply::failure("INVALID_ARGUMENT", bad->why);
        if (const Handler *handler = Core::instance().registry().find(call.op()))
            return (*handler)(call);
        return defaultReply(call.descriptor().result);
    } catch (const std::exception &error) {
        return Reply::failure("QUORVANE_ERROR", error.what());
    }
}

void delay(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// Plays a scripted answer of an asynchronous or stream call.
void playScript(const Script &script, int64_t port)
{
    Poster &poster = Core::instance().poster();
    delay(script.delayMs);
    switch (script.kind) {
    case Script::Kind::Value:
        poster.post(port, successMessage(script.value));
        break;
    case Script::Kind::Failure:
        poster.post(port, failureMessage(script.code, script.message, script.value));
        break;
    case Script::Kind::Raw:
        poster.post(port, script.value);
        break;
    case Script::Kind::Messages:
        for (const Value &message : script.messages)
            poster.post(port, message);
        break;
    case Script::Kind::NullReturn:
    case Script::Kind::Silent:
        break;
    }
}

WireSyncReturn syncReturn(const Value &answer)
{
    Core &core = Core::instance();
    ++core.syncReturned;
    CoreValue *record = answer.toCore();
    core.syncReturns().track(record, [record] { freeCoreValue(record, false); });
    return record;
}

} // namespace

Arg takeText(wire_uint_8_list *list)
{
    if (!list)
        return BadArg {"a text argument is missing"};
    const std::vector<uint8_t> bytes = takeByteVector(list);
    return std::string(bytes.begin(), bytes.end());
}

Arg takeOptText(wire_uint_8_list *list)
{
    return list ? takeText(list) : Arg();
}

Arg takeBytes(wire_uint_8_list *list)
{
    if (!list)
        return BadArg {"a byte list argument is missing"};
    return takeByteVector(list);
}

Arg takeUuid(wire_uint_8_list *list)
{
    if (!list)
        return BadArg {"the session id is missing"};
    const std::vector<uint8_t> bytes = takeByteVector(list);
    if (bytes.size() != 16)
        return BadArg {"a session id has 16 bytes, not " + std::to_string(bytes.size())};
    Uuid id;
    std::memcpy(id.bytes.data(), bytes.data(), 16);
    return id;
}

Arg takeInt32List(wire_int_32_list *list)
{
    if (!list)
        return BadArg {"an integer list argument is missing"};
    std::vector<int32_t> values(std::size_t(list->len));
    if (list->len > 0)
        std::memcpy(values.data(), list->ptr, values.size() * sizeof(int32_t));
    freeList(list);
    return values;
}

WireSyncReturn runSync(OpId op, ArgList args)
try {
    Core &core = Core::instance();
    core.calls().record(op, args);
    appendToCallLog(core.config(), op, args);
    if (std::optional<Script> script = core.scripts().take(op)) {
        switch (script->kind) {
        case Script::Kind::Value:
            return syncReturn(Value::list({script->value, Value::boolean(true)}));
        case Script::Kind::Failure:
            return syncReturn(Value::list({Value::text(script->message), Value::boolean(false)}));
        case Script::Kind::Raw:
            return syncReturn(script->value);
        case Script::Kind::NullReturn:
            return nullptr;
        case Script::Kind::Messages:
        case Script::Kind::Silent:
            break; // not meaningful for a synchronous call: carry it out as usual
        }
    }
    Call call(op, std::move(args));
    const Reply reply = invoke(call);
    if (reply.kind() == Reply::Kind::Failure)
        return syncReturn(Value::list({Value::text(reply.message()), Value::boolean(false)}));
    return syncReturn(Value::list({reply.value(), Value::boolean(true)}));
} catch (...) {
    // NB: nothing may leave through the C ABI; the application reads a null return as a failed
    // call.
    return nullptr;
}

namespace {

/// Posts the one answer of an asynchronous call, unless its handler answers later.
void deliverAnswer(Call &call, const Reply &reply)
{
    if (reply.kind() != Reply::Kind::Deferred)
        Core::instance().poster().post(call.port(), reply.toMessage());
}

/// Carries out an asynchronous or stream call on its session's worker (or the general one):
/// a scripted answer when a test set one, else the handler's reply, handed to `deliver`.
void runOnWorker(OpId op, int64_t port, ArgList args, void (*deliver)(Call &, const Reply &))
{
    Core &core = Core::instance();
    try {
        core.calls().record(op, args);
        appendToCallLog(core.config(), op, args);
        std::optional<Script> script = core.scripts().take(op);
        Call here(op, std::move(args), port);
        SerialWorker &worker = core.workers().forSession(here.sessionId());
        // A quick handler answers here when its worker is idle: no thread is woken for it, and the
        // calls of its session keep their order. The answer still reaches the application through
        // the post function, as every asynchronous answer does.
        if (!script && deliver == &deliverAnswer && core.registry().mayAnswerInline(op)
            && worker.runHereIfIdle([&] { deliver(here, invoke(here)); }))
            return;
        auto call = std::make_shared<Call>(std::move(here));
        worker.post([call, script = std::move(script), deliver] {
            if (script) {
                playScript(*script, call->port());
                return;
            }
            deliver(*call, invoke(*call));
        });
    } catch (const std::exception &error) {
        // NB: nothing may leave through the C ABI; the caller still gets its one answer.
        runLogged("answering a failed call",
            [&] { core.poster().post(port, failureMessage("QUORVANE_ERROR", error.what(), {})); });
    }
}

} // namespace

void runAsync(OpId op, int64_t port, ArgList args)
{
    runOnWorker(op, port, std::move(args), &deliverAnswer);
}

void runStream(OpId op, int64_t port, ArgList args)
{
    runOnWorker(op, port, std::move(args), [](Call &call, const Reply &reply) {
        auto sink = call.stream();
        if (reply.kind() == Reply::Kind::Failure)
            sink->fail(reply.code(), reply.message(), reply.value());
        else if (reply.kind() == Reply::Kind::Value && !reply.value().isNull())
            sink->post(reply.value());
    });
}

} // namespace quorvane::core

using namespace quorvane::core;

extern "C" {

QUORVANE_EXPORT wire_uint_8_list *new_uint_8_list_0(int32_t len)
{
    return newList<wire_uint_8_list, uint8_t>(len, false);
}

QUORVANE_EXPORT wire_int_32_list *new_int_32_list_0(int32_t len)
{
    // A test setting hands out misaligned storage, to show the application refuses it.
    const bool misalign = Core::instance().config().flag("misalign-int32-lists");
    return newList<wire_int_32_list, int32_t>(len, misalign);
}

QUORVANE_EXPORT void free_WireSyncReturn(WireSyncReturn value)
{
    if (!value)
        return;
    Core &core = Core::instance();
    ++core.syncFreed;
    core.syncReturns().untrack(value);
    freeCoreValue(value, false);
}

QUORVANE_EXPORT void store_host_post_object(CorePostFn post)
{
    Core::instance().poster().setPostFunction(post);
}

/// The frame of a display as the core holds it, valid until the next session_next_rgba of
/// that display; null when there is none.
QUORVANE_EXPORT uint8_t *session_get_rgba(const char *sessionId, int32_t display)
{
    if (!sessionId)
        return nullptr;
    const std::optional<Uuid> id = Uuid::parse(sessionId);
    const auto &reader = Core::instance().frameReader();
    return id && reader ? reader(*id, display) : nullptr;
}

/// The test-only control entry: a JSON request in, a JSON answer out (free it with
/// quorvane_test_free). Answers {"ok": true, …} or {"ok": false, "error": …}.
QUORVANE_EXPORT char *quorvane_test_control(const char *request)
{
    nlohmann::json answer;
    try {
        answer = Core::instance().control(nlohmann::json::parse(request ? request : "{}"));
        answer["ok"] = true;
    } catch (const std::exception &error) {
        answer = {{"ok", false}, {"error", error.what()}};
    }
    const std::string text = jsonText(answer);
    char *copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

QUORVANE_EXPORT void quorvane_test_free(char *text)
{
    delete[] text;
}

} // extern "C"
