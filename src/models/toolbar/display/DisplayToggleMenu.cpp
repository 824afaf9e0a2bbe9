/*
 * Builds the display menu's checkboxes in two stages: toolbarDisplayToggle() waits for the local
 * screen rectangles, then build() tests each entry's conditions and appends it in menu order. Most
 * entries come from the shared sessionToggleEntry(); the two settings about spreading displays
 * over windows and screens have their own pair of core operations and go through flagEntry().
 * Shortcut registration comes last, once the conditions have settled which entries exist.
 */
#include "DisplayToggleMenu.h"

#include <QPointer>
#include <QRectF>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/display/MonitorSwitch.h"
#include "models/display/PrivacyDisplayRules.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

/// The version from which peers report their file clipboard and offer 4:4:4 colour.
const QString kPeerVersion124 = u"1.2.4"_s;

/// A checkbox on a "Y"/"N" session value that the core reads and writes through its own pair
/// of operations.
using ReadFlag = std::optional<QString> (QuorvaneSessionOps::*)(const QUuid &);
using WriteFlag = QFuture<void> (QuorvaneSessionOps::*)(const QUuid &, const QString &);

// Reads the value once, at build time, through the member pointer; a missing answer is not equal
// to "Y" and shows as unchecked. The handler holds the session weakly and writes back with
// `write`, so it does nothing once the session object is gone. `read` and `write` must belong to
// the same setting, as nothing here checks that.
TToggleMenu flagEntry(FFI &session, const QString &labelKey, ReadFlag read, WriteFlag write)
{
    const bool value = (session.sessionOps().*read)(session.sessionId()) == "Y"_L1;
    return {text(session, labelKey), value,
        [weak = QPointer<FFI>(&session), write](bool on) {
            if (!weak)
                return;
            corecall::sendLogged(*weak, "[Toolbar] a display setting was not stored:", [&] {
                return (weak->sessionOps().*write)(weak->sessionId(), on ? u"Y"_s : u"N"_s);
            });
        },
        {}};
}

// For a peer older than 1.2.4 the platform name decides: a 1.2.3 Windows peer gets the entry, a
// 1.2.3 Linux peer does not. From 1.2.4 on both ends count: the local core must have a file
// clipboard and the peer must list the key, of which only the presence is tested.
bool offersFileCopyPaste(FFI &session)
{
    PlatformFFI &core = session.context().platformFFI();
    const PeerInfo &peer = session.ffiModel().peerInfo();
    if (versionCmp(core, peer.version, kPeerVersion124) < 0)
        return peer.platform == "Windows"_L1;
    return core.mainOps().mainHasFileClipboard()
        && peer.platformAdditions.contains("has_file_clipboard"_L1);
}

QList<TToggleMenu> build(FFI &session, const QString &peerId, qsizetype localScreens)
{
    PlatformFFI &core = session.context().platformFFI();
    const FfiModel &model = session.ffiModel();
    const PeerInfo &peer = model.peerInfo();
    const bool remoteControl = session.connType() == ConnType::defaultConn;
    // Stricter than `remoteControl`: mute needs only the connection kind and its own permission,
    // while the file, clipboard and lock entries also need the keyboard permission.
    const bool controls = remoteControl && model.peerPermissions().keyboard();
    const bool viewOnly = model.viewOnly();
    QList<TToggleMenu> entries;

    entries.append(sessionToggleEntry(session, u"Show quality monitor"_s, u"show-quality-monitor"_s,
        u"toggle_quality_monitor"_s, true,
        [](FFI &s) { return s.qualityMonitorModel().checkShowQualityMonitor(s.sessionId()); }));
    if (remoteControl && model.peerPermissions().has(u"audio"_s))
        entries.append(
            sessionToggleEntry(session, u"Mute"_s, u"disable-audio"_s, u"toggle_mute"_s));
    if (controls && model.peerPermissions().has(u"file"_s) && offersFileCopyPaste(session)) {
        entries.append(sessionToggleEntry(session, u"Enable file copy and paste"_s,
            u"enable-file-copy-paste"_s, u"toggle_enable_file_copy_paste"_s, !viewOnly));
    }
    if (controls && model.peerPermissions().has(u"clipboard"_s)) {
        TToggleMenu entry = sessionToggleEntry(session, u"Disable clipboard"_s,
            u"disable-clipboard"_s, u"toggle_disable_clipboard"_s, !viewOnly);
        // A view-only session never shares its clipboard.
        entry.value = viewOnly || entry.value;
        entries.append(entry);
    }
    if (controls && peer.platform != "Android"_L1) {
        entries.append(sessionToggleEntry(session, u"Lock after session end"_s,
            u"lock-after-session-end"_s, u"toggle_lock_after_session_end"_s, !viewOnly));
    }
    if (peer.isSupportMultiUiSession) {
        // An empty state means privacy mode is off and passes at once; while it is on, the active
        // implementation must allow switching displays for the individual-windows entry to show.
        // The all-my-displays entry below does not depend on it.
        const QString privacy = privacyModeState(session, peerId);
        if ((privacy.isEmpty() || allowDisplaySwitchInPrivacyMode(core, peer, privacy))
            && peer.displaysCount() > 1 && showMonitorsToolbar(session.context())) {
            entries.append(flagEntry(session, u"Show displays as individual windows"_s,
                &QuorvaneSessionOps::sessionGetDisplaysAsIndividualWindows,
                &QuorvaneSessionOps::sessionSetDisplaysAsIndividualWindows));
        }
        if (localScreens > 1) {
            entries.append(flagEntry(session, u"Use all my displays for the remote session"_s,
                &QuorvaneSessionOps::sessionGetUseAllMyDisplaysForTheRemoteSession,
                &QuorvaneSessionOps::sessionSetUseAllMyDisplaysForTheRemoteSession));
        }
    }
    // While no codec is known, neither comparison below holds and the true-colour entry is left
    // out.
    const std::optional<QString> codec = session.qualityMonitorModel().data().codecFormat;
    if (versionCmp(core, peer.version, kPeerVersion124) >= 0
        && (codec == "AV1"_L1 || codec == "VP9"_L1)) {
        entries.append(sessionToggleEntry(session, u"True color (4:4:4)"_s, u"i444"_s,
            u"toggle_true_color"_s, true,
            [](FFI &s) { return s.sessionOps().sessionChangePreferCodec(s.sessionId()); }));
    }
    // Must follow the last append: an entry added later would be in the menu but not in the list
    // handed to the registration.
    registerToggleMenuShortcuts(
        session.shortcutModel(), entries, toolbarshortcuts::displayToggleIds());
    return entries;
}

} // namespace

QFuture<QList<TToggleMenu>> toolbarDisplayToggle(FFI &session, const QString &peerId)
{
    // The local screens are counted on every build: one may have been plugged in meanwhile.
    const QFuture<QList<QRectF>> screens = session.context().sessionWindow().screenRects();
    // `peerId` is captured by value because the caller's reference may be gone when the screens
    // arrive. The raw session pointer relies on the session being the context object of the
    // continuation.
    return async::then(screens, &session, [session = &session, peerId](const QList<QRectF> &rects) {
        return build(*session, peerId, rects.size());
    });
}
