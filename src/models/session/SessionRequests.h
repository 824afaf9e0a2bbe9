/// The core requests a session's page, toolbar and menus make directly: reading a session
/// toggle, the recording flag, the keyboard-layout type, and the fire-and-forget actions of the
/// menus (Ctrl+Alt+Del, lock, voice call). A failure of a request not awaited is logged; a sync
/// read that fails answers its neutral value. GUI thread.
#pragma once

#include <QFuture>
#include <QString>

class FFI;
class ModelContext;

namespace sessionrequests {

bool toggleOption(FFI &session, const QString &key);
bool isRecording(FFI &session);
void sendCtrlAltDel(FFI &session);
void lockScreen(FFI &session);
void requestVoiceCall(FFI &session);

/// This machine's keyboard layout type as the user chose it: "ISO", "Not ISO" or "".
QString localKbLayoutType(ModelContext &context);
QFuture<void> setLocalKbLayoutType(ModelContext &context, const QString &type);

} // namespace sessionrequests
