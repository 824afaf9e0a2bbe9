/// A person's picture in a square, cut to a circle or rounded corners: from a data URL, or from
/// an https address fetched with a size limit and a time-out. Used by the connection manager.
#pragma once

#include <optional>

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;
class Timer;

struct AvatarOptions {
    /// The corner radius; half the size (a circle) when none.
    std::optional<qreal> borderRadius;
    /// What to show without a picture; may be null.
    QWidget *fallback = nullptr;
    /// Fetches https pictures; the avatar makes its own when null.
    QNetworkAccessManager *network = nullptr;
    /// Times the fetch; this machine's clock when null.
    Clock *clock = nullptr;
};

/// The avatar for `avatar` (trimmed): a "data:image/…" URL decoded at once, an "https://"
/// address fetched, else no picture. Without a picture the answer is `options.fallback` (null
/// when there is none); a fetch that fails later shows the fallback in the picture's place.
QWidget *buildAvatarWidget(
    const QString &avatar, int size, const AvatarOptions &options = {}, QWidget *parent = nullptr);

/// The picture of a data URL's base64 text after its first ",", or a null image.
QImage decodeAvatarDataUrl(const QString &dataUrl);

class AvatarImage : public QWidget
{
    Q_OBJECT

public:
    /// Larger answers and pictures are not taken.
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    static constexpr int kMaxSide = 2048;
    static constexpr int kTimeoutMs = 10000;

    AvatarImage(QImage image, int size, qreal radius, QWidget *parent = nullptr);
    /// Fetches `url`; the options' fallback (may be null) takes the picture's place when that
    /// fails.
    AvatarImage(const QUrl &url, int size, qreal radius, const AvatarOptions &options,
        QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }

Q_SIGNALS:
    void loaded();
    void failed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFinished();
    void fail(const char *why);

    QImage m_image;
    qreal m_radius;
    QPointer<QWidget> m_fallback;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_data;
    Timer *m_timeout = nullptr; // child
};

/// Decodes picture bytes, refusing pictures larger than AvatarImage::kMaxSide on a side.
QImage decodeAvatarImage(const QByteArray &bytes);
