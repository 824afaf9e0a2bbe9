/// One call of an operation as a handler sees it: its descriptor, its arguments by name, and
/// for asynchronous and stream operations the means to answer.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "QuorvaneOpTypes.h"
#include "Uuid.h"
#include "Value.h"

namespace quorvane::core {

/// An argument that arrived in an unusable form (a session id that is not 16 bytes).
struct BadArg {
    std::string why;
};
/// A decoded argument; std::monostate is an absent optional text.
using Arg = std::variant<std::monostate, std::string, std::vector<uint8_t>, Uuid,
    std::vector<int32_t>, bool, int32_t, uint32_t, uint64_t, BadArg>;
using ArgList = std::vector<Arg>;

/// Thrown when a handler asks for an argument the operation does not have, or in another type:
/// a fault of the handler, answered to the caller as a failure.
class ArgumentError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class Responder;
class StreamSink;

class Call
{
public:
    Call(OpId op, ArgList args, int64_t port = 0);

    OpId op() const { return m_op; }
    const CoreOpDescriptor &descriptor() const;
    std::string_view name() const { return descriptor().name; }
    const ArgList &args() const { return m_args; }

    const std::string &text(std::string_view arg) const;
    std::optional<std::string> optText(std::string_view arg) const;
    const std::vector<uint8_t> &bytes(std::string_view arg) const;
    const Uuid &uuid(std::string_view arg) const;
    const std::vector<int32_t> &int32List(std::string_view arg) const;
    bool boolean(std::string_view arg) const;
    int32_t i32(std::string_view arg) const;
    uint32_t u32(std::string_view arg) const;
    uint64_t usize(std::string_view arg) const;

    /// The session the call belongs to: its "sessionId" argument, if it has one.
    std::optional<Uuid> sessionId() const;
    /// The first argument that could not be decoded, if any.
    const BadArg *badArg() const;

    /// Reply port of an asynchronous or stream operation; 0 for a synchronous one.
    int64_t port() const { return m_port; }
    /// For an asynchronous handler that answers later: return Reply::deferred() and answer
    /// once through this responder, from any thread.
    std::shared_ptr<Responder> defer() const;
    /// For a stream handler: the stream's sink, shared by every caller of this function.
    std::shared_ptr<StreamSink> stream() const;

private:
    const Arg &arg(std::string_view name) const;
    template <class T> const T &get(std::string_view name, const char *type) const;

    OpId m_op;
    ArgList m_args;
    int64_t m_port;
    mutable std::shared_ptr<StreamSink> m_stream;
};

} // namespace quorvane::core
