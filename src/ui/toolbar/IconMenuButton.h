/// An icon button of the session toolbar: its icon (or a white-tinted SVG) on a rounded
/// background that takes the hover colour under the pointer, with a translated tooltip.
/// A top-level button stands in the toolbar itself; one that is not lives inside a menu and
/// closes it when pressed. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QIcon>

#include "ui/widgets/HoverMenuButton.h"

class ModelContext;

class IconMenuButton : public HoverMenuButton
{
    Q_OBJECT

public:
    struct Options {
        /// The SVG, used when no `icon` is given.
        QString assetName {};
        std::optional<QIcon> icon {};
        /// A text key.
        QString tooltip {};
        QColor color {};
        QColor hoverColor {};
        /// Without it the button does nothing.
        std::function<void()> onPressed {};
        double hMargin = 2;
        double vMargin = 6;
        bool topLevel = false;
        double width = 32;
    };

    IconMenuButton(ModelContext &context, Options options, QWidget *parent = nullptr);

    bool isTopLevel() const { return m_topLevel; }
    QSize sizeHint() const override;

    /// The icon of a toolbar button: `icon`, else the SVG at `assetName` tinted white.
    static QIcon toolbarIcon(const std::optional<QIcon> &icon, const QString &assetName);

private:
    bool m_topLevel;
    int m_width;
};
