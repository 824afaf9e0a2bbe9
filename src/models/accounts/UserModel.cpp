/*
 * Keeps the login state of a window: it asks the account server who is logged in, logs in and out,
 * and copies the user into its fields and the local options. A refresh reads the stored token,
 * shows the stored user, reads the machine facts, posts the request and adopts the answer; a
 * refused token leads to a reset. The address-book and group models are pulled after the request,
 * also when it fails. Steps are chained as futures with this object as their guard, and a flag
 * shared through the context keeps user models from asking at the same time.
 */
#include "UserModel.h"

#include <QPointer>
#include <QPromise>

#include "QuorvaneFlagOps.h"
#include "QuorvaneMainOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/JsonText.h"
#include "common/Logging.h"
#include "common/Observable.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/AccountApi.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/HttpHelper.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/RecordFields.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUserTokenOption = u"access_token"_s;
const QString kUserInfoOption = u"user_info"_s;

/// Set while one of the window's user models asks who is logged in: one request at a time.
ObservableBool &currentUserRequestRunning(ModelContext &context)
{
    // The flag sits in the context's registry under this tag, so the user models of a window find
    // the same one; the first caller creates it. Its parent is the context, so it outlives the
    // model that created it.
    const QString tag = u"current-user-request"_s;
    if (ObservableBool *running = context.registry().find<ObservableBool>(tag))
        return *running;
    auto *running = new ObservableBool(false, &context);
    context.registry().put(running, tag);
    return *running;
}

/// The three facts a current-user request needs, read from the core one after the other.
struct MachineFacts {
    QString apiServer;
    QString id;
    QString uuid;
};

QFuture<MachineFacts> readMachineFacts(
    QuorvaneMainOps &core, QObject *guard, std::optional<QString> apiServer = std::nullopt)
{
    // The nested steps each fill one field of this shared record, and a core call starts once the
    // one before it has answered. A given `apiServer` replaces the first call. The steps hold
    // `core` by reference, so it must outlive the chain.
    auto facts = std::make_shared<MachineFacts>();
    QFuture<QString> api = apiServer ? async::ready(*apiServer) : core.mainGetApiServer();
    return async::then(api, guard, [&core, guard, facts](const QString &server) {
        facts->apiServer = server;
        return async::then(core.mainGetMyId(), guard, [&core, guard, facts](const QString &id) {
            facts->id = id;
            return async::then(core.mainGetUuid(), guard, [facts](const QString &uuid) {
                facts->uuid = uuid;
                return *facts;
            });
        });
    });
}

} // namespace

UserModel::UserModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // setUserName emits only for a different name, so storing the same user again leaves the error
    // in place.
    connect(this, &UserModel::userNameChanged, this, [this] { setNetworkError({}); });
}

UserModel::~UserModel() = default;

QFuture<void> UserModel::refreshCurrentUser()
{
    QString token;
    try {
        // With accounts disabled nothing is asked, and the other models are not pulled either.
        if (m_context.platformFFI().flagOps().isDisableAccount())
            return async::done();
        setNetworkError({});
        token = m_context.options().localOption(kUserTokenOption);
    } catch (const std::exception &error) {
        qCWarning(lcHttp) << "refresh current user:" << error.what();
        return async::done();
    }
    // Without a token there is no user to ask about, but the books and groups are still pulled.
    if (token.isEmpty())
        return updateOtherModels();
    // Fills the fields from the stored user, so they have values before the server answers, or if
    // it never does.
    updateLocalUserInfo();
    QFuture<MachineFacts> facts;
    try {
        facts = readMachineFacts(m_context.platformFFI().mainOps(), this);
    } catch (...) {
        // A throw from the call itself becomes a failed future, so it is handled in the same place
        // as a failure that comes later.
        facts = async::failedWith<MachineFacts>(std::current_exception());
    }
    auto asked = async::then(facts, this, [this, token](const MachineFacts &f) {
        return requestCurrentUser(token, f.apiServer, f.id, f.uuid);
    });
    return async::then(async::whenFinished(asked, this), this, [this, asked] {
        // Only a failure before the request gets here: the request reports its own.
        if (std::exception_ptr error = async::errorOf(asked)) {
            noteRefreshFailure(coreErrorText(error));
            return updateOtherModels();
        }
        return async::done();
    });
}

