/*
 * Wraps each display-side menu builder in a closure that the shortcut registration can run without
 * knowing the entry types. groupBuild() checks a weak session pointer at every run and discards
 * the built list, since the run is wanted for the handlers registered along the way.
 */
#include "DisplayToolbarGroups.h"

#include <QPointer>

#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/toolbar/display/CodecMenu.h"
#include "models/toolbar/display/CursorMenu.h"
#include "models/toolbar/display/DisplayToggleMenu.h"
#include "models/toolbar/display/ImageQualityMenu.h"
#include "models/toolbar/display/ViewStyleMenu.h"

namespace {

/// Runs `build` while the session object is there; only its outcome counts.
template <class Build> ToolbarGroupBuilders::Build groupBuild(FFI &session, Build build)
{
    return [weak = QPointer<FFI>(&session), build]() -> QFuture<void> {
        // A session that is gone gives a finished future, not an error.
        if (!weak)
            return async::done();
        return async::discardValue(build(*weak), weak.data());
    };
}

} // namespace

void addDisplayGroupBuilders(ToolbarGroupBuilders &builders, FFI &session, const QString &peerId)
{
    // `peerId` is captured by value, as the closure runs after this function has returned.
    builders.cursor = groupBuild(session, [peerId](FFI &s) { return toolbarCursor(s, peerId); });
    builders.displayToggles
        = groupBuild(session, [peerId](FFI &s) { return toolbarDisplayToggle(s, peerId); });
    builders.viewStyle = groupBuild(session, [](FFI &s) { return toolbarViewStyle(s); });
    builders.imageQuality
        = groupBuild(session, [peerId](FFI &s) { return toolbarImageQuality(s, peerId); });
    builders.codec = groupBuild(session, [](FFI &s) { return toolbarCodec(s); });
}
