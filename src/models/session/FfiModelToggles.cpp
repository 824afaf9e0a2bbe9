// The session toggles the peer reports: privacy mode, blocked input, view-only mode and the
// local cursor, the keyboard mode, options changed elsewhere, links of the application's
// scheme, the texture renderer.

#include <stdexcept>

#include "FfiModel.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/frames/ImageModel.h"
#include "models/input/InputModel.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/session/ElevationModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionMessageBoxes.h"
#include "models/session/SharedStates.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// Stored when privacy mode is on but the core has no implementation key. The state needs some text
// then, since an empty string in it means off.
constexpr char kDefaultPrivacyModeImpl[] = "privacy_mode_impl_mag";
/// Peers before this version have no view-only mode.
constexpr char kViewOnlyVersion[] = "1.2.0";

} // namespace

// Works in two steps: the toggle is read at once, and only when it is on is the implementation key
// fetched asynchronously. Switching off is therefore stored before the call returns, while
// switching on is stored when the future finishes.
QFuture<void> FfiModel::updatePrivacyMode(const QUuid &sessionId, const QString &peerId)
{
    Q_EMIT changed();
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    // A failure (or a peer without states in this window) leaves the state as it was.
    try {
        if (!core.sessionGetToggleOptionSync(sessionId, u"privacy-mode"_s)) {
            PrivacyModeState::set(m_context.registry(), peerId, QString());
            return async::done();
        }
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "[FFI] privacy mode left as it was:" << error.what();
        return async::done();
    }
    QFuture<void> updated
        = async::then(core.sessionGetOption(sessionId, u"privacy-mode-impl-key"_s), this,
            [this, peerId](const std::optional<QString> &key) {
                PrivacyModeState::set(m_context.registry(), peerId,
                    key.value_or(QLatin1StringView(kDefaultPrivacyModeImpl)));
            });
    return async::tolerant(updated, this, "[FFI] privacy mode left as it was:");
}

// Listeners are told even when the event has no input_state, in which case the stored state stays
// as it was. Any value but the string "on" counts as not blocked.
void FfiModel::updateBlockInputState(const QJsonObject &event, const QString &peerId)
{
    Q_EMIT changed();
    const QJsonValue state = event.value("input_state"_L1);
    if (!state.isUndefined())
        BlockInputState::set(m_context.registry(), peerId, state.toString() == "on"_L1);
}

// Does nothing at all for a peer below the view-only version, so the peer's version must be known
// before this is called.
void FfiModel::setViewOnly(const QString &peerId, bool value)
{
    if (versionCmp(m_context.platformFFI(), m_pi.version, QLatin1StringView(kViewOnlyVersion)) < 0)
        return;
    // View-only shows the peer's cursor, since the local one no longer drives it.
    const bool showRemoteCursor = value
        || m_context.platformFFI().sessionOps().sessionGetToggleOptionSync(
            m_sessionId, u"show-remote-cursor"_s);
    // Written before the comparison below, because the cursor option can differ even when
    // view-only did not change. For example, value false with show-remote-cursor on stores true,
    // though m_viewOnly may already be false.
    ShowRemoteCursorState::set(m_context.registry(), peerId, showRemoteCursor);
    if (value == m_viewOnly)
        return;
    m_viewOnly = value;
    Q_EMIT changed();
}

void FfiModel::setShowMyCursor(bool show)
{
    if (show == m_showMyCursor)
        return;
    m_showMyCursor = show;
    Q_EMIT changed();
}

