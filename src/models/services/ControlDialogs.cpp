// The dialog layer's defaults for the control menu's dialogs: a layer without them logs.

#include "models/services/SessionDialogs.h"

void SessionDialogs::showRequestElevationDialog(FFI &)
{
    cannotShow("request-elevation");
}

void SessionDialogs::showAuditDialog(FFI &)
{
    cannotShow("note");
}
