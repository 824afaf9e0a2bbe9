/*
 * Turns a platform text into a bundled SVG picture inside a fixed-size label, and serves one
 * shared drive picture.
 */
#include "PlatformImage.h"

#include <QLabel>

#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

QString platformImageName(const QString &platform)
{
    if (platform == "Mac OS"_L1)
        return u"mac"_s;
    if (platform == "Linux"_L1)
        return u"linux"_s;
    if (platform == "Android"_L1)
        return u"android"_s;
    return u"win"_s;
}

QWidget *getPlatformImage(const QString &platform, int size, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setFixedSize(size, size);
    // Empty text must be caught here, because platformImageName would answer "win" for it.
    if (!platform.isEmpty()) {
        const QString path = u":/velthar/"_s + platformImageName(platform) + u".svg"_s;
        // Drawn for the label's own pixel ratio: size 50 at ratio 2 makes a pixmap 100 pixels
        // wide.
        image->setPixmap(
            svgPixmap(path, QSize(size, size), std::nullopt, image->devicePixelRatioF()));
        image->setObjectName(platformImageName(platform));
    }
    return image;
}

const QImage &iconHardDrive()
{
    // Immutable once made, so every window may share it.
    static const QImage image = svgPixmap(u":/velthar/harddrive.svg"_s, QSize(200, 200)).toImage();
    return image;
}
