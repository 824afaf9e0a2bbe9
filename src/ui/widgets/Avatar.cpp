/*
 * Turns an avatar string into a widget: an embedded data URL is decoded on the spot, an https
 * address is fetched by the AvatarImage itself, and anything else gives the caller's fallback.
 * During a fetch, m_data collects the bytes and a non-null m_reply means the fetch is still
 * running. It ends once, either in onFinished() with loaded() or in fail() with failed(), and both
 * clear m_reply so that late signals are ignored.
 */
#include "Avatar.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/Logging.h"

using namespace Qt::StringLiterals;

QImage decodeAvatarImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the image's header, before any pixels are decoded, so an oversized
    // picture is refused without allocating memory for it. A format that does not report its size
    // is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > AvatarImage::kMaxSide
        || size.height() > AvatarImage::kMaxSide)
        return {};
    return reader.read();
}

QImage decodeAvatarDataUrl(const QString &dataUrl)
{
    const qsizetype comma = dataUrl.indexOf(u',');
    // Covers both a missing comma (-1) and one at the very start, where no header precedes the
    // data.
    if (comma <= 0)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(
        dataUrl.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return decodeAvatarImage(*decoded);
}

QWidget *buildAvatarWidget(
    const QString &avatar, int size, const AvatarOptions &options, QWidget *parent)
{
    const QString text = avatar.trimmed();
    // Half the side gives a circle: a size of 40 has a radius of 20.
    const qreal radius = options.borderRadius.value_or(size / 2.0);
    // Returns null when the caller gave no fallback, so the result of buildAvatarWidget() may be
    // null.
    auto fallback = [&options, parent]() -> QWidget * {
        if (options.fallback && parent)
            options.fallback->setParent(parent);
        return options.fallback;
    };
    if (text.startsWith("data:image/"_L1)) {
        QImage image = decodeAvatarDataUrl(text);
        if (image.isNull())
            return fallback();
        return new AvatarImage(std::move(image), size, radius, parent);
    }
    // Pictures come over https only: a plain http address is neither private nor trustworthy.
    const QUrl url(text);
    if (text.startsWith("https://"_L1, Qt::CaseInsensitive) && url.isValid()
        && !url.host().isEmpty())
        return new AvatarImage(url, size, radius, options, parent);
    return fallback();
}

AvatarImage::AvatarImage(QImage image, int size, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_radius(radius)
{
    setFixedSize(size, size);
}

AvatarImage::AvatarImage(
    const QUrl &url, int size, qreal radius, const AvatarOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fallback(options.fallback)
    , m_timeout(new Timer(options.clock ? *options.clock : Clock::system(), this))
{
    QWidget *fallback = options.fallback;
    QNetworkAccessManager *network = options.network;
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (fallback) {
        // The fallback becomes a child of this widget and waits hidden until fail() shows it.
        layout->addWidget(fallback);
        fallback->hide();
    }
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // A redirect to another scheme, host or port is not followed; it ends the request with an
    // error, which onFinished() passes to fail().
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    m_reply = network->get(request);
    // The network manager may be shared and outlive this widget, so the reply is tied to the
    // widget and goes with it.
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_reply)
            return;
        // A missing length reads as 0 and passes; the count in the readyRead handler below then
        // enforces the limit on what really arrives.
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kMaxBytes)
            fail("the picture is too large");
    });
    connect(m_reply, &QIODevice::readyRead, this, [this] {
        if (!m_reply)
            return;
        m_data += m_reply->readAll();
        if (m_data.size() > kMaxBytes)
            fail("the picture is too large");
    });
    connect(m_reply, &QNetworkReply::finished, this, &AvatarImage::onFinished);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &Timer::timeout, this, [this] { fail("the picture took too long"); });
    // Limits the fetch as a whole, since arriving data does not restart the timer.
    m_timeout->start(std::chrono::milliseconds(kTimeoutMs));
}

void AvatarImage::onFinished()
{
    if (!m_reply)
        return;
    m_timeout->stop();
    m_data += m_reply->readAll();
    const bool ok = m_reply->error() == QNetworkReply::NoError;
    m_reply->deleteLater();
    // Cleared before the error checks, so a fail() from here on does not abort a reply that has
    // already finished.
    m_reply = nullptr;
    if (!ok)
        return fail("the picture could not be fetched");
    m_image = decodeAvatarImage(m_data);
    m_data.clear();
    if (m_image.isNull())
        return fail("the answer is no picture");
    update();
    Q_EMIT loaded();
}

void AvatarImage::fail(const char *why)
{
    if (QNetworkReply *reply = m_reply) {
        // Must come before abort(), which emits finished() at once: onFinished() then finds no
        // reply and returns, instead of failing a second time.
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    if (m_timeout)
        m_timeout->stop();
    m_data.clear();
    qCInfo(lcHttp) << "avatar:" << why;
    if (m_fallback) {
        // Lifts the fixed size of the picture so the widget can take the fallback's own size.
        // Without a fallback it shrinks to nothing.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_fallback->show();
        setFixedSize(m_fallback->sizeHint().expandedTo(m_fallback->minimumSize()));
    } else {
        setFixedSize(0, 0);
    }
    Q_EMIT failed();
}

void AvatarImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    // Cover the square: scale to fill, crop the overflow around the centre.
    const QSizeF scaled
        = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // The overflow is split evenly: a 200 x 100 image in a 40 px square scales to 80 x 40 and
    // starts at x = (40 - 80) / 2 = -20, and the clip cuts 20 px off each side.
    const QRectF target(
        QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawImage(target, m_image);
}
