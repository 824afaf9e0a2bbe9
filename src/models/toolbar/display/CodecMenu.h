/// The codec radios of the session's display menu: "Auto", and the codecs the session may
/// prefer. GUI thread.
#pragma once

#include <QFuture>
#include <QList>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// "Auto" (with the codec in use while it is chosen), "VP8", "VP9", "AV1", "H264", "H265" as
/// the session's alternative codecs allow; none when it allows none or they cannot be read
/// (logged). Choosing one stores the peer's "codec-preference" and asks the core to switch.
/// Ends by registering the group's shortcut handlers.
QFuture<QList<TRadioMenu>> toolbarCodec(FFI &session);
