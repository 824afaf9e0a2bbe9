/*
 * Keeps the peer's permissions as a map of names to flags inside the model's cached peer data,
 * with no copy here. update merges an event into that map, publishes the keyboard state, ends
 * relative mouse mode when the keyboard is lost and then emits the model's changed signal. clear
 * and set alter the map without emitting it, so a caller that needs listeners to know must do so
 * itself.
 */
#include "SessionPermissions.h"

#include <algorithm>
#include <iterator>

#include <QJsonObject>
#include <QStringList>

#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

/// The permissions the peer may grant or take away.
constexpr QLatin1StringView kKnownPermissions[] = {"keyboard"_L1, "clipboard"_L1, "audio"_L1,
    "file"_L1, "restart"_L1, "recording"_L1, "block_input"_L1, "privacy_mode"_L1};

// The comparison is exact and case-sensitive.
bool isKnownPermission(const QString &name)
{
    return std::find(std::begin(kKnownPermissions), std::end(kKnownPermissions), name)
        != std::end(kKnownPermissions);
}

/// "{keyboard: true, clipboard: false}".
QString describePermissions(const SessionPermissions::Permissions &permissions)
{
    QStringList entries;
    for (auto it = permissions.constBegin(); it != permissions.constEnd(); ++it)
        entries.append(it.key() + ": "_L1 + (it.value() ? "true"_L1 : "false"_L1));
    return u'{' + entries.join(", "_L1) + u'}';
}

} // namespace

SessionPermissions::SessionPermissions(FfiModel &model)
    : QObject(&model)
    , m_model(model)
{
}

const SessionPermissions::Permissions &SessionPermissions::all() const
{
    return m_model.cachedPeerData().permissions;
}

SessionPermissions::Permissions &SessionPermissions::map()
{
    return m_model.cachedPeerData().permissions;
}

void SessionPermissions::clear()
{
    map().clear();
}

void SessionPermissions::set(const Permissions &permissions)
{
    Permissions &own = map();
    // The argument must not be the reference that all() returns: this would empty it before the
    // insert.
    own.clear();
    own.insert(permissions);
}

void SessionPermissions::update(const QJsonObject &event, const QString &peerId)
{
    Permissions &permissions = map();
    // Taken before the loop, because only the step from granted to denied counts below; a repeated
    // "false" shows no second toast.
    const bool hadKeyboard = keyboard();
    for (auto it = event.constBegin(); it != event.constEnd(); ++it) {
        // Skipped ahead of the next test, so that it is not logged as an unknown permission.
        if (it.key() == "name"_L1 || it.key().isEmpty())
            continue;
        if (!isKnownPermission(it.key())) {
            // Nothing here reads it, so it is not kept (nor handed to another window).
            qCDebug(lcSession).noquote() << "updatePermission: unknown permission" << it.key();
            continue;
        }
        // Only the string "true" grants; a JSON boolean reads as an empty string and is stored as
        // false. Known names the event leaves out keep their earlier value.
        permissions.insert(it.key(), it.value().toString() == "true"_L1);
    }
    // The remote page registers the keyboard state before its session starts.
    FFI *session = m_model.ffi();
    ModelContext &context = m_model.context();
    if (session && session->connType() == ConnType::defaultConn)
        KeyboardEnabledState::set(context.registry(), peerId, keyboard());
    if (hadKeyboard && !keyboard() && session && session->inputModel().relativeMouseMode()) {
        session->inputModel().setRelativeMouseMode(false);
        context.windowServices().showToast(translate(context, u"rel-mouse-permission-lost-tip"_s));
    }
    qCDebug(lcSession).noquote() << "updatePermission:" << describePermissions(permissions);
    // Comes last, so listeners read the finished state; it is sent even when no value changed.
    Q_EMIT m_model.changed();
}
