/*
 * Reads the border and divider colours from the widget's theme and writes them, with the fixed
 * measures, into one style sheet for menus.
 */
#include "ToolbarTheme.h"

#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace toolbartheme {

QColor borderColor(const QWidget *widget)
{
    return MyTheme::color(widget).toolbarBorder;
}

QColor dividerColor(const QWidget *widget)
{
    return MyTheme::color(widget).divider;
}

QString defaultMenuStyle(const QWidget *widget)
{
    // The arg calls fill %1 to %8 in order, so their order must follow the numbers. A style sheet
    // lists padding as top, right, bottom, left, while QMargins is built as left, top, right,
    // bottom: {4, 12, 4, 12} becomes 12px 4px 12px 4px. A separator gets 8 / 2 = 4px above and
    // below.
    return u"QMenu { border: 1px solid %1; border-radius: %2px; padding: %3px %4px %5px %6px; }"
           u" QMenu::separator { height: 1px; background: %7; margin: %8px 0px; }"
           // Checkboxes and radios show their off state too, so a toggle reads as one.
           u" QMenu::indicator { width: 16px; height: 16px; }"
           u" QMenu::indicator:non-exclusive:unchecked { image: "
           u"url(:/velthar/toolbar/check_off.svg); }"
           u" QMenu::indicator:non-exclusive:checked { image: url(:/velthar/toolbar/check_on.svg); "
           u"}"
           u" QMenu::indicator:exclusive:unchecked { image: url(:/velthar/toolbar/radio_off.svg); }"
           u" QMenu::indicator:exclusive:checked { image: url(:/velthar/toolbar/radio_on.svg); }"_s
               .arg(borderColor(widget).name(QColor::HexArgb))
               .arg(kMenuBorderRadius)
               .arg(kMenuPadding.top())
               .arg(kMenuPadding.right())
               .arg(kMenuPadding.bottom())
               .arg(kMenuPadding.left())
               .arg(dividerColor(widget).name(QColor::HexArgb))
               .arg(kDividerSpaceToAction / 2);
}

} // namespace toolbartheme
