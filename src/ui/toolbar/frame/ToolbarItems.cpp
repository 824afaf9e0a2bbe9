/*
 * Builds the table of item factories, where the chat entry creates a ChatMenu from the arguments
 * it is given.
 */
#include "ToolbarItems.h"

#include "ui/toolbar/ChatMenu.h"

ToolbarItemFactories defaultToolbarItems()
{
    ToolbarItemFactories items;
    items.bar[ToolbarItem::chat] = [](const ToolbarItemArgs &args) -> QWidget * {
        return new ChatMenu(args.peerId, args.ffi, args.parent);
    };
    return items;
}
