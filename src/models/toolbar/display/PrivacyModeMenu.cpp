/*
 * Builds the privacy-mode checkboxes from the active implementation's key, empty while off, and
 * the list the peer reports. No list gives one checkbox on the plain session option, one
 * implementation gives one checkbox, several give one each, and an empty list gives nothing. Each
 * handler first asks checkDisplayAllowedForPrivacyMode() and only then stamps the toggle time and
 * sends the request.
 */
#include "PrivacyModeMenu.h"

#include <functional>

#include <QJsonArray>
#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Logging.h"
#include "models/display/PrivacyDisplayRules.h"
#include "models/services/MsgBoxRequest.h"
#include "models/services/SessionDialogs.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

/// What a peer that names no implementations has.
constexpr QLatin1StringView kDefaultImpl {"privacy_mode_impl_mag"};
constexpr QLatin1StringView kSupportedImpls {"supported_privacy_mode_impl"};

// `key` is compared with the privacy-mode state and sent to the core; `labelKey` is only used to
// look up the entry's text.
struct Impl {
    QString key;
    QString labelKey;
};

/// The implementations the peer lists as [key, label] pairs; none when it lists none. Pairs
/// that are not two texts are left out (logged).
std::optional<QList<Impl>> supportedImpls(const PeerInfo &peer)
{
    const QJsonValue listed = peer.platformAdditions.value(kSupportedImpls);
    // Absent is kept apart from empty: nullopt makes toolbarPrivacyMode() fall back to the plain
    // toggle, while an empty list makes it offer nothing.
    if (listed.isUndefined() || listed.isNull())
        return std::nullopt;
    QList<Impl> impls;
    for (const QJsonValue &item : listed.toArray()) {
        const QJsonArray pair = item.toArray();
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
            qCWarning(lcSession)
                << "[Toolbar] a privacy-mode implementation is not a pair of texts";
            continue;
        }
        impls.append({pair[0].toString(), pair[1].toString()});
    }
    // toArray() gives an empty array for a value of another type, so the loop did not run and the
    // peer gets no entries, not the plain toggle.
    if (!listed.isArray())
        qCWarning(lcSession) << "[Toolbar] the privacy-mode implementations are not a list";
    return impls;
}

/// Every privacy-mode change made from a menu stamps the window's toggle time.
void recordPrivacyModeToggle(FFI &session)
{
    markPrivacyModeToggled(session.context());
}

using PrivacyAction = std::function<void(FFI &)>;

/// The single "Privacy mode" checkbox, running `action` for implementation `implKey`.
TToggleMenu defaultMenu(FFI &session, const QString &state, bool permitted, const QString &implKey,
    PrivacyAction action)
{
    TToggleMenu entry {text(session, u"Privacy mode"_s), !state.isEmpty(), {}, {}};
    // Returned without a handler, the entry shows the state but changes nothing. Without the
    // permission a handler is attached only while the mode is on.
    if (session.ffiModel().viewOnly() || !(permitted || !state.isEmpty()))
        return entry;
    entry.onChanged = [weak = QPointer<FFI>(&session), implKey, action](bool on) {
        // Checked when the user clicks, not at build time, because the current display may have
        // changed in between.
        if (weak && checkDisplayAllowedForPrivacyMode(*weak, implKey, on))
            action(*weak);
    };
    return entry;
}

void sendPrivacyMode(FFI &session, const QString &implKey, bool on)
{
    // Stamped before the request goes out, so the time is recorded even when the request then
    // fails.
    recordPrivacyModeToggle(session);
    corecall::sendLogged(session, "[Toolbar] privacy mode was not changed:", [&] {
        return session.sessionOps().sessionTogglePrivacyMode(session.sessionId(), implKey, on);
    });
}

} // namespace

// Turning off always passes. Turning on passes when the implementation allows display switching,
// or when display index 0 is current and the session is not a multi-UI one. Otherwise the user
// gets a message box and the caller must drop the change: with index 1 current and an
// implementation that forbids switching, the core is not even asked about the session's windows.
bool checkDisplayAllowedForPrivacyMode(FFI &session, const QString &implKey, bool on)
{
    if (!on)
        return true;
    PlatformFFI &core = session.context().platformFFI();
    const FfiModel &model = session.ffiModel();
    if (allowDisplaySwitchInPrivacyMode(core, model.peerInfo(), implKey))
        return true;
    if (model.currentDisplay() == 0) {
        try {
            if (!core.sessionOps().sessionIsMultiUiSession(session.sessionId()))
                return true;
        } catch (const std::exception &error) {
            // A failed query counts as permission, so the user's change still goes ahead.
            qCWarning(lcSession) << "[Toolbar] the session's windows are unknown:" << error.what();
            return true;
        }
    }
    MsgBoxRequest box;
    box.sessionId = session.sessionIdText();
    box.type = u"custom-nook-nocancel-hasclose"_s;
    box.title = u"info"_s;
    box.text = u"Please switch to Display 1 first"_s;
    session.dialogManager().msgBox(box);
    return false;
}

QList<TToggleMenu> toolbarPrivacyMode(FFI &session, const QString &peerId)
{
    const QString state = privacyModeState(session, peerId);
    const bool permitted = session.ffiModel().peerPermissions().has(u"privacy_mode"_s);
    if (!permitted && state.isEmpty())
        return {};
    const std::optional<QList<Impl>> impls = supportedImpls(session.ffiModel().peerInfo());
    if (!impls) {
        // The peer knows only the plain session toggle.
        return {defaultMenu(session, state, permitted, kDefaultImpl, [](FFI &s) {
            recordPrivacyModeToggle(s);
            sessionrequests::sendToggleOption(s, u"privacy-mode"_s);
        })};
    }
    if (impls->isEmpty())
        return {};
    if (impls->size() == 1) {
        const QString key = impls->first().key;
        // The state is read again at the click: empty means off, so isEmpty() yields true and the
        // request turns the mode on.
        return {defaultMenu(session, state, permitted, key, [peerId, key](FFI &s) {
            // On or off as the peer stands when the user changes it.
            sendPrivacyMode(s, key, privacyModeState(s, peerId).isEmpty());
        })};
    }
    const bool viewOnly = session.ffiModel().viewOnly();
    QList<TToggleMenu> entries;
    // With implementations a and b, b active and the permission missing, only b gets an entry; an
    // active key that is not in the list leaves no entries at all.
    for (const Impl &impl : *impls) {
        // Without the permission only the active implementation is left, to be turned off.
        if (!permitted && impl.key != state)
            continue;
        TToggleMenu entry {text(session, impl.labelKey), state == impl.key, {}, {}};
        if (!viewOnly && (permitted || state == impl.key)) {
            entry.onChanged = [weak = QPointer<FFI>(&session), key = impl.key, permitted](bool on) {
                // `permitted` is the value from build time. Without it the handler exists only for
                // the active implementation, and this test lets through turning off but not on
                // again.
                if (!weak || (on && !permitted))
                    return;
                if (checkDisplayAllowedForPrivacyMode(*weak, key, on))
                    sendPrivacyMode(*weak, key, on);
            };
        }
        entries.append(entry);
    }
    return entries;
}
