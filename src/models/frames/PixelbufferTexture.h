/// A display's frames drawn straight by the core: the core's thread converts each frame into a
/// back picture and swaps it to the front under a lock, and views draw the front. The core knows
/// the texture by the address of its native record. Made and closed by the TextureModel on the
/// GUI thread; written by the core's threads.
#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QObject>

class PixelbufferTexture : public QObject
{
    Q_OBJECT

public:
    PixelbufferTexture(int key, int textureId, QObject *parent = nullptr);
    /// Closes the texture unless it was closed; see close().
    ~PixelbufferTexture() override;

    int key() const { return m_key; }
    int textureId() const { return m_textureId; }
    /// The address the core is handed to draw into this texture.
    quint64 nativePointer() const;

    /// Runs `draw` with the newest frame, under the lock that keeps the core from swapping it;
    /// false (and no call) before the first frame and once closed.
    bool withFrame(const std::function<void(const QImage &)> &draw) const;
    /// Frames written so far.
    quint64 framesWritten() const;

    /// Frees the pixels; nothing is drawn any more. With `coreReleased` the core has confirmed
    /// that it no longer writes here. Without it the small native record stays valid for the
    /// rest of the process, so a late write from the core finds a closed texture instead of
    /// freed memory.
    void close(bool coreReleased);

Q_SIGNALS:
    /// A new frame can be drawn; frames that come faster than the window takes them are
    /// announced once.
    void frameAvailable();

private:
    struct Sink;
    void onFrameWritten();

    const int m_key;
    const int m_textureId;
    std::shared_ptr<Sink> m_sink;
};
