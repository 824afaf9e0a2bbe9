/// The connection-manager window's click guard. The window runs on a machine a remote user may
/// be controlling, so before an action of the window runs, the guard asks the core whether the
/// click came from that remote user, and drops it when so, unless the local option
/// "allow-remote-cm-modification" lets the remote side operate the window. One per window,
/// owned by whoever builds the window's cards; GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>

class ModelContext;

class CmClickGuard : public QObject
{
    Q_OBJECT

public:
    /// How long after its click the core is asked, and how much later than the remote side's
    /// last click a local click must be.
    static constexpr std::chrono::milliseconds kWait {120};

    explicit CmClickGuard(ModelContext &context, QObject *parent = nullptr);

    /// "allow-remote-cm-modification" is "Y"; read anew each time.
    bool allowRemoteCmModification() const;
    /// Runs `action` at once when remote changes are allowed; else `kWait` after the click, and
    /// only when the core attributes no click of connection `connId`'s side to that moment.
    /// Each call gets its own check; clicks are not queued or merged.
    void check(int connId, std::function<void()> action);

Q_SIGNALS:
    /// A click was dropped as the remote side's (or could not be checked).
    void clickDropped(int connId);

private:
    void compare(int connId, qint64 clickedAt, const std::function<void()> &action);

    ModelContext &m_context;
};
