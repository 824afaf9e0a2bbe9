/*
 * Builds a PNG in memory without compressing it. encodePng() checks the size, lays the rows out
 * with a filter byte each, and passes them to storedZlib(). putChunk() then frames the header, the
 * pixel stream and the empty end chunk with length and CRC, in the order they must stand in the
 * file.
 */
#include "PngWriter.h"

#include <array>
#include <string_view>

namespace quorvane::core {

namespace {

constexpr std::size_t kStoredBlockMax = 65535;

// Holds, for each byte value, the effect of eight shifts of the reflected CRC polynomial. It is
// built on the first call, which C++ makes thread-safe for a local static.
const std::array<uint32_t, 256> &crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running value without the final inversion; putChunk() applies that.
uint32_t crc32(const uint8_t *data, std::size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    const auto &table = crcTable();
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void putBig32(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void putChunk(std::vector<uint8_t> &out, std::string_view type, const std::vector<uint8_t> &data)
{
    putBig32(out, uint32_t(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

/// The zlib stream of `raw` in stored blocks, with its Adler-32 check.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> out {0x78, 0x01};
    std::size_t offset = 0;
    // The body runs at least once, so empty input still gets its final block. 70000 bytes become a
    // block of 65535 and a last one of 4465.
    do {
        const std::size_t length = std::min(kStoredBlockMax, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        // The length is repeated with its bits inverted, low byte first: 4465 is 0x1171, written
        // as 71 11 and then 8E EE.
        out.push_back(uint8_t(~length));
        out.push_back(uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(offset),
            raw.begin() + std::ptrdiff_t(offset + length));
        offset += length;
    } while (offset < raw.size());
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : raw) {
        // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
        // checksum.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

} // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t> &rgba, FrameSize size)
{
    if (size.width <= 0 || size.height <= 0 || rgba.size() != size.bytes())
        return {};
    const std::size_t stride = std::size_t(size.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * std::size_t(size.height));
    for (int y = 0; y < size.height; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + std::ptrdiff_t(stride * std::size_t(y));
        raw.insert(raw.end(), row, row + std::ptrdiff_t(stride));
    }
    std::vector<uint8_t> png {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, uint32_t(size.width));
    putBig32(header, uint32_t(size.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace quorvane::core
