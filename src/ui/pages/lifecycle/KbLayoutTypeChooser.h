/// The keyboard-layout chooser of a session with a Mac OS peer: the peer maps our keys by the
/// physical layout, so it must know whether this keyboard is ISO. Asked once, on the first image,
/// until the user chose. Used by the remote and the camera page. GUI thread.
#pragma once

#include <QString>

class ModelContext;
class SessionDialogs;

/// The local platform name the chooser is about: "Windows" for a "Mac OS" peer, else "".
QString localPlatformForKbLayoutType(const QString &peerPlatform);

/// Shows the chooser in `dialogs` when the peer needs the layout type and none was chosen yet.
void showKBLayoutTypeChooserIfNeeded(
    ModelContext &context, const QString &peerPlatform, SessionDialogs &dialogs);

/// The chooser itself: "ISO" or "Not ISO", stored for every later session.
void showKBLayoutTypeChooser(
    ModelContext &context, const QString &localPlatform, SessionDialogs &dialogs);
