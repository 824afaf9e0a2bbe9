#include "PixelImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QtEndian>

#include "common/Logging.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

/// Pixels compared, and written when any differs, together.
constexpr int kChunk = 16;

/// R, G, B, A bytes read as a little-endian word (0xAABBGGRR) to an opaque RGB32 word.
inline quint32 toRgb32(quint32 rgba)
{
    return 0xff000000u | ((rgba & 0xffu) << 16) | (rgba & 0xff00u) | ((rgba >> 16) & 0xffu);
}

#if defined(__SSE2__)
// NB: compilers do not vectorise the compare-and-write below on their own (gcc at -O2 not even
// the plain conversion); without it a 4K frame costs several times a memcpy.
inline __m128i toRgb32(__m128i rgba)
{
    const __m128i green = _mm_set1_epi32(0x0000ff00);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i low = _mm_set1_epi32(0xff);
    const __m128i redBlue = _mm_or_si128(
        _mm_slli_epi32(_mm_and_si128(rgba, low), 16), _mm_and_si128(_mm_srli_epi32(rgba, 16), low));
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(rgba, green), opaque), redBlue);
}

/// Converts kChunk pixels; writes them only when one differs. Whether it wrote.
inline bool convertChunk(const uchar *from, quint32 *to)
{
    constexpr int kVectors = kChunk / 4;
    __m128i converted[kVectors];
    __m128i differs = _mm_setzero_si128();
    for (int i = 0; i < kVectors; ++i) {
        converted[i] = toRgb32(_mm_loadu_si128(
            static_cast<const __m128i *>(static_cast<const void *>(from + 16 * i))));
        const __m128i old
            = _mm_loadu_si128(static_cast<const __m128i *>(static_cast<const void *>(to + 4 * i)));
        differs = _mm_or_si128(differs, _mm_xor_si128(converted[i], old));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(differs, _mm_setzero_si128())) == 0xffff)
        return false;
    for (int i = 0; i < kVectors; ++i)
        _mm_storeu_si128(static_cast<__m128i *>(static_cast<void *>(to + 4 * i)), converted[i]);
    return true;
}
#else
inline bool convertChunk(const uchar *from, quint32 *to)
{
    quint32 converted[kChunk];
    quint32 differs = 0;
    for (int i = 0; i < kChunk; ++i) {
        converted[i] = toRgb32(qFromLittleEndian<quint32>(from + 4 * i));
        differs |= converted[i] ^ to[i];
    }
    if (differs == 0)
        return false;
    std::memcpy(to, converted, sizeof converted);
    return true;
}
#endif

/// Converts one row, writing only where it changed. The written span [first, end) of pixels,
/// empty when nothing changed.
std::pair<int, int> convertRow(const uchar *from, quint32 *to, int width)
{
    int first = -1;
    int end = -1;
    int x = 0;
    for (; x + kChunk <= width; x += kChunk) {
        if (convertChunk(from + 4 * x, to + x)) {
            first = first < 0 ? x : first;
            end = x + kChunk;
        }
    }
    for (; x < width; ++x) {
        const quint32 pixel = toRgb32(qFromLittleEndian<quint32>(from + 4 * x));
        if (pixel != to[x]) {
            to[x] = pixel;
            first = first < 0 ? x : first;
            end = x + 1;
        }
    }
    return first < 0 ? std::pair(0, 0) : std::pair(first, end);
}

} // namespace

bool isUsableFrame(qsizetype bytes, int width, int height)
{
    if (width <= 0 || height <= 0) {
        qCWarning(lcSession) << "a frame of size" << width << "x" << height << "cannot be shown";
        return false;
    }
    // NB: in 64 bits, width × height fits; × 4 might not.
    if (qint64(width) * height > bytes / 4) {
        qCWarning(lcSession) << "a frame of" << bytes << "bytes is too short for" << width << "x"
                             << height;
        return false;
    }
    return true;
}

std::optional<QImage> decodeImageFromPixels(QByteArrayView pixels, int width, int height)
{
    if (!isUsableFrame(pixels.size(), width, height))
        return std::nullopt;
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) {
        qCWarning(lcSession) << "decodeImageFromPixels: cannot allocate" << width << "x" << height;
        return std::nullopt;
    }
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + y * rowBytes, std::size_t(rowBytes));
    return image;
}

std::optional<QRect> PixelImage::take(QByteArrayView pixels, int width, int height)
{
    if (!isUsableFrame(pixels.size(), width, height))
        return std::nullopt;
    const bool resized = m_image.size() != QSize(width, height);
    if (resized) {
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) {
            qCWarning(lcSession) << "no memory for a frame of" << width << "x" << height;
            return std::nullopt;
        }
        image.fill(0u); // never an opaque pixel: the first frame writes every one
        m_image = std::move(image);
    }
    const auto *from = reinterpret_cast<const uchar *>(pixels.data());
    const qsizetype rowBytes = qsizetype(width) * 4;
    uchar *to = m_image.bits();
    const qsizetype toRowBytes = m_image.bytesPerLine();
    int left = width;
    int right = 0;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto [first, end] = convertRow(from + y * rowBytes,
            static_cast<quint32 *>(static_cast<void *>(to + y * toRowBytes)), width);
        if (first == end)
            continue;
        left = std::min(left, first);
        right = std::max(right, end);
        top = top < 0 ? y : top;
        bottom = y;
    }
    if (resized)
        return m_image.rect();
    if (top < 0)
        return QRect();
    return QRect(left, top, right - left, bottom - top + 1);
}