QFuture<void> UserModel::requestCurrentUser(
    const QString &token, const QString &apiServer, const QString &id, const QString &uuid)
{
    ObservableBool &running = currentUserRequestRunning(m_context);
    if (running.value())
        return async::done(); // a refresh is already asking
    // There is no wait between the test and this line, so a second refresh finds the flag set and
    // returns without asking.
    running.setValue(true);
    const HttpHeaders headers {
        {u"Content-Type"_s, u"application/json"_s}, {u"Authorization"_s, u"Bearer "_s + token}};
    QFuture<HttpResponse> answer
        = HttpHelper::of(m_context).post(accountapi::apiUrl(apiServer, accountapi::kCurrentUser),
            headers, accountapi::machineBody(id, uuid));
    // Cleared as the answer arrives, also when this model is gone by then.
    async::onFinished(
        answer, &running, [&running](const QFuture<HttpResponse> &) { running.setValue(false); });
    auto adopted = async::then(
        answer, this, [this](const HttpResponse &response) { adoptCurrentUser(response); });
    // A failed post and an answer that adoptCurrentUser rejects both show up as the error of
    // `adopted`. It is noted here and not passed on, and the other models are pulled either way.
    return async::then(async::whenFinished(adopted, this), this, [this, adopted] {
        if (std::exception_ptr error = async::errorOf(adopted))
            noteRefreshFailure(coreErrorText(error));
        return updateOtherModels();
    });
}

