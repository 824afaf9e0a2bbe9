/// Whether and how text from a remote terminal program reaches the local clipboard: the
/// permission rule over the option "allow-terminal-clipboard-write", the decoding of an OSC 52
/// payload, and the clipboard write itself behind a writer that tests replace. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QString>

class QByteArray;
class QObject;

/// The local option that holds the user's decision: "Y" allow, "N" deny, empty ask.
inline constexpr char kTerminalClipboardOption[] = "allow-terminal-clipboard-write";

enum class TerminalClipboardWritePermission {
    allowed,
    denied,
    /// The user has not decided and can be asked.
    unconfigured,
};

/// Writes the local clipboard; the result is whether the text is there.
using TerminalClipboardWriter = std::function<QFuture<bool>(const QString &text)>;

/// The permission for one write: refused when the peer withholds the clipboard; allowed by
/// "Y"; to be asked for when the option is unset and a prompt can ask; refused otherwise.
TerminalClipboardWritePermission terminalClipboardWritePermission(
    const QString &optionValue, bool consentPromptAvailable, bool peerAllowsClipboard);

/// Whether a tab may ask for consent: the option can be configured, or it already allows.
bool canHandleTerminalClipboardWriteRequest(bool configurable, const QString &optionValue);

/// The clipboard text an OSC 52 payload carries: strict base64 of strict UTF-8, at most 16 MiB
/// decoded. None (logged) when it is too long or malformed.
std::optional<QString> decodeTerminalClipboardPayload(const QByteArray &base64);

/// Sets the system clipboard's plain text; false (logged) when the process has no clipboard or
/// it did not take the text.
QFuture<bool> writeTerminalClipboardPlatform(const QString &text);

/// Runs `permissionCheck`; only when it answers true writes `text` with `writer`, and only when
/// that succeeded runs `persist` (when given) and waits for it. True once written (and
/// persisted). Failures of the check or of `persist` reach the caller; the continuations run on
/// `guard`'s thread while it lives.
QFuture<bool> completeTerminalClipboardWrite(QObject *guard,
    const std::function<bool()> &permissionCheck, const QString &text,
    const std::function<QFuture<void>()> &persist, const TerminalClipboardWriter &writer);
