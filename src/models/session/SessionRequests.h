/// The core requests a session's page, toolbar and menus make directly: reading a session
/// toggle, the recording flag, the keyboard-layout type, and the fire-and-forget actions of the
/// menus (Ctrl+Alt+Del, lock, voice call). A failure of a request not awaited is logged; a sync
/// read that fails answers its neutral value. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QString>

class FFI;
class ModelContext;

namespace sessionrequests {

bool toggleOption(FFI &session, const QString &key);
/// Flips a session toggle in the core.
void sendToggleOption(FFI &session, const QString &key);
/// A value of the session the core answers on request ("is_screenshot_supported",
/// "login_method", ...), with an empty parameter.
std::optional<QString> commonValue(FFI &session, const QString &key);
/// The token of the session's connection, handed to sessions of other kinds to the same peer.
std::optional<QString> connToken(FFI &session);
/// How many sessions of the session's own kind this program holds to `peerId`.
quint64 sessionsCount(FFI &session, const QString &peerId);
/// "Y" when the session reverses the mouse wheel: its own setting, else the user's default.
QString reverseMouseWheel(FFI &session);
bool isRecording(FFI &session);
void sendCtrlAltDel(FFI &session);
void lockScreen(FFI &session);
void requestVoiceCall(FFI &session);
/// Ends the voice call, or withdraws the request while the peer has not answered.
void closeVoiceCall(FFI &session);
void restartRemoteDevice(FFI &session);
/// Asks the core to switch sides; finishes once it did.
QFuture<void> switchSides(FFI &session);

/// This machine's keyboard layout type as the user chose it: "ISO", "Not ISO" or "".
QString localKbLayoutType(ModelContext &context);
QFuture<void> setLocalKbLayoutType(ModelContext &context, const QString &type);

} // namespace sessionrequests
