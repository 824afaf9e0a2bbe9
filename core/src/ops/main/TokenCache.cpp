/*
 * Keeps a JSON object in a file with its access token swapped for a digest, and hands it back only
 * for a token with the same digest. Saving blanks the token and wraps the rest beside the digest;
 * loading reverses that. Only the path is held in memory, so each load reads the file again.
 */
#include "TokenCache.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sstream>
#include <stdexcept>

#include "CoreLog.h"
#include "PrivateFiles.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

constexpr const char *kTokenKey = "access_token";
constexpr const char *kDigestKey = "access_token_sha256";
constexpr const char *kCacheKey = "cache";

} // namespace

TokenCache::TokenCache(std::filesystem::path file)
    : m_file(std::move(file))
{
}

std::string TokenCache::sha256Hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0x3f becomes "3f".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

void TokenCache::save(const std::string &json) const
{
    // Parsing without exceptions turns malformed text into a discarded value, which the object
    // test below also refuses.
    auto cache = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!cache.is_object())
        throw std::invalid_argument("the cache is not a JSON object");
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    // An object without a token is stored without a digest, and load then answers the empty text
    // for it.
    if (const auto token = cache.find(kTokenKey); token != cache.end()) {
        stored[kDigestKey]
            = sha256Hex(token->is_string() ? token->get<std::string>() : token->dump());
        *token = ""; // keeps the key's place, so a load answers the keys in their order
    }
    stored[kCacheKey] = std::move(cache);
    writeFileAtomically(m_file, jsonText(stored));
}

std::string TokenCache::load(const std::string &currentToken) const
{
    std::ifstream in(m_file);
    // An empty token gets nothing, even if the file was saved with an empty token and the digests
    // would match.
    if (!in || currentToken.empty())
        return {};
    std::stringstream text;
    text << in.rdbuf();
    auto stored = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    const auto digest = stored.is_object() ? stored.find(kDigestKey) : stored.end();
    const auto cache = stored.is_object() ? stored.find(kCacheKey) : stored.end();
    if (!stored.is_object() || cache == stored.end() || !cache->is_object()) {
        logLine("the cache " + m_file.string() + " is unreadable; ignored");
        return {};
    }
    if (digest == stored.end() || *digest != sha256Hex(currentToken))
        return {}; // pulled by another sign-in
    (*cache)[kTokenKey] = currentToken;
    // The replace handler keeps dump from throwing when the current token holds invalid UTF-8.
    return cache->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TokenCache::clear() const
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove(m_file, ignored);
}

} // namespace quorvane::core
