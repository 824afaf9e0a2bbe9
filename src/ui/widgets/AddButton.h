/// The "New Connection" button of the session windows' title bars: it brings the main window to
/// the front, where the user enters the next peer.
#pragma once

#include "ui/widgets/ActionIcon.h"

class WindowContext;

class AddButton : public ActionIcon
{
    Q_OBJECT

public:
    explicit AddButton(WindowContext &context, QWidget *parent = nullptr);
};
