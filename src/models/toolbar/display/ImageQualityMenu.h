/// The image-quality radios of the session's display menu. GUI thread.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// "Good image quality", "Balanced", "Optimize reaction time" and "Custom" (which also opens the
/// custom image quality dialog). Ends by registering the group's shortcut handlers.
QFuture<QList<TRadioMenu>> toolbarImageQuality(FFI &session, const QString &peerId);
