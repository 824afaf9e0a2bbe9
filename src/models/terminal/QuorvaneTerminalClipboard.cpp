// QuorvaneTerminal: OSC 52, a remote program writing the local clipboard. Every refusal is one
// debug line and has no other effect; the program never gets an answer, and the local clipboard
// is never read for it.

#include "QuorvaneTerminal.h"
#include "common/Async.h"
#include "models/terminal/TerminalLogging.h"
#include "models/terminal/TerminalStreamScanner.h"

using namespace Qt::StringLiterals;

namespace {

void logClipboardRequest(const char *line)
{
    qCDebug(lcTerminal).noquote() << "[QuorvaneTerminal]"_L1 << QLatin1StringView(line);
}

} // namespace

void QuorvaneTerminal::handleClipboardRequest(const OscClipboardRequest &request)
{
    if (request.parameterCount != 2 || !request.selectionValid) {
        logClipboardRequest("Rejected malformed OSC 52 command");
        return;
    }
    if (!request.payloadOversized && request.payload == "?") {
        logClipboardRequest("Rejected OSC 52 clipboard query");
        return;
    }
    // Without a permission rule nothing is written.
    const TerminalClipboardWritePermission permission
        = m_permission ? m_permission() : TerminalClipboardWritePermission::denied;
    if (permission == TerminalClipboardWritePermission::denied) {
        logClipboardRequest("Rejected unauthorized OSC 52 write");
        return;
    }
    if (!request.selectionEmpty && !request.selectionHasClipboard) {
        logClipboardRequest("Ignored unsupported OSC 52 selection");
        return;
    }
    if (request.selectionHasOthers)
        logClipboardRequest("Ignored unsupported OSC 52 selections"); // only 'c' is written
    if (request.payloadOversized) {
        logClipboardRequest("Rejected oversized OSC 52 payload");
        return;
    }
    const std::optional<QString> text = decodeTerminalClipboardPayload(request.payload);
    if (!text)
        return;
    if (permission == TerminalClipboardWritePermission::unconfigured) {
        logClipboardRequest("Blocked OSC 52 write pending consent");
        if (m_onBlocked)
            m_onBlocked(*text);
        return;
    }
    writeClipboard(*text);
}

void QuorvaneTerminal::writeClipboard(const QString &text)
{
    const QFuture<bool> writing = m_writer ? m_writer(text) : writeTerminalClipboardPlatform(text);
    const auto settle = [this, text](const QFuture<bool> &written) {
        if (!async::errorOf(written) && written.result()) {
            if (m_onWritten)
                m_onWritten(text);
            return;
        }
        // The platform refused: with the option "Y" the user is offered a one-time copy.
        logClipboardRequest("OSC 52 clipboard write requires interaction");
        if (m_onBlocked)
            m_onBlocked(text);
    };
    // The system clipboard answers at once; only a writer that takes its time is waited for.
    if (writing.isFinished())
        settle(writing);
    else
        async::onFinished(writing, this, settle);
}
