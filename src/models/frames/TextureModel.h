/// The textures a session's displays are drawn through when the core renders frames itself:
/// one pixel-buffer texture and one GPU texture per display in view, made here and registered
/// with the core, and per display the id of the texture a view is to show. A texture is freed
/// only after the core confirmed it stopped drawing into it. Owned by the session's FFI; lives
/// on its window's thread.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QUuid>

class FFI;
class GpuTextureRenderer;
class ModelContext;
class PixelbufferTexture;

class TextureModel : public QObject
{
    Q_OBJECT

public:
    /// What one display shows. textureId is gpuTextureId while isGpuTexture is set, else
    /// rgbaTextureId; -1 for none.
    struct Control {
        int textureId = -1;
        int rgbaTextureId = -1;
        int gpuTextureId = -1;
        bool isGpuTexture = false;
    };

    TextureModel(ModelContext &context, FFI &ffi);
    /// Unregisters and frees the textures a page left behind.
    ~TextureModel() override;

    /// Makes sure the displays in view (all for -1) have textures; for one display, removes
    /// the textures of the others.
    void updateCurrentDisplay(int display);
    const Control &ensureControl(int display);
    std::optional<Control> control(int display) const;
    void setRgbaTextureId(int display, int id);
    void setGpuTextureId(int display, int id);
    /// The core draws `display` through its GPU texture (true) or its pixel-buffer texture.
    void setTextureType(int display, bool isGpuTexture);

    /// The page is gone: destroys every texture, telling the core first when
    /// `unregisterTexture` (the session closes; false when its tab moved to another window).
    void onRemotePageDispose(bool unregisterTexture) { destroyAll(unregisterTexture); }
    void onViewCameraPageDispose(bool unregisterTexture) { destroyAll(unregisterTexture); }

    /// The pixel-buffer texture with that id, to draw; null when there is none.
    const PixelbufferTexture *pixelbufferTexture(int textureId) const;

Q_SIGNALS:
    void textureIdChanged(int display, int textureId);
    /// The pixel-buffer texture of `display` holds a new frame.
    void frameAvailable(int display);

private:
    struct PixelbufferEntry {
        int textureKey = -1;
        int display = 0;
        std::optional<QUuid> sessionId;
        bool destroying = false;
        int textureId = -1;
        std::unique_ptr<PixelbufferTexture> renderer;
    };
    struct GpuEntry {
        int textureId = -1;
        std::optional<QUuid> sessionId;
        bool supported = false;
        bool destroying = false;
        int display = 0;
        std::optional<qint64> rendererId;
        quint64 output = 0;
        std::unique_ptr<GpuTextureRenderer> renderer;
    };

    Control &controlOf(int display);
    void applyTextureType(int display, bool isGpuTexture);
    void publish(int display, Control &control);
    void createTextures(int display);
    void createPixelbufferTexture(PixelbufferEntry &entry);
    void createGpuTexture(GpuEntry &entry);
    void removeTextures(int display);
    void destroy(PixelbufferEntry &entry, bool unregisterTexture);
    void destroy(GpuEntry &entry, bool unregisterTexture);
    void destroyAll(bool unregisterTexture);
    QString peerId() const;

    ModelContext &m_context;
    QPointer<FFI> m_ffi;
    QUuid m_sessionId;
    int m_nextTextureId = 1;
    std::map<int, Control> m_controls;
    std::map<int, std::unique_ptr<PixelbufferEntry>> m_pixelbufferTextures;
    std::map<int, std::unique_ptr<GpuEntry>> m_gpuTextures;
};
