// What the peer lets the local user do and the session toggles it reports: permissions,
// privacy mode, blocked input, options changed elsewhere, links of the application's scheme,
// the texture renderer.

#include <QStringList>

#include "FfiModel.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/ElevationModel.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace {

// Takes notices about what the session may do and passes them on to the parts that show or use
// them. Permissions are merged into m_cachedPeerData, while keyboard, privacy mode and blocked
// input go to shared states found by peer id in the registry. On and off values arrive as text, so
// a handler compares with "true" or "on" and takes everything else as off. Application links act
// on the window instead of a session.
constexpr char kDefaultPrivacyModeImpl[] = "privacy_mode_impl_mag";

/// "{keyboard: true, clipboard: false}".
QString describe(const FfiModel::Permissions &permissions)
{
    QStringList entries;
    for (auto it = permissions.constBegin(); it != permissions.constEnd(); ++it)
        entries.append(it.key() + ": "_L1 + (it.value() ? "true"_L1 : "false"_L1));
    return u'{' + entries.join(", "_L1) + u'}';
}

} // namespace

// Merges into the cached permissions, so those the event does not mention keep their value.
// {"name":"permission","clipboard":"false"} changes only clipboard, because "name" belongs to the
// event itself.
void FfiModel::updatePermission(const QJsonObject &event, const QString &peerId)
{
    Permissions &permissions = m_cachedPeerData.permissions;
    for (auto it = event.constBegin(); it != event.constEnd(); ++it) {
        if (it.key() == "name"_L1 || it.key().isEmpty())
            continue;
        permissions.insert(it.key(), it.value().toString() == "true"_L1);
    }
    // The remote page registers the keyboard state before its session starts.
    if (m_ffi && m_ffi->connType() == ConnType::defaultConn)
        KeyboardEnabledState::set(m_context.registry(), peerId, keyboard());
    awaitingModel(
        "InputModel (relative mouse mode ends when the keyboard goes)"_L1, "permission"_L1);
    qCDebug(lcSession).noquote() << "updatePermission:" << describe(permissions);
    Q_EMIT changed();
}

// The shared state holds an empty string while privacy mode is off, and the key of the
// implementation in use while it is on.
QFuture<void> FfiModel::updatePrivacyMode(const QUuid &sessionId, const QString &peerId)
{
    Q_EMIT changed();
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    // A failure (or a peer without states in this window) leaves the state as it was.
    try {
        // This read may throw at once and is caught here. A failure that comes later through the
        // option's future is handled by async::tolerant below.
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

void FfiModel::updateBlockInputState(const QJsonObject &event, const QString &peerId)
{
    Q_EMIT changed();
    const QJsonValue state = event.value("input_state"_L1);
    // An event without input_state leaves the state alone instead of switching it off.
    if (!state.isUndefined())
        BlockInputState::set(m_context.registry(), peerId, state.toString() == "on"_L1);
}

void FfiModel::handleSyncPeerOption(const QJsonObject &event, const QString &)
{
    const QString key = event.value("k"_L1).toString();
    if (key == "input_source"_L1)
        m_context.stateGlobal().getInputSource(true);
    else if (key == "view-only"_L1 || key == "keyboard_mode"_L1)
        awaitingModel(
            "FfiModel.setViewOnly, InputModel.updateKeyboardMode"_L1, "sync_peer_option"_L1);
}

// Tries a link first, then the word "close", and otherwise raises the window. A link that
// handleUriLink does not accept falls through, so it still brings the window to the front.
QFuture<void> FfiModel::onUrlSchemeReceived(const QJsonObject &event)
{
    const QString url = event.value("url"_L1).toString().trimmed();
    SessionWindowServices &window = m_context.sessionWindow();
    const QString prefix = m_context.platformFFI().mainOps().mainUriPrefixSync();
    // The empty test is needed because every string starts with an empty prefix, which would send
    // "close" to the link handler too.
    if (!prefix.isEmpty() && url.startsWith(prefix) && window.handleUriLink(url))
        return async::done();
    if (url == "close"_L1) {
        qCDebug(lcSession) << "closing all instances";
        SessionWindowServices *target = &window;
        // The main window closes only after the sub windows have finished closing. The
        // continuation is bound to the context, not to this model, so it does not depend on the
        // model still being there.
        return async::then(
            window.closeAllSubWindows(), &m_context, [target] { target->closeWindow(); });
    }
    window.windowOnTop();
    return async::done();
}

void FfiModel::handlePortableServiceRunning(const QJsonObject &event)
{
    if (m_ffi)
        m_ffi->elevationModel().setRunning(event.value("running"_L1).toString() == "true"_L1);
}

void FfiModel::handleUseTextureRender(const QJsonObject &, const QUuid &sessionId)
{
    if (m_ffi)
        awaitingModel("ImageModel.setUseTextureRender"_L1, "use_texture_render"_L1);
    // Both flags are set before the notice is shown. The next peer report that has displays clears
    // m_textureRenderSwitching again in afterTouchMode.
    setWaitForFirstImage(true);
    m_textureRenderSwitching = true;
    // The switch sends no empty OS password after the notice's delay.
    showConnectedWaitingForImage(
        sessionId, u"success"_s, u"Successful"_s, u"Connected, waiting for image..."_s);
}
