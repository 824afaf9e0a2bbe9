/*
 * Builds the toolbar's icon button on top of the hover button: it prepares the icon, margins and
 * size, then handles the click itself. The base receives an empty handler, so the press action
 * runs only from the connection made in the constructor.
 */
#include "IconMenuButton.h"

#include <QMenu>

#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarTheme.h"
#include "ui/widgets/SvgPixmap.h"

namespace {

QMargins marginsOf(double h, double v)
{
    const int hm = qRound(h);
    const int vm = qRound(v);
    return {hm, vm, hm, vm};
}

} // namespace

QIcon IconMenuButton::toolbarIcon(const std::optional<QIcon> &icon, const QString &assetName)
{
    if (icon)
        return *icon;
    QIcon drawn;
    // Sharp on high-density screens too.
    for (const qreal ratio : {1.0, 2.0})
        drawn.addPixmap(svgPixmap(assetName,
            QSize(toolbartheme::kIconSide, toolbartheme::kIconSide), QColor(Qt::white), ratio));
    return drawn;
}

IconMenuButton::IconMenuButton(ModelContext &context, Options options, QWidget *parent)
    : HoverMenuButton(toolbarIcon(options.icon, options.assetName),
        translate(context, options.tooltip), options.color, options.hoverColor, {},
        marginsOf(options.hMargin, options.vMargin), parent)
    , m_topLevel(options.topLevel)
    , m_width(qRound(options.width))
{
    setIconSize(QSize(toolbartheme::kIconSide, toolbartheme::kIconSide));
    fadeHover(context.clock(), toolbartheme::kHoverFade);
    connect(this, &QAbstractButton::clicked, this, [this, onPressed = options.onPressed] {
        // Inside a menu the button is the menu's item: the menu goes first.
        if (!m_topLevel) {
            // The button may sit several widgets deep in the menu, so the parents are climbed up
            // to the nearest QMenu; menus further out are not closed here.
            for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
                if (auto *menu = qobject_cast<QMenu *>(up)) {
                    menu->close();
                    break;
                }
            }
        }
        // Runs after the menu has closed, so whatever the action opens does not compete with a
        // popup. An empty function is skipped.
        if (onPressed)
            onPressed();
    });
}

QSize IconMenuButton::sizeHint() const
{
    // Padding counts on both sides: a width of 32 with 2 px left and right gives 36.
    return QSize(m_width, toolbartheme::kIconSide).grownBy(padding());
}
