/// The peer's current picture of one session: takes each frame the core announces for the
/// session, copies it out of the core's buffer and asks for the next one, so one frame per
/// display is in flight. Owned by the session's FFI; lives on its window's thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <optional>

class FFI;

class ImageModel : public QObject
{
    Q_OBJECT

public:
    explicit ImageModel(FFI &ffi);

    const std::optional<QImage> &image() const { return m_image; }
    /// Shows a new picture.
    void update(QImage image);
    void clearImage();

    /// A frame of `display` is ready: copies it when it is usable, then asks the core for the
    /// next one in every case. A frame that cannot be used keeps the last good image.
    void onRgba(int display);

Q_SIGNALS:
    void imageChanged();

private:
    QPointer<FFI> m_ffi;
    std::optional<QImage> m_image;
};
