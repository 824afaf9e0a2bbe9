/// The peer's current picture of one session: takes each frame the core announces for the
/// session, copies it once out of the core's buffer into a picture it reuses, and asks for the
/// next one, so one frame per display is in flight. The first picture of a connection places
/// the canvas and the cursor before it is shown. Owned by the session's FFI; lives on its
/// window's thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArrayView>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>

#include "common/PixelImage.h"

class FFI;

class ImageModel : public QObject
{
    Q_OBJECT

public:
    /// Run once the first frame of a connection is shown, with the peer id.
    using FirstImageCallback = std::function<void(const QString &peerId)>;

    /// What the frame path did so far, for the quality monitor and the benchmarks.
    struct FrameStats {
        quint64 notices = 0; ///< frame-ready notices handled
        quint64 decoded = 0; ///< frames taken into the picture
        quint64 skipped = 0; ///< notices without a frame to read
        quint64 failed = 0; ///< frames that could not be used
        quint64 copies = 0; ///< passes over the core's buffers
        std::chrono::nanoseconds decodeTime {0}; ///< spent in those passes
        /// When the newest notice arrived.
        std::chrono::steady_clock::time_point lastNotice;
    };

    explicit ImageModel(FFI &ffi);

    const QUuid &sessionId() const { return m_sessionId; }
    /// The picture shown; null before the first frame and after it was cleared. It is updated
    /// in place: draw it, don't keep it.
    const QImage *image() const { return m_shown ? &m_picture.image() : nullptr; }
    const FrameStats &stats() const { return m_stats; }

    /// A frame of `display` is ready: reads it from the core, takes it when it is usable, and
    /// asks the core for the next one in every case.
    void onRgba(int display);
    /// Takes one frame of `display` (a view over the core's buffer, copied before this
    /// returns). A frame that cannot be used keeps the picture as it is.
    void decodeAndUpdate(int display, QByteArrayView bytes);
    /// Forgets the picture without telling the views (the session is closing); the next frame
    /// is a first frame again.
    void clearImage();
    /// The page that showed the picture is gone: frees it.
    void disposeImage() { clearImage(); }

    bool useTextureRender() const { return m_useTextureRender; }
    void setUseTextureRender(bool use);
    /// Reads from the core whether frames come as textures.
    void updateUserTextureRender();

    void addCallbackOnFirstImage(FirstImageCallback callback);
    const QList<FirstImageCallback> &callbacksOnFirstImage() const
    {
        return m_callbacksOnFirstImage;
    }
    void clearCallbacksOnFirstImage() { m_callbacksOnFirstImage.clear(); }

Q_SIGNALS:
    /// The picture changed within `changed` (picture pixels); the whole picture when it was
    /// shown first.
    void imageChanged(const QRect &changed);
    void useTextureRenderChanged(bool use);

private:
    /// Copies the frame into the picture: the part that changed, or nothing when the frame
    /// cannot be used.
    std::optional<QRect> decode(int display, QByteArrayView bytes);
    void update(const QRect &changed);
    void showFirstImage();

    QPointer<FFI> m_ffi;
    QUuid m_sessionId;
    bool m_useTextureRender = false;
    PixelImage m_picture;
    bool m_shown = false;
    bool m_placingFirstImage = false;
    QList<FirstImageCallback> m_callbacksOnFirstImage;
    FrameStats m_stats;
};
