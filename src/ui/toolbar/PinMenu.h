/// The toolbar's pin button: pinned, the toolbar never hides itself. Shows the pin of the tab's
/// toolbar state (active colours while pinned) and flips it when pressed; the flip is stored
/// for every later toolbar. GUI thread.
#pragma once

#include "ui/toolbar/IconMenuButton.h"

class ToolbarState;

class PinMenu : public IconMenuButton
{
    Q_OBJECT

public:
    PinMenu(ModelContext &context, ToolbarState &state, QWidget *parent = nullptr);

private:
    void showPin(bool pin);

    ModelContext &m_context;
};
