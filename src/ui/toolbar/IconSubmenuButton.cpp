/*
 * Opens a freshly built menu on each click. `openMenu` creates it and `rebuildMenu` fills it from
 * the getter, also later while it is open. The session and the menu are held by guarded pointers,
 * which turn null when either is destroyed.
 */
#include "IconSubmenuButton.h"

#include "models/session/FFI.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/toolbar/IconMenuButton.h"
#include "ui/toolbar/ToolbarMenu.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

const QMargins kMargins(2, 6, 2, 6);

} // namespace

IconSubmenuButton::IconSubmenuButton(FFI &ffi, Options options, QWidget *parent)
    : HoverMenuButton(IconMenuButton::toolbarIcon(options.icon, options.svg),
        translate(ffi.context(), options.tooltip), toolbartheme::kActiveColor,
        toolbartheme::kActiveHoverColor, {}, kMargins, parent)
    , m_ffi(&ffi)
    , m_menuChildrenGetter(std::move(options.menuChildrenGetter))
    , m_menuStyle(std::move(options.menuStyle))
    , m_width(qRound(options.width))
{
    setIconSize(QSize(toolbartheme::kIconSide, toolbartheme::kIconSide));
    fadeHover(ffi.context().clock(), toolbartheme::kHoverFade);
    connect(this, &QAbstractButton::clicked, this, &IconSubmenuButton::openMenu);
}

FFI *IconSubmenuButton::ffi() const
{
    return m_ffi;
}

void IconSubmenuButton::openMenu()
{
    // A menu left from before is deleted through the event loop, as it may still be handling an
    // event.
    if (m_menu)
        m_menu->deleteLater();
    if (!m_ffi)
        return;
    auto *menu = new ToolbarMenu(*m_ffi, this, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!m_menuStyle.isEmpty())
        menu->setStyleSheet(m_menuStyle);
    // Must be set before `rebuildMenu`, which fills `m_menu` and does nothing while it is null.
    // The entries come before popup() so that the menu is sized with them.
    m_menu = menu;
    rebuildMenu();
    menu->popup(mapToGlobal(QPoint(padding().left(), height() - padding().bottom())));
}

void IconSubmenuButton::rebuildMenu()
{
    if (m_menu && m_menuChildrenGetter)
        m_menu->setEntries(m_menuChildrenGetter(*this));
}

QSize IconSubmenuButton::sizeHint() const
{
    return QSize(m_width, toolbartheme::kIconSide).grownBy(padding());
}
