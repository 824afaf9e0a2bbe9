/// What a window hands its title bar (DesktopTab) besides the tab controller: which buttons it
/// offers, what it asks before closing, what it adds to the bar, and how its tabs look. Every
/// field is optional; the defaults make the plain bar of the installer window.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFuture>
#include <QString>

class QMenu;
class QWidget;

/// What a tab builder learns about the strip's look.
struct TabThemeConf {
    int iconSize = 18;
};

/// A tab's caption from its label (a session tab's label is the peer id).
using LabelGetter = std::function<QString(const QString &label)>;
/// A tab's content from its key, its icon view (null without icons) and its caption view.
using TabBuilder = std::function<QWidget *(
    const QString &key, QWidget *icon, QWidget *label, const TabThemeConf &conf)>;
/// A tab's context menu; the strip shows it and deletes it once it closes.
using TabMenuBuilder = std::function<QMenu *(const QString &key, QWidget *parent)>;

struct DesktopTabOptions {
    /// The 16-pixel application icon at the left of the bar.
    bool showLogo = true;
    /// The maximize/restore button and double-click maximizing.
    bool showMaximize = true;
    /// Asked before the window closes; false keeps the window open.
    std::function<QFuture<bool>()> onWindowCloseButton;
    /// Placed before the minimize button (built with each bar).
    std::function<QWidget *()> tail;
    /// Wraps the page area.
    std::function<QWidget *(QWidget *pageView)> pageViewBuilder;
    TabBuilder tabBuilder;
    TabMenuBuilder tabMenuBuilder;
    LabelGetter labelGetter;
    /// The widest caption of a tab (200 when not given).
    std::optional<int> maxLabelWidth;
    /// Background of the selected tab (the theme's when not given).
    std::optional<QColor> selectedTabBackgroundColor;
    std::optional<QColor> unSelectedTabBackgroundColor;
    /// Bottom border of the selected tab.
    std::optional<QColor> selectedBorderColor;
};
