// The local user's decisions on a client that the core must carry out: the answer to a pending
// client and the permission switches. What the views show follows the core's answer, so a
// decision the core refused (a revoke of keyboard or clipboard, say) never looks done.

#include "QuorvaneCmOps.h"
#include "ServerModel.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/cm/CmCall.h"
#include "models/cm/CmPermissions.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

// Sends the answer to the core and updates the entry only after that call succeeds. A refusal
// changes no entry here. The returned future carries a failure on to the caller, besides the
// message shown to the user.
QFuture<void> ServerModel::sendLoginResponse(int clientId, bool accepted)
{
    ModelContext *context = &m_context;
    const QFuture<void> answered = cmcall::attempt<void>([context, clientId, accepted] {
        return context->platformFFI().cmOps().cmLoginRes(clientId, accepted);
    });
    const QFuture<void> result = async::then(answered, this, [this, clientId, accepted] {
        // Looked up only now, because the client may have left or moved in the list while the core
        // was answering.
        const int index = indexOfClient(clientId);
        if (index >= 0 && accepted)
            m_clients[index].authorized = true;
        Q_EMIT changed();
    });
    // Watches the result on the side: the user is told of the error, and `result` still holds it
    // for the caller.
    async::onFinished(result, this, [this, accepted](const QFuture<void> &done) {
        if (const auto error = async::errorOf(done))
            reportFailedDecision(accepted ? u"Failed to accept the connection"_s
                                          : u"Failed to refuse the connection"_s,
                error);
    });
    return result;
}

// Turns one permission on or off, found by name. The matching field of the client follows only
// once the core has agreed; after a failure it keeps its old value.
QFuture<void> ServerModel::switchPermission(int clientId, const QString &name, bool enabled)
{
    const CmPermission *permission = cmpermissions::find(name);
    // An unknown name fails at once, with no call to the core and no message to the user.
    if (!permission)
        return async::failed(std::make_exception_ptr(std::invalid_argument("unknown permission")));
    ModelContext *context = &m_context;
    const QFuture<void> switched = cmcall::attempt<void>([context, clientId, name, enabled] {
        return context->platformFFI().cmOps().cmSwitchPermission(clientId, name, enabled);
    });
    // `field` is a pointer to a member of Client, so this one continuation serves every permission
    // in the table.
    const QFuture<void> result
        = async::then(switched, this, [this, clientId, field = permission->field, enabled] {
              const int index = indexOfClient(clientId);
              // The client may have gone meanwhile, or the field may already have this value;
              // neither needs a repaint.
              if (index < 0 || m_clients[index].*field == enabled)
                  return;
              m_clients[index].*field = enabled;
              Q_EMIT changed();
          });
    const QString label = QString::fromLatin1(permission->label);
    async::onFinished(result, this, [this, label, enabled](const QFuture<void> &done) {
        if (const auto error = async::errorOf(done))
            reportFailedDecision(
                (enabled ? u"Failed to turn on"_s : u"Failed to turn off"_s) + u": "_s + label,
                error);
    });
    return result;
}

// The log gets the text as composed, while the toast and the signal share one translated text.
void ServerModel::reportFailedDecision(const QString &what, const std::exception_ptr &error)
{
    const QString detail = cmcall::failureText(error);
    qCWarning(lcCm).noquote() << what + u": "_s + detail;
    const QString text = translate(m_context, what + u": "_s + detail);
    m_context.windowServices().showToast(text);
    Q_EMIT decisionFailed(text);
}

// Null for an unknown id. The pointer leads into m_clients, so use it at once and do not keep it
// across a change of the list.
const Client *ServerModel::client(int id) const
{
    const int index = indexOfClient(id);
    return index < 0 ? nullptr : &m_clients[index];
}
