/// The window's renderer of GPU textures that the core draws displays into: register a texture,
/// read its native output handle, unregister it. Only the Windows build can; this machine's
/// renderer refuses every registration.
#pragma once

#include <memory>

#include <QtGlobal>

class GpuTextureRenderer
{
public:
    virtual ~GpuTextureRenderer() = default;

    /// A new texture's id; throws std::runtime_error when no texture can be made.
    virtual qint64 registerTexture() = 0;
    /// The texture's native output handle, 0 when it has none.
    virtual quint64 output(qint64 textureId) = 0;
    virtual void unregisterTexture(qint64 textureId) = 0;

    /// This machine's renderer.
    static std::unique_ptr<GpuTextureRenderer> create();
};
