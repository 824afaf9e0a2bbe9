#include "BarItemFactories.h"

#include "ui/toolbar/ChatMenu.h"

BarItemFactories defaultBarItemFactories()
{
    BarItemFactories items;
    items.bar[ToolbarItem::chat] = [](const BarItemArgs &args) -> QWidget * {
        return new ChatMenu(args.peerId, args.ffi, args.parent);
    };
    return items;
}
