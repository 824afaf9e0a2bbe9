/*
 * An ActionIcon with the add glyph whose tap asks the main window, through the multi-window
 * manager, to come to the front.
 */
#include "AddButton.h"

#include "app/MultiWindowManager.h"
#include "app/WindowContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

AddButton::AddButton(WindowContext &context, QWidget *parent)
    : ActionIcon(glyphPainter(TabbarGlyph::add), context.clock(), parent)
{
    setObjectName(u"addButton"_s);
    setMessage(translate(context, u"New Connection"_s));
    // The action can outlive the context; the guard then turns null and the tap does nothing.
    QPointer<WindowContext> guard(&context);
    setOnTap([guard] {
        if (guard)
            guard->multiWindowManager().call(WindowType::Main, u"main_window_on_top"_s, QString());
    });
}
