/// The account a window is logged in with: the user's name, display name, avatar and admin flag,
/// the login kept in the core's local options "access_token" and "user_info", the refresh from
/// the account server, login and logout. After every change of the login it has the address-book
/// and group models made beside it (by the same owner) pull or forget their lists. One per window,
/// among the window's models. GUI thread.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "models/accounts/AccountRecords.h"

class AbModel;
class AppOptions;
class GroupModel;
class ModelContext;
class SessionDialogs;
struct HttpResponse;

class UserModel : public QObject
{
    Q_OBJECT

public:
    /// Logout waits at most this long for the server.
    static constexpr std::chrono::seconds kLogoutTimeout {2};

    UserModel(ModelContext &context, QObject *parent);
    ~UserModel() override;

    /// Non-empty exactly while a user is logged in.
    const QString &userName() const { return m_userName; }
    const QString &displayName() const { return m_displayName; }
    const QString &avatar() const { return m_avatar; }
    bool isAdmin() const { return m_isAdmin; }
    /// Why the last refresh failed; while it is set the address books and groups are not
    /// pulled. Cleared when the user name changes or a refresh starts.
    const QString &networkError() const { return m_networkError; }
    bool isLogin() const { return !m_userName.isEmpty(); }

    /// Shows the stored user, then asks the account server who the token belongs to. One
    /// request per window at a time: a refresh that starts while one is asking ends without
    /// effect. A 401 or 400 ends the login; only a 200 with a readable user replaces the
    /// user; anything else keeps it and sets networkError. Then the other models pull.
    QFuture<void> refreshCurrentUser();
    /// Ends the login locally: token and stored user cleared, and with `resetOthers` the
    /// address books and groups forgotten.
    QFuture<void> reset(bool resetOthers);
    /// Logs in with `request`; a refusal fails with RequestException, an unreadable answer
    /// with its reading error.
    QFuture<LoginResponse> login(const LoginRequest &request);
    /// Tells the server (the current one, or `apiServer`) and logs out locally whatever it
    /// answers, within about kLogoutTimeout.
    QFuture<void> logOut(const std::optional<QString> &apiServer = std::nullopt);
    /// Reads a login answer; one that carries a token and a user makes that user the current
    /// one. Throws the reading error.
    LoginResponse getLoginResponseFromAuthBody(const QJsonObject &body);
    /// Has the address-book and group models pull their lists; finishes when both did.
    QFuture<void> updateOtherModels();

    /// The stored "user_info" object; none when empty or unreadable.
    static std::optional<QJsonObject> getLocalUserInfo(AppOptions &options);

Q_SIGNALS:
    void userNameChanged(const QString &name);
    void displayNameChanged(const QString &name);
    void avatarChanged(const QString &avatar);
    void isAdminChanged(bool admin);
    void networkErrorChanged(const QString &error);

private:
    QFuture<void> requestCurrentUser(
        const QString &token, const QString &apiServer, const QString &id, const QString &uuid);
    void adoptCurrentUser(const HttpResponse &response);
    void noteRefreshFailure(const QString &error);
    void updateLocalUserInfo();
    void parseAndUpdateUser(const UserPayload &user);
    QFuture<void> postLogout(const QString &apiServer);
    SessionDialogs &dialogs();

    void setUserName(const QString &name);
    void setDisplayName(const QString &name);
    void setAvatar(const QString &avatar);
    void setIsAdmin(bool admin);
    void setNetworkError(const QString &error);

    AbModel *abModel() const;
    GroupModel *groupModel() const;

    ModelContext &m_context;
    std::unique_ptr<SessionDialogs> m_dialogs;
    QString m_userName;
    QString m_displayName;
    QString m_avatar;
    bool m_isAdmin = false;
    QString m_networkError;
};
