/// The peer's current picture of a session. For now it only holds the last decoded frame.
#pragma once

#include <QImage>
#include <QObject>

#include <optional>

class ImageModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<QImage> &image() const { return m_image; }
    void setImage(QImage image)
    {
        m_image = std::move(image);
        Q_EMIT imageChanged();
    }
    void clearImage()
    {
        if (!m_image)
            return;
        m_image.reset();
        Q_EMIT imageChanged();
    }

Q_SIGNALS:
    void imageChanged();

private:
    std::optional<QImage> m_image;
};
