/// The session toolbar's fixed look: the colours of buttons in their on and off states, and the
/// frame of its menus. Colours that follow the light or dark theme are read from the widget's
/// theme when asked. GUI thread.
#pragma once

#include <chrono>

#include <QColor>
#include <QMargins>
#include <QString>

class QWidget;

namespace toolbartheme {

/// A button in its on state (pinned, shown, selected) and under the pointer.
inline const QColor kActiveColor = QColor::fromRgba(0xFF2C8CFF);
inline const QColor kActiveHoverColor = QColor::fromRgba(0xFF0071FF);
/// A button in its off state and under the pointer.
inline const QColor kInactiveColor = QColor::fromRgba(0xFF424242);
inline const QColor kHoverInactiveColor = QColor::fromRgba(0xFF303030);
/// Red buttons: close, a pending call, a running recording.
inline const QColor kRedColor = QColor::fromRgba(0xFFFF5252);
inline const QColor kRedHoverColor = QColor::fromRgba(0xFFD32F2F);

/// The side of a toolbar button's icon, and how long its hover colour takes to fade.
constexpr int kIconSide = 32;
constexpr std::chrono::milliseconds kHoverFade {200};

inline const QMargins kMenuPadding {4, 12, 4, 12};
constexpr int kMenuBorderRadius = 5;
/// Space on either side of a row widget (slider, scale row) inside a menu.
constexpr int kMenuRowSidePadding = 12;
/// Space between a divider and the entries around it.
constexpr int kDividerSpaceToAction = 8;

/// The border around the toolbar and its menus, from the theme of `widget`.
QColor borderColor(const QWidget *widget);
QColor dividerColor(const QWidget *widget);
/// A menu framed by `borderColor`, rounded by `kMenuBorderRadius`, padded by `kMenuPadding`.
QString defaultMenuStyle(const QWidget *widget);

} // namespace toolbartheme