// Picks a keyboard mode the peer supports. With the application's own input source the mode is set
// afresh each time; otherwise the current one is kept if it is still supported, and replaced only
// when it is missing, empty or unsupported.
QFuture<void> FfiModel::checkDesktopKeyboardMode()
{
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    const QUuid sessionId = m_sessionId;
    // The order of the list is the order of preference, and nothing is returned when no mode fits.
    // With "map", "translate", "legacy" and a peer that supports the last two, the result is
    // "translate".
    const auto firstSupported
        = [&core, sessionId](
              std::initializer_list<QLatin1StringView> modes) -> std::optional<QString> {
        for (QLatin1StringView mode : modes) {
            if (core.sessionIsKeyboardModeSupported(sessionId, mode))
                return QString(mode);
        }
        return std::nullopt;
    };
    if (m_context.stateGlobal().getInputSource() == QLatin1StringView(InputModel::kInputSourceUi)) {
        // The application's own key path always maps, whatever mode was set before.
        const std::optional<QString> mode = firstSupported({"map"_L1, "legacy"_L1});
        // A mode the core refuses leaves the old one; peer information goes on regardless.
        return mode ? async::tolerant(core.sessionSetKeyboardMode(sessionId, *mode), this,
                   "[FFI] keyboard mode not set:")
                    : async::done();
    }
    QPointer<FfiModel> self(this);
    const QFuture<void> chosen = async::then(core.sessionGetKeyboardMode(sessionId), this,
        [self, firstSupported, sessionId](const std::optional<QString> &current) {
            if (!self)
                return;
            QuorvaneSessionOps &ops = self->m_context.platformFFI().sessionOps();
            if (current && !current->isEmpty()
                && ops.sessionIsKeyboardModeSupported(sessionId, *current))
                return;
            // The continuation does not wait for this request, so the returned future can finish
            // before the core has set the mode. When no mode fits, the old one stays.
            if (const auto mode = firstSupported({"map"_L1, "translate"_L1, "legacy"_L1}))
                async::onFinished(ops.sessionSetKeyboardMode(sessionId, *mode), self.data(),
                    [](const QFuture<void> &) {});
        });
    return async::tolerant(chosen, this, "[FFI] keyboard mode not read:");
}

// Keys other than the three below are ignored. A "view-only" value that is not a JSON bool throws
// to the caller before any state is touched.
void FfiModel::handleSyncPeerOption(const QJsonObject &event, const QString &peerId)
{
    const QString key = event.value("k"_L1).toString();
    if (key == "view-only"_L1) {
        const QJsonValue value = event.value("v"_L1);
        if (!value.isBool())
            throw std::invalid_argument("\"v\" of \"view-only\" is not a bool");
        setViewOnly(peerId, value.toBool());
    } else if (key == "keyboard_mode"_L1) {
        if (m_ffi)
            async::onFinished(
                m_ffi->inputModel().updateKeyboardMode(), this, [](const QFuture<void> &) {});
    } else if (key == "input_source"_L1) {
        m_context.stateGlobal().getInputSource(true);
    }
}

// Tries three things in order: a link with the application's prefix goes to the window, the bare
// word "close" shuts everything, and the rest only raises the window. A prefixed link the window
// does not handle falls through to the later steps.
QFuture<void> FfiModel::onUrlSchemeReceived(const QJsonObject &event)
{
    const QString url = event.value("url"_L1).toString().trimmed();
    SessionWindowServices &window = m_context.sessionWindow();
    const QString prefix = m_context.platformFFI().mainOps().mainUriPrefixSync();
    // The prefix is checked for being empty first because every string starts with an empty one,
    // which would send "close" to the link handler.
    if (!prefix.isEmpty() && url.startsWith(prefix) && window.handleUriLink(url))
        return async::done();
    if (url == "close"_L1) {
        qCDebug(lcSession) << "closing all instances";
        SessionWindowServices *target = &window;
        // The window itself closes only after its sub-windows have. The continuation is tied to
        // the window's context rather than to this model, which belongs to a single session.
        return async::then(
            window.closeAllSubWindows(), &m_context, [target] { target->closeWindow(); });
    }
    window.windowOnTop();
    return async::done();
}

void FfiModel::handlePortableServiceRunning(const QJsonObject &event)
{
    // The flag is expected as the string "true"; a JSON bool would convert to an empty string and
    // count as not running.
    if (m_ffi)
        m_ffi->elevationModel().setRunning(event.value("running"_L1).toString() == "true"_L1);
}

// Any value but the string "Y" turns texture rendering off. In both directions the session goes
// back to waiting for a first image, and the flags for that are set before the notice is shown.
void FfiModel::handleUseTextureRender(const QJsonObject &event, const QUuid &sessionId)
{
    if (m_ffi)
        m_ffi->imageModel().setUseTextureRender(event.value("v"_L1).toString() == "Y"_L1);
    setWaitForFirstImage(true);
    m_textureRenderSwitching = true;
    // The switch sends no empty OS password after the notice's delay.
    m_messageBoxes->showConnectedWaitingForImage(
        sessionId, u"success"_s, u"Successful"_s, u"Connected, waiting for image..."_s);
}
