/*
 * Gives handlers access to a call's decoded arguments by name. The names come from the operation's
 * descriptor and the values from the call's own list, matched by position. The typed getters go
 * through one lookup that throws ArgumentError for an unknown name, an undecodable value or
 * another type, while the session and bad-argument queries answer empty instead. References
 * returned by the getters point into the call and are valid as long as it lives.
 */
#include "Call.h"

#include "Poster.h"
#include "QuorvaneOpTable.h"

namespace quorvane::core {

Call::Call(OpId op, ArgList args, int64_t port)
    : m_op(op)
    , m_args(std::move(args))
    , m_port(port)
{
}

const CoreOpDescriptor &Call::descriptor() const
{
    return quorvane::descriptor(m_op);
}

const Arg &Call::arg(std::string_view name) const
{
    const auto &names = descriptor().argNames;
    // The shorter list sets the bound: with three names and two values, asking for the third name
    // ends in the throw below rather than a read past the end.
    for (std::size_t i = 0; i < names.size() && i < m_args.size(); ++i) {
        if (names[i] == name)
            return m_args[i];
    }
    throw ArgumentError(std::string(this->name()) + " has no argument " + std::string(name));
}

// The held type must match exactly, with no conversion between number types: a 5 decoded as
// uint32_t throws when read as int32_t.
template <class T> const T &Call::get(std::string_view name, const char *type) const
{
    const Arg &value = arg(name);
    // Checked before the type, so the error carries the decoder's reason and not just a type
    // mismatch.
    if (const auto *bad = std::get_if<BadArg>(&value))
        throw ArgumentError(std::string(name) + ": " + bad->why);
    if (const T *typed = std::get_if<T>(&value))
        return *typed;
    throw ArgumentError(
        std::string(this->name()) + " argument " + std::string(name) + " is not " + type);
}

const std::string &Call::text(std::string_view arg) const
{
    return get<std::string>(arg, "a text");
}

std::optional<std::string> Call::optText(std::string_view name) const
{
    // An empty text is still a value and is returned; a name the operation lacks throws from
    // arg().
    if (std::holds_alternative<std::monostate>(arg(name)))
        return std::nullopt;
    return text(name);
}

const std::vector<uint8_t> &Call::bytes(std::string_view arg) const
{
    return get<std::vector<uint8_t>>(arg, "a byte list");
}

const Uuid &Call::uuid(std::string_view arg) const
{
    return get<Uuid>(arg, "a session id");
}

const std::vector<int32_t> &Call::int32List(std::string_view arg) const
{
    return get<std::vector<int32_t>>(arg, "a 32-bit integer list");
}

bool Call::boolean(std::string_view arg) const
{
    return get<bool>(arg, "a bool");
}

int32_t Call::i32(std::string_view arg) const
{
    return get<int32_t>(arg, "a 32-bit integer");
}

uint32_t Call::u32(std::string_view arg) const
{
    return get<uint32_t>(arg, "an unsigned 32-bit integer");
}

uint64_t Call::usize(std::string_view arg) const
{
    return get<uint64_t>(arg, "an unsigned size");
}

std::optional<Uuid> Call::sessionId() const
{
    const auto &names = descriptor().argNames;
    for (std::size_t i = 0; i < names.size() && i < m_args.size(); ++i) {
        if (names[i] == "sessionId") {
            // A session id that could not be decoded is held as a BadArg, so such a call counts
            // here as having no session.
            if (const auto *id = std::get_if<Uuid>(&m_args[i]))
                return *id;
        }
    }
    return std::nullopt;
}

const BadArg *Call::badArg() const
{
    for (const Arg &value : m_args) {
        if (const auto *bad = std::get_if<BadArg>(&value))
            return bad;
    }
    return nullptr;
}

std::shared_ptr<Responder> Call::defer() const
{
    return std::make_shared<Responder>(m_port);
}

std::shared_ptr<StreamSink> Call::stream() const
{
    // Made on first request, so a call whose stream is never asked for creates no sink.
    if (!m_stream)
        m_stream = std::make_shared<StreamSink>(m_port);
    return m_stream;
}

} // namespace quorvane::core
