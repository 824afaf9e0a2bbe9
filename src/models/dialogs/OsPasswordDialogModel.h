/// The OS-password dialog's state: the peer's operating-system login password and whether to
/// log in with it automatically. Submitting stores both as the session's options and, when the
/// dialog was opened to send it, types the password on the peer. The dialog that shows it owns
/// it; `onClose` runs however it closes. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

class ModelContext;

class OsPasswordDialogModel : public QObject
{
    Q_OBJECT

public:
    /// Types a password on the peer (the session's input model).
    using TypeOnPeer = std::function<void(const QString &password)>;

    /// With `typeOnPeer` the dialog sends the password it stores; without, it only stores it.
    /// Without a preset the stored password is loaded (`loaded` once it is there).
    OsPasswordDialogModel(ModelContext &context, const QUuid &sessionId, TypeOnPeer typeOnPeer,
        std::optional<QString> preset, std::function<void()> onClose, QObject *parent = nullptr);
    ~OsPasswordDialogModel() override;

    const QString &password() const { return m_password; }
    bool autoLogin() const { return m_autoLogin; }
    bool sending() const { return bool(m_typeOnPeer); }

    /// Stores the password and the auto-login choice; types the password when sending and not
    /// empty. Then closeRequested.
    void submit(const QString &password, bool autoLogin);

Q_SIGNALS:
    void loaded();
    void closeRequested();

private:
    ModelContext &m_context;
    const QUuid m_sessionId;
    const TypeOnPeer m_typeOnPeer;
    QString m_password;
    bool m_autoLogin = false;
    std::function<void()> m_onClose;
};
