/// The window's one way into the core's option stores: texts as stored, truth values by the
/// option rules, and the two build facts the rules depend on, cached for the window's life. One
/// per window.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

class PlatformFFI;

class AppOptions
{
public:
    explicit AppOptions(PlatformFFI &ffi);

    /// The core's answer, asked once and kept.
    bool isCustomClient();
    /// The application name, kept once the core answered a non-empty one.
    QString appName();

    QString defaultOptionYes();
    QString defaultOptionNo();
    bool option2bool(const QString &key, const QString &text) const;
    QString bool2option(const QString &key, bool value);

    /// A local option as stored; "" when never set.
    QString localOption(const QString &key);
    QFuture<void> setLocalOption(const QString &key, const QString &value);
    /// A local UI option as stored; "" when never set.
    QString localUiOption(const QString &key);
    QFuture<void> setLocalUiOption(const QString &key, const QString &value);
    /// An option of one peer as stored.
    QString peerOption(const QString &peerId, const QString &key);
    /// An option the build fixes.
    QString buildinOption(const QString &key);

    /// A local option's truth value.
    bool mainGetLocalBoolOptionSync(const QString &key);
    /// Stores a local option's truth value; finishes when the core has it.
    QFuture<void> mainSetLocalBoolOption(const QString &key, bool value);
    /// A global option's truth value.
    QFuture<bool> mainGetBoolOption(const QString &key);
    bool mainGetPeerBoolOptionSync(const QString &peerId, const QString &key);
    /// Whether this installation fixes the option so the user may not change it.
    bool isOptionFixed(const QString &key);

private:
    PlatformFFI &m_ffi;
    std::optional<bool> m_customClient;
    QString m_appName;
};
