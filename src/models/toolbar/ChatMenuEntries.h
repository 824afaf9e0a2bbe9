/// The entries of the session toolbar's chat menu and what each does: "Text chat" opens (or
/// closes) the chat window on this session's own conversation with the peer, "Voice call" asks
/// the peer for a call. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPoint>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// Makes the in-session conversation current and toggles the chat window at `at` (global
/// coordinates; none: the window places itself). Without a chat model it only logs.
void toggleSessionChat(FFI &session, const QString &peerId, std::optional<QPoint> at);

/// "Text chat" (the chat window where `chatWindowAt` says when chosen) and "Voice call".
QList<ToolbarMenuEntry> chatMenuEntries(
    FFI &session, const QString &peerId, std::function<std::optional<QPoint>()> chatWindowAt);
