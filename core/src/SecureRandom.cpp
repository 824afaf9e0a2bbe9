/*
 * Draws random bytes from the kernel and turns them into text by using each byte as an index into
 * an alphabet, dropping bytes that would favour some characters.
 */
#include "SecureRandom.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/random.h>

namespace quorvane::core {

std::vector<uint8_t> secureRandomBytes(std::size_t count)
{
    std::vector<uint8_t> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t n = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("no random bytes: ") + std::strerror(errno));
        }
        // getrandom() may return fewer bytes than asked, so the loop continues after those already
        // filled.
        filled += std::size_t(n);
    }
    return bytes;
}

std::string secureRandomText(std::size_t length, std::string_view alphabet)
{
    if (alphabet.empty() || alphabet.size() > 256)
        throw std::invalid_argument("secureRandomText: the alphabet must have 1 to 256 characters");
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - 256 % unsigned(alphabet.size());
    std::string text;
    while (text.size() < length) {
        for (const uint8_t byte : secureRandomBytes(length - text.size())) {
            // With 62 characters the limit is 248: bytes 248 to 255 would give the first 8
            // characters a fifth chance against four for the rest.
            if (byte < limit && text.size() < length)
                text += alphabet[byte % alphabet.size()];
        }
    }
    return text;
}

} // namespace quorvane::core
