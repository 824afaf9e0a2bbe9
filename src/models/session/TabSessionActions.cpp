/*
 * Passes a tab's session to the core as the current one, without waiting for the result, and
 * copies the core's recording flag into the session's recording model with a synchronous read.
 */
#include "TabSessionActions.h"

#include "QuorvaneGeneralOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/frames/RecordingModel.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"

namespace tabsession {

void setCurrent(FFI &ffi)
{
    (void)async::tolerant(ffi.context().platformFFI().generalOps().setCurSessionId(ffi.sessionId()),
        &ffi, "[Remote Page] the current session could not be set:");
}

void refreshRecordingStatus(FFI &ffi)
{
    // When the read throws, updateStatus is skipped and the model keeps its status.
    try {
        ffi.recordingModel().updateStatus(ffi.sessionOps().sessionGetIsRecording(ffi.sessionId()));
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the recording status could not be read:" << error.what();
    }
}

} // namespace tabsession
