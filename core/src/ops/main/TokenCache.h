/// A cache file (the address books, the groups) that the application stamps with the access
/// token it was pulled with. The token itself is never written: the file keeps its SHA-256
/// digest, and a load answers the cache with the current token only when the digests match.
/// Written atomically, owner-only.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::core {

class TokenCache
{
public:
    explicit TokenCache(std::filesystem::path file);

    /// Keeps the JSON object `json`; throws std::invalid_argument when it is not one.
    void save(const std::string &json) const;
    /// The cached object stamped with `currentToken`, or the empty text when there is no cache,
    /// it is unreadable, or it was pulled with another token.
    std::string load(const std::string &currentToken) const;
    void clear() const;

    static std::string sha256Hex(const std::string &text);

private:
    std::filesystem::path m_file;
};

} // namespace quorvane::core
