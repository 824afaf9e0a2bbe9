// No GPU textures on this machine: sessions draw through pixel-buffer textures or images.

#include <stdexcept>

#include "platform/GpuTextureRenderer.h"

namespace {

class NoGpuTextureRenderer : public GpuTextureRenderer
{
public:
    qint64 registerTexture() override
    {
        throw std::runtime_error("GPU textures are not supported on this machine");
    }
    quint64 output(qint64) override { return 0; }
    void unregisterTexture(qint64) override { }
};

} // namespace

std::unique_ptr<GpuTextureRenderer> GpuTextureRenderer::create()
{
    return std::make_unique<NoGpuTextureRenderer>();
}
