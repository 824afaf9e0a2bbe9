/// What the session toolbar's keyboard menu reads and changes in the core: the keyboard mode and
/// the modes the session offers, the window's input sources, view-only mode and showing the
/// local cursor, and the trackpad speed. Each change waits for the core and then brings the
/// session's models up to date. Failures of reads that the menu cannot do without are logged
/// and answer a neutral value. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

class FFI;
class ModelContext;

namespace keyboardsettings {

/// One keyboard mode the menu may offer: its key and its label's text key.
struct KeyboardModeChoice {
    QString mode;
    QString label;
};

/// One input source of the window: its id and its label's text key.
struct InputSourceChoice {
    QString id;
    QString label;
};

/// "legacy", "map", "translate", in that order.
const QList<KeyboardModeChoice> &keyboardModeChoices();

/// The session's keyboard mode; "legacy" when the core has none. Fails when the read fails.
QFuture<QString> keyboardMode(FFI &session);
/// The modes the session offers now, in the fixed order: under the application's own input
/// source only "map" (else "legacy") when the peer supports it; only the modes the peer
/// supports; only "map" for a peer on Wayland.
QStringList offeredKeyboardModes(FFI &session);
/// Sets the mode, then lets the input model read it again.
QFuture<void> setKeyboardMode(FFI &session, const QString &mode);

/// The window's input sources as the core lists them. Empty when it lists none or the list
/// cannot be decoded (logged).
QList<InputSourceChoice> supportedInputSources(ModelContext &context);
/// The window's current input source.
QString inputSource(ModelContext &context);
/// Switches the window to `id` for this session, then settles the session's keyboard mode and
/// lets the input model read it again.
QFuture<void> setInputSource(FFI &session, const QString &id);

/// Toggles view-only mode in the core and takes over what the core then holds for view-only
/// and for showing the local cursor; a value the core does not answer counts as `value`.
/// Whether the peer can switch to view-only from this side (version 1.2.0 on).
bool viewModeSupported(FFI &session);
/// Whether an Android peer takes the mobile actions (version 1.2.7 on).
bool mobileActionsSupported(FFI &session);
QFuture<void> setViewMode(FFI &session, const QString &peerId, bool value);
/// Toggles showing the local cursor to the peer; showing it also enters view-only mode when
/// the session is not in it yet. Hiding it leaves view-only mode as it is.
QFuture<void> setShowMyCursor(FFI &session, const QString &peerId, bool value);

/// The lowest and highest trackpad speed in percent.
inline constexpr int kMinTrackpadSpeed = 10;
inline constexpr int kMaxTrackpadSpeed = 1000;
/// The speed a user typed: a whole number from 10 to 1000 (blanks around it ignored); none
/// for anything else.
std::optional<int> parseTrackpadSpeed(const QString &text);
/// The session's trackpad speed in percent; 100 when it has none or the read fails.
QFuture<int> trackpadSpeed(FFI &session);
/// Stores the trackpad speed (clamped to 10..1000) and lets the input model read it again.
QFuture<void> setTrackpadSpeed(FFI &session, int percent);

} // namespace keyboardsettings
