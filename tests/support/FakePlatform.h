/// Test doubles of this machine's facilities: machine facts a test can make unreadable, a wake
/// lock that only remembers its state, and window services that record what models asked for.
#pragma once

#include <optional>
#include <stdexcept>

#include <QJsonValue>
#include <QList>
#include <QStringList>

#include "models/services/WindowServices.h"
#include "platform/KeyboardLocks.h"
#include "platform/PlatformFacts.h"
#include "platform/ScreenWakeLock.h"

/// Lock keys a test sets.
class FakeKeyboardLocks : public KeyboardLocks
{
public:
    LockStates states;

    LockStates current() const override { return states; }
};

class FakePlatformFacts : public PlatformFacts
{
public:
    std::optional<QString> documents = QStringLiteral("/home/user/Documents");
    std::optional<QString> computer = QStringLiteral("office-pc");
    std::optional<qint64> build = 22631;

    QString documentsDirectory() override { return valueOr(documents, "no documents folder"); }
    QString computerName() override { return valueOr(computer, "no computer name"); }
    qint64 windowsBuildNumber() override
    {
        if (!build)
            throw std::runtime_error("no build number");
        return *build;
    }

private:
    static QString valueOr(const std::optional<QString> &value, const char *why)
    {
        if (!value)
            throw std::runtime_error(why);
        return *value;
    }
};

class FakeWakeLock : public ScreenWakeLock
{
public:
    bool systemLockOn = false;

protected:
    void setActive(bool active) override { systemLockOn = active; }
};

/// Records every request; calls to other windows answer `answer` (null by default).
class RecordingWindowServices : public WindowServices
{
public:
    struct Call {
        std::optional<int> windowId; ///< none for a call to a kind
        std::optional<WindowType> kind;
        QString method;
        QJsonValue argument;
    };

    struct SessionToast {
        QString text;
        ToastStyle style;
        std::chrono::milliseconds duration;
    };

    QStringList toasts;
    QList<SessionToast> sessionToasts;
    QList<std::chrono::milliseconds> loadingToasts;
    QList<Call> calls;
    QJsonValue answer;

    struct Connect {
        QString peerId;
        UriLinkType kind;
        std::optional<QString> connToken;
        QString loginMethod;
    };
    /// Each session of another kind asked for.
    QList<Connect> connects;
    /// What the login dialog answers, and how often it was shown.
    bool loginSucceeds = false;
    int loginDialogs = 0;

    void showToast(const QString &text) override { toasts.append(text); }
    void showSessionToast(
        const QString &text, ToastStyle style, std::chrono::milliseconds duration) override
    {
        toasts.append(text);
        sessionToasts.append({text, style, duration});
    }
    void showLoadingToast(std::chrono::milliseconds duration) override
    {
        loadingToasts.append(duration);
    }
    QFuture<QJsonValue> callWindow(
        int windowId, const QString &method, const QJsonValue &argument) override
    {
        calls.append({windowId, std::nullopt, method, argument});
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<QJsonValue> callWindowOfKind(
        WindowType kind, const QString &method, const QJsonValue &argument) override
    {
        calls.append({std::nullopt, kind, method, argument});
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<void> connectWithToken(const QString &peerId, UriLinkType kind,
        const std::optional<QString> &connToken, const QString &loginMethod) override
    {
        connects.append({peerId, kind, connToken, loginMethod});
        return QtFuture::makeReadyFuture();
    }
    QFuture<bool> loginDialog() override
    {
        ++loginDialogs;
        return QtFuture::makeReadyFuture(loginSucceeds);
    }
};
