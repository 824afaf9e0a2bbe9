/*
 * Loads the stored OS password and auto-login choice for a dialog, and writes both back on submit.
 * The constructor starts the read, so the dialog can appear before the values are there and should
 * refresh on loaded(). The close callback hangs on destruction, not on submit.
 */
#include "OsPasswordDialogModel.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString kOsPassword = u"os-password"_s;
const QString kAutoLogin = u"auto-login"_s;

} // namespace

OsPasswordDialogModel::OsPasswordDialogModel(ModelContext &context, const QUuid &sessionId,
    TypeOnPeer typeOnPeer, std::optional<QString> preset, std::function<void()> onClose,
    QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessionId(sessionId)
    , m_typeOnPeer(std::move(typeOnPeer))
    , m_password(preset.value_or(QString()))
    , m_onClose(std::move(onClose))
{
    QuorvaneSessionOps &core = context.platformFFI().sessionOps();
    // A preset becomes a finished future, so both cases share the chain below and the auto-login
    // option is read either way.
    QFuture<std::optional<QString>> password = preset
        ? async::ready(std::optional<QString>(*preset))
        : core.sessionGetOption(sessionId, kOsPassword);
    QFuture<void> read
        = async::then(password, this, [this, &core](const std::optional<QString> &text) {
              m_password = text.value_or(QString());
              return async::then(core.sessionGetOption(m_sessionId, kAutoLogin), this,
                  [this](const std::optional<QString> &autoLogin) {
                      // Any non-empty text counts as on, which is why submit() stores an empty
                      // string for off.
                      m_autoLogin = !autoLogin.value_or(QString()).isEmpty();
                      Q_EMIT loaded();
                  });
          });
    // If a read fails, loaded() is not emitted and the fields not yet read keep their initial
    // values.
    async::tolerant(read, this, "[OsPassword] stored password unread:");
}

OsPasswordDialogModel::~OsPasswordDialogModel()
{
    if (m_onClose)
        m_onClose();
}

void OsPasswordDialogModel::submit(const QString &password, bool autoLogin)
{
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    core.sessionPeerOption(m_sessionId, kOsPassword, password);
    core.sessionPeerOption(m_sessionId, kAutoLogin, autoLogin ? u"Y"_s : QString());
    // An empty password is still stored above, which clears the option, but there is nothing to
    // type on the peer.
    if (m_typeOnPeer && !password.isEmpty())
        m_typeOnPeer(password);
    Q_EMIT closeRequested();
}
