/*
 * Forwards the title bar's two questions to the core through the binding; nothing is cached, so
 * each call asks again.
 */
#include "TitleBarFacts.h"

#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "binding/PlatformFFI.h"

namespace titlebar {

bool isIncomingOnly(PlatformFFI &ffi)
{
    return ffi.flagOps().isIncomingOnly();
}

int doubleClickTime(PlatformFFI &ffi)
{
    return ffi.generalOps().getDoubleClickTime();
}

} // namespace titlebar
