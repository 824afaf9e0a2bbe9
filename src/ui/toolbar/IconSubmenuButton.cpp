#include "IconSubmenuButton.h"

#include <QMenu>

#include "models/session/FFI.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/theme/MyTheme.h"
#include "ui/toolbar/IconMenuButton.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 32;
constexpr std::chrono::milliseconds kHoverFade {200};
const QMargins kMargins(2, 6, 2, 6);

} // namespace

const QColor IconSubmenuButton::kColor = QColor::fromRgba(0xFF2C8CFF);
const QColor IconSubmenuButton::kHoverColor = QColor::fromRgba(0xFF0071FF);

IconSubmenuButton::IconSubmenuButton(FFI &ffi, Options options, QWidget *parent)
    : HoverMenuButton(IconMenuButton::toolbarIcon(options.icon, options.svg),
        translate(ffi.context(), options.tooltip), kColor, kHoverColor, {}, kMargins, parent)
    , m_ffi(&ffi)
    , m_menuChildrenGetter(std::move(options.menuChildrenGetter))
    , m_menuStyle(std::move(options.menuStyle))
    , m_width(qRound(options.width))
{
    setIconSize(QSize(kSide, kSide));
    fadeHover(ffi.context().clock(), kHoverFade);
    connect(this, &QAbstractButton::clicked, this, &IconSubmenuButton::openMenu);
}

FFI *IconSubmenuButton::ffi() const
{
    return m_ffi;
}

QString IconSubmenuButton::defaultMenuStyle(const QWidget *widget)
{
    return u"QMenu { border: 1px solid %1; border-radius: 5px; padding: 4px; }"_s.arg(
        MyTheme::color(widget).toolbarBorder.name(QColor::HexArgb));
}

void IconSubmenuButton::openMenu()
{
    if (m_menu)
        m_menu->deleteLater();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(m_menuStyle.isEmpty() ? defaultMenuStyle(this) : m_menuStyle);
    if (m_menuChildrenGetter) {
        for (QAction *entry : m_menuChildrenGetter(*this)) {
            entry->setParent(menu);
            menu->addAction(entry);
        }
    }
    m_menu = menu;
    menu->popup(mapToGlobal(QPoint(padding().left(), height() - padding().bottom())));
}

QSize IconSubmenuButton::sizeHint() const
{
    return QSize(m_width, kSide).grownBy(padding());
}
