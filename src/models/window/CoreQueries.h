/// Small questions a window asks the core, shared by many views: version order, printers, the
/// account server's authorisation header, whether the local screen may be blocked, the Windows
/// release, tab labels, connection descriptions, video refresh and a session's custom scale.
#pragma once

#include <functional>

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

class AppOptions;
class Clock;
class PlatformFFI;
class StateGlobal;

/// Negative, zero or positive as `a` is older than, equal to or newer than `b`.
qint64 versionCmp(PlatformFFI &ffi, const QString &a, const QString &b);

/// The local printers, without the application's own one.
QStringList getPrinterNames(PlatformFFI &ffi, AppOptions &options);

/// {"Authorization": "Bearer " + the stored access token} (read at each call).
QMap<QString, QString> getHttpHeaders(AppOptions &options);

/// Whether a controlling peer may block this machine's screen: decided by the core's control
/// permissions, else by the access mode and "allow-remote-config-modification".
QFuture<bool> canBeBlocked(PlatformFFI &ffi, QObject *guard);

/// Sets the caller's block flag, 120 ms after asking the core when the mouse last moved: true
/// when it moved less than 120 ms before the check began. With a `check` that does not answer
/// true the flag is set false at once. Nothing happens once `guard` is gone.
void shouldBeBlocked(PlatformFFI &ffi, Clock &clock, QObject *guard,
    std::function<void(bool)> setBlock, std::function<QFuture<bool>()> check = {});

/// Windows 7 keeps the system title bar instead of the application's own.
bool useCompatibleUiMode(PlatformFFI &ffi);
/// Whether this machine runs Windows 10 (its frameless windows lack a visible top edge).
bool isWin10(PlatformFFI &ffi);

/// Whether the core's input source is the one under which the application forwards keys.
bool isInputSourceUi(StateGlobal &state);

/// "Direct and encrypted connection" and its three siblings, translated, with " (stream type)"
/// when one is given; the stream type "Relay" reads as "TCP".
QString getConnectionText(PlatformFFI &ffi, bool secure, bool direct, const QString &streamType);

/// A session tab's caption: the alias, else the peer id, with "@" and the peer's host name when
/// the caption does not already hold it.
QString getDesktopTabLabel(PlatformFFI &ffi, const QString &peerId, const QString &alias);

/// Asks the core to refresh the video: every display in turn while all are shown (current
/// display -1), else the current one. `displayCount` is read again before each step.
QFuture<void> sessionRefreshVideo(PlatformFFI &ffi, QObject *guard, const QUuid &sessionId,
    std::function<int()> currentDisplay, std::function<int()> displayCount);

/// The session's custom scale from its UI option "custom_scale_percent", parsed and clamped.
QFuture<int> getSessionCustomScalePercent(PlatformFFI &ffi, const QUuid &sessionId);
QFuture<double> getSessionCustomScale(PlatformFFI &ffi, const QUuid &sessionId);

class ModelContext;

/// Puts a non-empty fingerprint on the clipboard and shows it in a toast with "Copied"; an
/// empty one shows "no fingerprints" and copies nothing.
void onCopyFingerprint(ModelContext &context, const QString &fingerprint);
