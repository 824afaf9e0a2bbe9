/// The custom image quality dialog of a session: the bitrate and frame-rate sliders as the peer
/// and the server allow them, opened on the session's stored values. Each settled change is sent
/// at once; "Close" sends what was never sent and closes, Escape closes without sending. GUI
/// thread.
#pragma once

#include <QString>

class FFI;
class OverlayDialogManager;

void customImageQualityDialog(OverlayDialogManager &manager, FFI &session, const QString &peerId);
