/*
 * Creates connections, giving each a random session id of 8 bytes and a token of 16, written as 16
 * and 32 hex digits.
 */
#include "SessionTypes.h"

#include <random>

namespace quorvane::core {

std::string randomHex(std::size_t bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    text.reserve(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        // Only the low eight bits of each draw are used; 0x3F becomes "3f", high digit first.
        const auto byte = static_cast<uint8_t>(device());
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::shared_ptr<Connection> Connection::open(std::string peerId, ConnKind kind)
{
    auto connection = std::make_shared<Connection>();
    connection->peerId = std::move(peerId);
    connection->kind = kind;
    connection->connSessionId = randomHex(8);
    connection->token = randomHex(16);
    return connection;
}

} // namespace quorvane::core
