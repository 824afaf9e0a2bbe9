/*
 * Turns one client's record into tiles, and taps on them back into switches. The client is looked
 * up by id in the server model on each call, so no pointer to it is kept between events. A tap
 * passes the change lock, then the click guard, and then reaches switchNow, which marks the name
 * as under way until the server model's future finishes. That set of names is the only state
 * changing here.
 */
#include "PermissionBoardModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/cm/CmCall.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/CmPermissions.h"
#include "models/cm/ServerModel.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

bool privacyModeSupported(ModelContext &context)
{
    // The fallback is false, so the privacy mode tile stays away when the core's list cannot be
    // read. The text "[]" is an empty list.
    return cmcall::syncOr(
        [&context] {
            return context.platformFFI().mainOps().mainSupportedPrivacyModeImpls() != "[]"_L1;
        },
        false, "privacy-mode implementations unknown:");
}

} // namespace

PermissionBoardModel::PermissionBoardModel(
    ModelContext &context, ServerModel &server, CmClickGuard &guard, int clientId, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_server(server)
    , m_guard(guard)
    , m_clientId(clientId)
{
    // Any change in the server model is passed on, even one about another client, and views then
    // read the tiles again.
    connect(&server, &ServerModel::changed, this, &PermissionBoardModel::changed);
}

bool PermissionBoardModel::shown() const
{
    const Client *client = m_server.client(m_clientId);
    if (!client || client->disconnected)
        return false;
    const ClientType type = client->type_();
    return type == ClientType::remote || type == ClientType::camera;
}

bool PermissionBoardModel::mayChange() const
{
    ModelContext &context = m_context;
    // The fallback here is true: an option that cannot be read leaves the permissions changeable.
    return cmcall::syncOr(
        [&context] {
            return context.options().buildinOption(u"enable-perm-change-in-accept-window"_s)
                != "N"_L1;
        },
        true, "whether permissions may change is unknown:");
}

QList<PermissionTile> PermissionBoardModel::tiles() const
{
    QList<PermissionTile> tiles;
    const Client *client = m_server.client(m_clientId);
    if (!client)
        return tiles;
    // The type test comes first so that a camera client costs no call to the core; shownFor()
    // ignores the flag for it anyway.
    const bool withPrivacyMode
        = client->type_() != ClientType::camera && privacyModeSupported(m_context);
    for (const CmPermission &permission : cmpermissions::shownFor(*client, withPrivacyMode)) {
        PermissionTile tile;
        tile.name = QString::fromLatin1(permission.name);
        tile.icon = QString::fromLatin1(permission.icon);
        // Read from the client's own field, so during a switch the tile still shows the old state,
        // with switching set beside it.
        tile.on = client->*permission.field;
        tile.tooltip = translate(m_context, QString::fromLatin1(permission.label)) + u": "_s
            + (tile.on ? u"ON"_s : u"OFF"_s);
        tile.switching = m_switching.contains(tile.name);
        tiles.append(tile);
    }
    return tiles;
}

void PermissionBoardModel::tap(const QString &name)
{
    if (!mayChange() || m_switching.contains(name) || !cmpermissions::find(name))
        return;
    m_guard.check(m_clientId, [this, name] { switchNow(name); });
}

void PermissionBoardModel::switchNow(const QString &name)
{
    const Client *client = m_server.client(m_clientId);
    const CmPermission *permission = cmpermissions::find(name);
    // The guard receives this step as a callback, so client and set are tested again at the moment
    // it runs. Two taps waved through for one name thus start a single switch.
    if (!client || !permission || m_switching.contains(name))
        return;
    // Entered before the request goes out, so views can show the tile as busy and further taps on
    // it are dropped.
    m_switching.insert(name);
    Q_EMIT changed();
    async::onFinished(m_server.switchPermission(m_clientId, name, !(client->*permission->field)),
        this, [this, name](const QFuture<void> &) {
            // Only the busy mark is lifted here; the result is not looked at, because the tile
            // takes its state from the client record.
            m_switching.remove(name);
            Q_EMIT changed();
        });
}
