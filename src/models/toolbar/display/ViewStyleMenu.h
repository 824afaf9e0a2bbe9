/// The view-style radios of the session's display menu. GUI thread.
#pragma once

#include <QFuture>
#include <QList>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// "Scale original", "Scale adaptive" and "Scale custom"; choosing one stores it and lays the
/// picture out again once stored. Choosing "custom" keeps the menu open. Ends by registering
/// the group's shortcut handlers.
QFuture<QList<TRadioMenu>> toolbarViewStyle(FFI &session);
