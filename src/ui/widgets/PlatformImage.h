/// Pictures of the systems peers run, and of a hard drive, for lists of peers and drives.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

/// The asset name of a platform text: "mac" for "Mac OS", "linux" for "Linux", "android" for
/// "Android", "win" for any other text (Windows included).
QString platformImageName(const QString &platform);

/// The platform's picture at `size` × `size`; an empty box of that size for an empty text.
QWidget *getPlatformImage(const QString &platform, int size = 50, QWidget *parent = nullptr);

/// A 200 × 200 picture of a hard drive, made on first use.
const QImage &iconHardDrive();
