// RGBA pixels of any declared size, as a peer's cursor images and frames arrive: an image comes
// out only when the buffer holds every pixel, and then exactly of the declared size.

#include "FuzzInput.h"
#include "common/PixelImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    // Small sizes most of the time, any 32-bit size now and then.
    const uint8_t form = in.byte();
    const int width = form & 1 ? in.number<int32_t>() : int(in.byte() % 64) - 2;
    const int height = form & 2 ? in.number<int32_t>() : int(in.byte() % 64) - 2;
    const std::string pixels = in.rest();
    const std::optional<QImage> image = decodeImageFromPixels(
        QByteArrayView(pixels.data(), qsizetype(pixels.size())), width, height);
    if (image) {
        FUZZ_CHECK(width > 0 && height > 0);
        FUZZ_CHECK(int64_t(width) * int64_t(height) * 4 <= int64_t(pixels.size()));
        FUZZ_CHECK(image->width() == width && image->height() == height);
    }
    return 0;
}
