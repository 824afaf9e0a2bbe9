/*
 * Draws the pin button from the toolbar state and follows it. A press only asks the state to
 * switch; the look changes when pinChanged comes back, so the button also follows a pin that was
 * changed elsewhere.
 */
#include "PinMenu.h"

#include <QPointer>

#include "models/toolbar/ToolbarState.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

/// How the button shows a pin state.
struct PinLook {
    QString svg;
    QString tooltip;
    QColor color;
    QColor hoverColor;
};

// The one source of the look for both the constructor and showPin(). Icon and colours show the
// present state, while the tooltip names what a press will do.
PinLook lookOf(bool pin)
{
    if (pin)
        return {u":/velthar/toolbar/pinned.svg"_s, u"Unpin Toolbar"_s, toolbartheme::kActiveColor,
            toolbartheme::kActiveHoverColor};
    return {u":/velthar/toolbar/unpinned.svg"_s, u"Pin Toolbar"_s, toolbartheme::kInactiveColor,
        toolbartheme::kHoverInactiveColor};
}

} // namespace

PinMenu::PinMenu(ModelContext &context, ToolbarState &state, QWidget *parent)
    : IconMenuButton(context,
        {.assetName = lookOf(state.pin()).svg,
            .tooltip = lookOf(state.pin()).tooltip,
            .color = lookOf(state.pin()).color,
            .hoverColor = lookOf(state.pin()).hoverColor,
            .onPressed =
                [state = QPointer(&state)] {
                    // Guarded because the button does not own the state and may be pressed after
                    // it is gone.
                    if (state)
                        (void)state->switchPin();
                },
            .topLevel = true},
        parent)
    , m_context(context)
{
    setObjectName(u"pinMenu"_s);
    connect(&state, &ToolbarState::pinChanged, this, &PinMenu::showPin);
}

void PinMenu::showPin(bool pin)
{
    const PinLook look = lookOf(pin);
    setIcon(toolbarIcon(std::nullopt, look.svg));
    // The look carries the untranslated text, so it is translated here on each change.
    setToolTip(translate(m_context, look.tooltip));
    setColors(look.color, look.hoverColor);
}
