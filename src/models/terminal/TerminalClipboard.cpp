/*
 * Holds the stages that bring a remote terminal program's text to the local clipboard: the
 * permission rules, the payload decoder, the platform write and the sequence that joins check,
 * write and storing. The rules work on their arguments alone and keep no state. The write stages
 * answer with futures, in which a refused or unsuccessful write is a false result and a permission
 * check that throws is a failed future.
 */
#include "TerminalClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringDecoder>

#include "common/Async.h"
#include "models/terminal/TerminalLogging.h"

using namespace Qt::StringLiterals;

namespace {

// The padded base64 length of 16 MiB: 16,777,216 bytes make 5,592,406 groups of three, the last
// one partly filled, and each group takes 4 characters, which gives 22,369,624.
constexpr qsizetype kMaxClipboardBase64 = 22'369'624;
constexpr qsizetype kMaxClipboardBytes = 16 * 1024 * 1024;

} // namespace

TerminalClipboardWritePermission terminalClipboardWritePermission(
    const QString &optionValue, bool consentPromptAvailable, bool peerAllowsClipboard)
{
    // Tested first, so that a stored "Y" cannot override a peer that withholds the clipboard.
    if (!peerAllowsClipboard)
        return TerminalClipboardWritePermission::denied;
    if (optionValue == "Y"_L1)
        return TerminalClipboardWritePermission::allowed;
    if (optionValue.isEmpty() && consentPromptAvailable)
        return TerminalClipboardWritePermission::unconfigured;
    return TerminalClipboardWritePermission::denied;
}

bool canHandleTerminalClipboardWriteRequest(bool configurable, const QString &optionValue)
{
    return configurable || optionValue == "Y"_L1;
}

std::optional<QString> decodeTerminalClipboardPayload(const QByteArray &base64)
{
    // Checked before decoding, so an oversized payload costs no decoding work or memory.
    if (base64.size() > kMaxClipboardBase64) {
        qCDebug(lcTerminal) << "[QuorvaneTerminal] Rejected oversized OSC 52 payload";
        return std::nullopt;
    }
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // Still needed after the length check: 22,369,624 characters without padding decode to
    // 16,777,218 bytes, two over the limit.
    if (decoded && decoded.decoded.size() > kMaxClipboardBytes) {
        qCDebug(lcTerminal) << "[QuorvaneTerminal] Rejected oversized OSC 52 payload";
        return std::nullopt;
    }
    if (decoded) {
        // Stateless makes a sequence cut off at the end of the data an error, instead of input to
        // be continued by a later call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(decoded.decoded);
        if (!utf8.hasError())
            return text;
    }
    qCDebug(lcTerminal) << "[QuorvaneTerminal] Rejected malformed OSC 52 payload";
    return std::nullopt;
}

QFuture<bool> writeTerminalClipboardPlatform(const QString &text)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // QClipboard needs a QGuiApplication; a process with only a QCoreApplication takes the failure
    // path below.
    QClipboard *clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        qCWarning(lcTerminal) << "[Terminal] Failed to write clipboard:"
                              << "this process has no clipboard";
        return async::ready(false);
    }
    clipboard->setText(text);
    // The platform may refuse the text silently; it then does not read back.
    if (clipboard->text() != text) {
        qCWarning(lcTerminal) << "[Terminal] Failed to write clipboard:"
                              << "the clipboard did not take the text";
        return async::ready(false);
    }
    return async::ready(true);
}

QFuture<bool> completeTerminalClipboardWrite(QObject *guard,
    const std::function<bool()> &permissionCheck, const QString &text,
    const std::function<QFuture<void>()> &persist, const TerminalClipboardWriter &writer)
{
    // An exception thrown by the check becomes a failed future, so the caller handles it in the
    // same place as a failure of `persist`.
    try {
        if (!permissionCheck())
            return async::ready(false);
    } catch (...) {
        return async::failedWith<bool>(std::current_exception());
    }
    // The option is stored only after the text has been written, so a failed write leaves the
    // user's setting as it was.
    return async::then(writer(text), guard, [guard, persist](bool written) -> QFuture<bool> {
        if (!written || !persist)
            return async::ready(written);
        return async::then(persist(), guard, [] { return true; });
    });
}
