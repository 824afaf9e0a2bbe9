/// The installer page's small icons, drawn as vector shapes in one colour: a folder, a close
/// mark, a check mark, a screen with an arrow, an information sign and a launch arrow.
#pragma once

#include <QColor>
#include <QIcon>

enum class InstallIcon { folder, close, check, screenShare, info, launch };

/// `icon` in `color`, crisp at 1x to 3x.
QIcon installIcon(InstallIcon icon, const QColor &color);
