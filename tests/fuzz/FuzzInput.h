/// Reading a fuzzer's bytes as the pieces a target needs: bytes, numbers, texts cut at a
/// separator. Past the end every read answers zero or empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    template <class T> T number()
    {
        T value {};
        uint8_t raw[sizeof(T)] = {};
        for (auto &b : raw)
            b = byte();
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    /// The bytes up to the next `separator` (which is skipped), or up to the end.
    std::string text(char separator = '\n')
    {
        std::string out;
        while (!empty()) {
            const char c = char(byte());
            if (c == separator)
                break;
            out += c;
        }
        return out;
    }
    /// Every byte left.
    std::string rest()
    {
        std::string out(
            reinterpret_cast<const char *>(m_data) + m_at, m_size - std::min(m_at, m_size));
        m_at = m_size;
        return out;
    }
    /// The texts left, cut at `separator`.
    std::vector<std::string> texts(char separator = '\n')
    {
        std::vector<std::string> out;
        while (!empty())
            out.push_back(text(separator));
        return out;
    }

private:
    const uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

/// A fresh folder for a target's files, in memory when the machine offers it.
inline std::filesystem::path makeScratchFolder(const std::string &name)
{
    for (const char *base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/" + name + "_XXXXXX";
        if (const char *made = ::mkdtemp(pattern.data()))
            return made;
    }
    __builtin_trap();
}

/// Stops the run with a crash the fuzzer records, for a broken promise of the code under test.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (false)