void UserModel::adoptCurrentUser(const HttpResponse &response)
{
    if (response.statusCode == 401 || response.statusCode == 400) {
        // The token is no longer good: log out, and forget that account's books and groups
        // (also on 400, so they do not outlive their login).
        async::onFinished(reset(true), this, [](const QFuture<void> &done) {
            if (std::exception_ptr error = async::errorOf(done))
                qCWarning(lcHttp).noquote() << "reset after refused user:" << coreErrorText(error);
        });
        // Returns without throwing, so a refused token is not noted as a network error.
        return;
    }
    const QJsonObject answer = decodeAnswerObject(response);
    if (const QString error = answerError(response, answer); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    const UserPayload user = UserPayload::fromJson(answer);
    // Checked before a field is touched, so an answer without a name leaves the user shown so far
    // in place.
    if (user.name.isEmpty())
        throw std::runtime_error("the answer names no user");
    parseAndUpdateUser(user);
}

void UserModel::noteRefreshFailure(const QString &error)
{
    qCDebug(lcHttp).noquote() << u"Failed to refreshCurrentUser: "_s + loggableAnswer(error);
    // The first error stays until it is cleared, by the next refresh or a change of user name;
    // later ones are just logged.
    if (m_networkError.isEmpty())
        setNetworkError(error);
}

QFuture<void> UserModel::reset(bool resetOthers)
{
    // Held by guarded pointers, as either model may be destroyed while the earlier steps run; its
    // step then does nothing. Without `resetOthers` both are null, and the books and groups are
    // left alone.
    QPointer<AbModel> ab = resetOthers ? abModel() : nullptr;
    QPointer<GroupModel> groups = resetOthers ? groupModel() : nullptr;
    // The stored token and user go first and the fields last, so views hear of the change after
    // the stored login has been dealt with.
    return async::inSequence(this,
        {
            [this] { return m_context.options().setLocalOption(kUserTokenOption, {}); },
            [this] { return m_context.options().setLocalOption(kUserInfoOption, {}); },
            [ab] { return ab ? ab->reset() : async::done(); },
            [groups] { return groups ? groups->reset() : async::done(); },
            [this] {
                setUserName({});
                setDisplayName({});
                setAvatar({});
                setIsAdmin(false);
                return async::done();
            },
        });
}

QFuture<LoginResponse> UserModel::login(const LoginRequest &request)
{
    QString deviceInfo;
    QFuture<QString> apiServer;
    try {
        deviceInfo = m_context.platformFFI().mainOps().mainGetLoginDeviceInfo();
        apiServer = m_context.platformFFI().mainOps().mainGetApiServer();
    } catch (...) {
        return async::failedWith<LoginResponse>(std::current_exception());
    }
    // Built before the wait: `request` is a reference and need not live until the server address
    // arrives.
    const QString body = orderedJsonText(request.toJson(deviceInfo));
    auto sent = async::then(apiServer, this, [this, body](const QString &server) {
        return HttpHelper::of(m_context).post(
            accountapi::apiUrl(server, accountapi::kLogin), std::nullopt, body);
    });
    return async::then(sent, this, [this](const HttpResponse &response) {
        QJsonObject answer;
        // A body that cannot be decoded fails the login whatever the status. Another status than
        // 200 also gets a toast, and the original error is rethrown to the caller.
        try {
            answer = decodeAnswerObject(response);
        } catch (const std::exception &error) {
            qCDebug(lcHttp).noquote() << u"login: jsonDecode resp body failed: "_s
                    + loggableAnswer(QString::fromUtf8(error.what()));
            if (response.statusCode != 200)
                m_context.windowServices().showSessionToast(u"HTTP %1"_s.arg(response.statusCode),
                    WindowServices::ToastStyle::error, std::chrono::seconds(3));
            throw;
        }
        // A null "error" counts as none; one that is no text, such as an object, is carried as its
        // compact JSON.
        const QJsonValue error = answer.value("error"_L1);
        const bool hasError = !error.isUndefined() && !error.isNull();
        const QString errorText = hasError ? recordfields::anyText(error) : QString();
        // The status is tested first, so the code tells the two failures apart: a 500 without
        // "error" throws 500 with an empty text, a 200 with "error": "x" throws 0 with "x".
        if (response.statusCode != 200)
            throw RequestException(response.statusCode, errorText);
        if (hasError)
            throw RequestException(0, errorText);
        return getLoginResponseFromAuthBody(answer);
    });
}

LoginResponse UserModel::getLoginResponseFromAuthBody(const QJsonObject &body)
{
    LoginResponse response;
    try {
        response = LoginResponse::fromJson(body);
    } catch (const std::exception &error) {
        qCDebug(lcHttp).noquote() << u"login: jsonDecode LoginResponse failed: "_s
                + QString::fromUtf8(error.what());
        throw;
    }
    // The user is adopted when the type says so and both token and user are there. Other answers
    // are returned for the caller to act on, and the token itself is not stored here.
    if (response.type == u"access_token"_s && response.accessToken && response.user)
        parseAndUpdateUser(*response.user);
    return response;
}

QFuture<void> UserModel::logOut(const std::optional<QString> &apiServer)
{
    // The tag is kept for the last step, which takes down this loading box whether or not the
    // server could be told.
    const QString tag = dialogs().showLoading(u"Waiting"_s);
    QFuture<MachineFacts> facts;
    try {
        facts = readMachineFacts(m_context.platformFFI().mainOps(), this, apiServer);
    } catch (...) {
        facts = async::failedWith<MachineFacts>(std::current_exception());
    }
    auto told = async::then(facts, this, [this](const MachineFacts &f) {
        // The headers are built from the options, so this has to run before the reset below clears
        // the token.
        const QUrl url = accountapi::apiUrl(f.apiServer, accountapi::kLogout);
        QFuture<HttpResponse> answer = HttpHelper::of(m_context).post(url,
            accountapi::bearerHeaders(m_context.options(), true),
            accountapi::machineBody(f.id, f.uuid));
        // The answer is not read; whichever comes first, it or the time-out, ends the wait.
        auto waited = std::make_shared<QPromise<void>>();
        waited->start();
        async::onFinished(answer, this, [waited](const QFuture<HttpResponse> &done) {
            // An answer that comes after the time-out finds the wait over and is dropped, so a
            // single outcome is reported.
            if (waited->future().isFinished())
                return;
            // Just a failed request puts an error into the wait; an answer with status 500 ends it
            // like a 200.
            if (std::exception_ptr error = async::errorOf(done))
                waited->setException(error);
            waited->finish();
        });
        m_context.clock().singleShot(kLogoutTimeout, this, [waited] {
            if (waited->future().isFinished())
                return;
            // The exception has to be set before finish, as a finished promise takes none.
            waited->setException(std::make_exception_ptr(
                HttpError("no answer within " + std::to_string(kLogoutTimeout.count()) + " s")));
            waited->finish();
        });
        return waited->future();
    });
    // The local logout does not depend on the server: after an answer, a failure or a time-out
    // alike the reset runs, and the loading box goes once it has ended.
    return async::then(async::whenFinished(told, this), this, [this, told, tag] {
        if (std::exception_ptr error = async::errorOf(told))
            qCDebug(lcHttp).noquote()
                << u"request /api/logout failed: err="_s + loggableAnswer(coreErrorText(error));
        return async::then(async::whenFinished(reset(true), this), this,
            [this, tag] { dialogs().dismissByTag(tag); });
    });
}

QFuture<void> UserModel::updateOtherModels()
{
    // Both pulls start without waiting for each other. A model that is not found adds nothing to
    // the list.
    QList<QFuture<void>> pulls;
    if (AbModel *ab = abModel())
        pulls.append(async::whenFinished(ab->pullAb(ForcePullAb::listAndCurrent), this));
    if (GroupModel *groups = groupModel())
        pulls.append(async::whenFinished(groups->pull(), this));
    return async::whenAll(this, pulls);
}

std::optional<QJsonObject> UserModel::getLocalUserInfo(AppOptions &options)
{
    const QString text = options.localOption(kUserInfoOption);
    if (text.isEmpty())
        return std::nullopt;
    // An unreadable text is logged and gives the same result as no stored user, so callers need
    // one check.
    try {
        return jsonObjectFromText(text);
    } catch (const std::exception &error) {
        qCDebug(lcHttp).noquote() << u"Failed to get local user info \""_s + loggableAnswer(text)
                + u"\": "_s + QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

void UserModel::updateLocalUserInfo()
{
    const std::optional<QJsonObject> user = getLocalUserInfo(m_context.options());
    if (!user)
        return;
    // Accepts stored values of other types as well: a missing or null field gives an empty text,
    // and the number 7 reads as "7".
    const auto field = [&user](const char *key) {
        const QJsonValue value = user->value(QLatin1StringView(key));
        return value.isUndefined() || value.isNull() ? QString() : recordfields::anyText(value);
    };
    // The admin flag is not taken from the stored user; it keeps its value until the server's
    // answer sets it.
    setUserName(field("name"));
    setDisplayName(field("display_name"));
    setAvatar(field("avatar"));
}

void UserModel::parseAndUpdateUser(const UserPayload &user)
{
    setUserName(user.name);
    setDisplayName(user.displayName);
    setAvatar(user.avatar);
    setIsAdmin(user.isAdmin);
    // The fields above are set before the store and do not depend on it. The text written here is
    // what updateLocalUserInfo reads at the next refresh.
    async::tolerant(
        m_context.options().setLocalOption(kUserInfoOption, orderedJsonText(user.toJson())), this,
        "store user_info:");
}

SessionDialogs &UserModel::dialogs()
{
    // Created on first use and then kept, so the manager that showed the loading box in logOut is
    // also the one that dismisses it by tag.
    if (!m_dialogs)
        m_dialogs = m_context.sessionWindow().createDialogManager({});
    return *m_dialogs;
}

AbModel *UserModel::abModel() const
{
    // The model is a sibling, searched among the direct children of this object's parent. Without
    // a parent or such a sibling the result is null, so callers have to check it.
    return parent() ? parent()->findChild<AbModel *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

GroupModel *UserModel::groupModel() const
{
    // Searched anew at each call, as in abModel, so a group model created later is found and no
    // pointer to a destroyed one is kept.
    return parent() ? parent()->findChild<GroupModel *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void UserModel::setUserName(const QString &name)
{
    if (name == m_userName)
        return;
    // Stored before the signal, so a slot that reads the name back sees the new one, and a slot
    // that sets the same name again stops at the check above.
    m_userName = name;
    Q_EMIT userNameChanged(name);
}

void UserModel::setDisplayName(const QString &name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    Q_EMIT displayNameChanged(name);
}

void UserModel::setAvatar(const QString &avatar)
{
    if (avatar == m_avatar)
        return;
    m_avatar = avatar;
    Q_EMIT avatarChanged(avatar);
}

void UserModel::setIsAdmin(bool admin)
{
    if (admin == m_isAdmin)
        return;
    m_isAdmin = admin;
    Q_EMIT isAdminChanged(admin);
}

void UserModel::setNetworkError(const QString &error)
{
    // Clearing an error that is already empty ends here, so a change of user name sends no
    // needless signal.
    if (error == m_networkError)
        return;
    m_networkError = error;
    Q_EMIT networkErrorChanged(error);
}
