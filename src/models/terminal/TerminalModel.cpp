/*
 * Connects one terminal id of an FFI session with a QuorvaneTerminal emulator. Events from the
 * peer enter at handleTerminalResponse; their output goes to the emulator, or into a bounded
 * buffer until the view has reported a size. What the emulator emits goes through handleInput to
 * the session, or into m_pendingInput until the terminal is open. openTerminal only sends the
 * request: it is handleOpened that records the success and sends the held input. After dispose,
 * later events, input and open requests return at once.
 */
#include "TerminalModel.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>

#include "QuorvaneSessionOps.h"
#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/services/SessionDialogs.h"
#include "models/services/WindowServices.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionPermissions.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalInputEncoding.h"
#include "models/terminal/TerminalLogging.h"
#include "models/terminal/TerminalSelection.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kTerminalOpenTimeout = 5s;
constexpr auto kTerminalCloseTimeout = 3s;
constexpr auto kTerminalDefaultRows = 24;
constexpr auto kTerminalDefaultColumns = 80;
// handleOpened compares this with the whole message, so it has to match the peer's text character
// for character.
const auto kTerminalReconnectedMessage = "Reconnected to existing terminal with pending output"_L1;

/// A terminal call that got no answer in time.
struct TerminalCallTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void logTerminalModel(const QString &line)
{
    qCDebug(lcTerminal).noquote() << "[TerminalModel]"_L1 << line;
}

void logTerminalModelError(const char *what, const std::exception_ptr &error)
{
    qCDebug(lcTerminal).noquote() << "[TerminalModel]"_L1 << what << coreErrorText(error);
}

/// `call`, or a TerminalCallTimeout with `message` when it has not finished after `limit`.
QFuture<void> terminalCallWithin(const QFuture<void> &call, Clock &clock, QObject *guard,
    std::chrono::milliseconds limit, const char *message)
{
    // The timer and the call share one promise and one flag. Whichever comes first sets the flag
    // and the other returns, because a promise may be finished only once. The call itself is not
    // cancelled at the limit; its late result is dropped here.
    auto promise = std::make_shared<QPromise<void>>();
    auto settled = std::make_shared<bool>(false);
    promise->start();
    QFuture<void> result = promise->future();
    clock.singleShot(limit, guard, [promise, settled, message] {
        if (std::exchange(*settled, true))
            return;
        promise->setException(std::make_exception_ptr(TerminalCallTimeout(message)));
        promise->finish();
    });
    async::onFinished(call, guard, [promise, settled](const QFuture<void> &done) {
        if (std::exchange(*settled, true))
            return;
        if (const std::exception_ptr error = async::errorOf(done))
            promise->setException(error);
        promise->finish();
    });
    return result;
}

bool isTerminalTimeout(const std::exception_ptr &error)
{
    try {
        // The type behind an exception_ptr can only be told by rethrowing it, and the pointer must
        // not be null.
        std::rethrow_exception(error);
    } catch (const TerminalCallTimeout &) {
        return true;
    } catch (...) {
        return false;
    }
}

/// A future that finishes once `step` ran after `future` finished, however it ended.
QFuture<void> afterTerminalCall(const QFuture<void> &future, QObject *guard,
    std::function<void(const std::exception_ptr &error)> step)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    async::onFinished(future, guard, [promise, step = std::move(step)](const QFuture<void> &done) {
        // The error goes to the step alone; the returned future finishes without it, so callers
        // may drop the future and lose no failure.
        step(async::errorOf(done));
        promise->finish();
    });
    return result;
}

/// The bytes of a "data" list; none when a member is no byte value.
std::optional<QByteArray> terminalBytesOfList(const QJsonArray &list)
{
    QByteArray bytes;
    bytes.reserve(list.size());
    for (const QJsonValue &value : list) {
        // The range test comes before the cast to int, which keeps the cast defined, and the last
        // comparison rejects fractions such as 1.5. One bad member rejects the whole list, so no
        // partial output is shown.
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number < 0 || number > 255 || number != int(number))
            return std::nullopt;
        bytes.append(char(int(number)));
    }
    return bytes;
}

} // namespace

TerminalModel::TerminalModel(FFI &ffi, int terminalId, QObject *parent)
    : SessionTerminal(parent)
    , m_context(ffi.context())
    , m_peerId(ffi.id())
    , m_ffi(&ffi)
    , m_terminalId(terminalId)
    , m_terminal(new QuorvaneTerminal({}, {}, {}, this))
    , m_selection(new TerminalSelection(this))
{
    // The option, the blocked handler and the peer's permission are read each time this runs, so a
    // later change to them counts without setting the permission again. A missing session or a
    // missing "clipboard" entry counts as allowed.
    m_terminal->setClipboardWritePermission([this] {
        const QString option
            = context().options().localOption(QString::fromLatin1(kTerminalClipboardOption));
        // Only an explicit refusal of the peer counts.
        const bool peerAllows
            = !m_ffi || m_ffi->ffiModel().peerPermissions().all().value(u"clipboard"_s, true);
        return terminalClipboardWritePermission(
            option, bool(m_onClipboardWriteBlocked), peerAllows);
    });
    // This handler and the next look up the member callback when they run, so a callback may be
    // set or replaced after construction.
    m_terminal->setClipboardWriteBlockedHandler([this](const QString &text) {
        if (m_onClipboardWriteBlocked)
            m_onClipboardWriteBlocked(text);
    });
    m_terminal->setClipboardWrittenHandler([this](const QString &text) {
        if (m_onClipboardWritten)
            m_onClipboardWritten(text);
    });
    // writeTerminalChunk holds the flag while it writes replayed output, and what the emulator
    // emits during that time is dropped here.
    m_terminal->setOutputHandler([this](const QString &text) {
        if (!m_suppressTerminalInput)
            handleInput(text);
    });
    m_terminal->setResizeHandler([this](int columns, int rows, int cellWidth, int cellHeight) {
        handleResize(columns, rows, cellWidth, cellHeight);
    });
}

TerminalModel::~TerminalModel()
{
    // dispose returns at once when it has already run, so an owner may call it earlier.
    dispose();
}

void TerminalModel::handleTerminalResponse(const QJsonObject &event)
{
    if (m_disposed)
        return;
    const int id = getTerminalIdFromEvt(event);
    if (id != m_terminalId) {
        logTerminalModel(u"Ignoring event for terminal %1 (not mine)"_s.arg(id));
        return;
    }
    const QString type = event.value("type"_L1).toString();
    if (type == "opened"_L1) {
        handleOpened(event);
    } else if (type == "data"_L1) {
        handleData(event);
    } else if (type == "closed"_L1) {
        const int exitCode = getExitCodeFromEvt(event);
        writeToTerminal(u"\r\nTerminal closed with exit code: %1\r\n"_s.arg(exitCode));
        // The state changes before the signal and the callback, so both find the terminal no
        // longer open.
        m_opened = false;
        Q_EMIT changed();
        if (m_onClosed)
            m_onClosed();
    } else if (type == "error"_L1) {
        // A missing or null message becomes "Unknown error"; other values go through a variant, so
        // a number is shown as its digits. An error event leaves m_opened as it is.
        const QJsonValue message = event.value("message"_L1);
        const QString text = message.isUndefined() || message.isNull()
            ? u"Unknown error"_s
            : message.toVariant().toString();
        writeToTerminal(u"\r\nTerminal error: %1\r\n"_s.arg(text));
    }
}

void TerminalModel::handleOpened(const QJsonObject &event)
{
    const bool success = getSuccessFromEvt(event);
    const QString message = event.value("message"_L1).toVariant().toString();
    logTerminalModel(u"Terminal %1 opened: success=%2, message=%3, service_id=%4"_s.arg(
        QString::number(m_terminalId), success ? u"true"_s : u"false"_s, message,
        event.value("service_id"_L1).toVariant().toString()));
    // A refusal returns before the held input is touched, so that input stays in m_pendingInput
    // for a later successful open.
    if (!success) {
        writeToTerminal(u"Failed to open terminal: %1\r\n"_s.arg(message));
        return;
    }
    m_opened = true;
    // Either the flag or the exact message marks the next output as a replay. handleData uses the
    // mark up with one event, so only that event is written with the emulator's answers held back.
    if (event.value("replay_terminal_output"_L1) == QJsonValue(true)
        || message == kTerminalReconnectedMessage)
        m_suppressNextOutput = true;
    // When the size came first, this gets the buffered output shown; without a size it stays
    // buffered until handleResize reports one.
    if (!m_viewReady && m_viewSized)
        scheduleMarkViewReady();
    processBufferedInput();
    Q_EMIT changed();
    askToRestore(event);
}

void TerminalModel::askToRestore(const QJsonObject &event)
{
    QJsonArray kept;
    // Collects the ids that have no terminal model in this session yet. With [1, 2, 2.5] and a
    // model for 1, only 2 is kept: 2.5 is no whole number and is skipped.
    for (const QJsonValue &value : event.value("persistent_sessions"_L1).toArray()) {
        const double number = value.toDouble();
        if (!value.isDouble() || number != int(number))
            continue;
        if (!m_ffi || !m_ffi->terminalModel(int(number)))
            kept.append(int(number));
    }
    const std::optional<int> windowId = context().windowId();
    if (!windowId || kept.isEmpty())
        return;
    QJsonObject request;
    request.insert("peer_id"_L1, m_peerId);
    request.insert("persistent_sessions"_L1, kept);
    const QString json = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    async::onFinished(
        context().windowServices().callWindow(*windowId, u"restore_terminal_sessions"_s, json),
        this, [](const QFuture<QJsonValue> &) {});
}

void TerminalModel::handleData(const QJsonObject &event)
{
    const QJsonValue data = event.value("data"_L1);
    if (data.isUndefined())
        return;
    // Taken before the payload is looked at, so the first event with a data field uses the mark up
    // even if its content is then rejected. An event without that field leaves the mark set.
    const bool suppressed = std::exchange(m_suppressNextOutput, false);
    if (data.isString()) {
        const QString text = data.toString();
        // Decoding works on a Latin-1 copy, in which other characters are replaced, so the
        // original text is also searched for characters above 127 before the decoded bytes are
        // used.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded
            || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; })) {
            writeToTerminal(text, suppressed); // not base64: shown as it came
            return;
        }
        writeOutputBytes(*decoded, suppressed);
    } else if (data.isArray()) {
        const std::optional<QByteArray> bytes = terminalBytesOfList(data.toArray());
        if (!bytes) {
            logTerminalModel(u"Failed to process terminal data: a member is no byte value"_s);
            return;
        }
        writeOutputBytes(*bytes, suppressed);
    } else {
        logTerminalModel(
            u"Unknown data type: "_s + QString::fromLatin1(data.toVariant().typeName()));
    }
}

void TerminalModel::writeOutputBytes(const QByteArray &bytes, bool suppressed)
{
    // A character split across two events waits for its rest; whole ones go on as they are.
    QByteArray whole = std::exchange(m_utf8Tail, {}) + bytes;
    const qsizetype size = whole.size();
    // Looks back over at most three bytes for the start of the last character. An ASCII byte ends
    // the search, and a continuation byte (0x80 to 0xBF) moves it one further back. For output
    // ending in E2 82, the second step finds E2, which needs three bytes, so both wait in
    // m_utf8Tail; a following AC completes the character.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(whole.at(size - back));
        if (byte < 0x80)
            break;
        if (byte >= 0xC0) {
            const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            // A character whose bytes are all there has back equal to needed and stays. Bytes from
            // 0xF8 up start no UTF-8 character, so they are not held back to wait for a rest.
            if (back < needed && byte < 0xF8) {
                m_utf8Tail = whole.right(back);
                whole.chop(back);
            }
            break;
        }
    }
    // Nothing is left when the event brought only the beginning of a character; those bytes are in
    // the tail.
    if (whole.isEmpty())
        return;
    if (m_viewReady)
        writeTerminalChunk(whole, suppressed); // the emulator takes UTF-8 as it is
    else
        writeToTerminal(QString::fromUtf8(whole), suppressed);
}

void TerminalModel::writeToTerminal(const QString &text, bool suppressTerminalOutput)
{
    if (text.isEmpty())
        return;
    if (m_viewReady) {
        writeTerminalChunk(text.toUtf8(), suppressTerminalOutput);
        return;
    }
    // Text that fills the buffer by itself replaces all older chunks, and only its end is kept.
    // Skipping a low surrogate can make it one unit shorter than the limit, so the length is read
    // from the kept chunk.
    if (text.size() >= kMaxPendingOutput) {
        qsizetype from = text.size() - kMaxPendingOutput;
        // The cut never leaves half a character behind.
        if (text.at(from).isLowSurrogate())
            ++from;
        m_pendingOutput = {text.mid(from)};
        m_pendingOutputSuppressed = {suppressTerminalOutput};
        m_pendingOutputLength = m_pendingOutput.first().size();
        return;
    }
    m_pendingOutput.append(text);
    m_pendingOutputSuppressed.append(suppressTerminalOutput);
    m_pendingOutputLength += text.size();
    // Drops the oldest chunks whole, each with its mark, because markViewReady pairs the two lists
    // by index. If the limit were 100, chunks of 60, 30 and 20 would add up to 110; the 60 goes
    // and 50 remain. The newest chunk is never dropped.
    while (m_pendingOutputLength > kMaxPendingOutput && m_pendingOutput.size() > 1) {
        m_pendingOutputLength -= m_pendingOutput.takeFirst().size();
        m_pendingOutputSuppressed.removeFirst();
    }
}

void TerminalModel::writeTerminalChunk(const QByteArray &text, bool suppressed)
{
    if (!suppressed) {
        m_terminal->write(text);
        return;
    }
    // Replayed output: the emulator's answers to queries in it are not sent again.
    const bool before = std::exchange(m_suppressTerminalInput, true);
    // Puts the flag back when the scope ends, also when the write throws. Restoring the earlier
    // value instead of false keeps an outer suppression in force if such writes are nested.
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore {m_suppressTerminalInput, before};
    m_terminal->write(text);
}

void TerminalModel::scheduleMarkViewReady()
{
    if (m_disposed || m_viewReady || m_viewReadyScheduled)
        return;
    // Further resizes before the callback runs find this flag and start no second timer. The
    // callback tests the state again because dispose may have run in between.
    m_viewReadyScheduled = true;
    // After the next frame: the view has laid out at the size it reported.
    context().clock().singleShot(0ms, this, [this] {
        m_viewReadyScheduled = false;
        if (!m_disposed && !m_viewReady && m_viewSized)
            markViewReady();
    });
}

void TerminalModel::markViewReady()
{
    // Set before the flush: from here on writeToTerminal hands text to the emulator instead of
    // adding it to the buffer.
    m_viewReady = true;
    if (m_pendingOutput.isEmpty())
        return;
    logTerminalModel(u"Flushing %1 buffered chars (%2 chunks)"_s.arg(m_pendingOutputLength)
                         .arg(m_pendingOutput.size()));
    // Both lists are emptied before the first write, so nothing called during the loop can find
    // the same chunks again. Each chunk keeps the mark it was stored with, so replayed and live
    // output stay apart even after waiting.
    const QStringList chunks = std::exchange(m_pendingOutput, {});
    const QList<bool> marks = std::exchange(m_pendingOutputSuppressed, {});
    m_pendingOutputLength = 0;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        writeTerminalChunk(chunks.at(i).toUtf8(), marks.at(i));
}

void TerminalModel::handleInput(const QString &text)
{
    if (m_disposed)
        return;
    // This page has no on-screen Ctrl and Alt keys: the text goes as the emulator made it.
    (void)sendInputPayload(prepareTerminalInputPayload(
        text, false, m_terminal->bracketedPasteMode(), false, TerminalInputSource::keyboard));
}

// Asks the emulator for the paste mode at the moment of the paste. From there a paste takes the
// same path as typed text, so one made before the terminal is open is held too, already wrapped or
// not as the mode was then.
void TerminalModel::pasteText(const QString &text)
{
    if (m_disposed)
        return;
    (void)sendInputPayload(terminalPastePayload(text, m_terminal->bracketedPasteMode()));
}

QFuture<void> TerminalModel::sendInputPayload(const QString &payload)
{
    if (m_disposed || !m_ffi)
        return async::done();
    // Payloads are held ready to send, and processBufferedInput sends them once the open succeeds.
    // The returned future is already finished, so it says nothing about when that happens.
    if (!m_opened) {
        logTerminalModel(u"Terminal not opened yet, buffering input"_s);
        m_pendingInput.append(payload);
        return async::done();
    }
    FFI &ffi = *m_ffi;
    return afterTerminalCall(corecall::attempt([&] {
        return ffi.sessionOps().sessionSendTerminalInput(ffi.sessionId(), m_terminalId, payload);
    }),
        this, [](const std::exception_ptr &error) {
            // A failed send is only logged; the payload is not put back into the buffer.
            if (error)
                logTerminalModelError("Error sending terminal input:", error);
        });
}

QFuture<void> TerminalModel::processBufferedInput()
{
    // Every held payload is handed to the core now, in order: the core runs one session's
    // calls in the order they came, so input typed meanwhile cannot overtake them.
    const QStringList payloads = std::exchange(m_pendingInput, {});
    QList<QFuture<void>> sends;
    for (const QString &payload : payloads) {
        if (!m_ffi)
            break;
        FFI &ffi = *m_ffi;
        sends.append(afterTerminalCall(corecall::attempt([&] {
            return ffi.sessionOps().sessionSendTerminalInput(
                ffi.sessionId(), m_terminalId, payload);
        }),
            this, [](const std::exception_ptr &error) {
                // Each payload has its own error step, so a failure is logged and does not stop
                // the ones after it.
                if (error)
                    logTerminalModelError("Error sending buffered input:", error);
            }));
    }
    return async::whenAll(this, sends);
}

void TerminalModel::handleResize(int columns, int rows, int cellWidth, int cellHeight)
{
    const QString size = u"%1 %2 %3 %4"_s.arg(columns).arg(rows).arg(cellWidth).arg(cellHeight);
    // A size with any value below 1 is ignored entirely: m_viewSized stays as it was, so such a
    // report cannot start the flush of buffered output.
    if (columns < 1 || rows < 1 || cellWidth < 1 || cellHeight < 1) {
        logTerminalModel(u"Invalid terminal dimensions: "_s + size);
        return;
    }
    logTerminalModel(u"Terminal resized to "_s + size);
    m_viewSized = true;
    if (m_onResize)
        m_onResize(columns, rows, cellWidth, cellHeight);
    if (!m_viewReady)
        scheduleMarkViewReady();
    // Before the terminal is open the size is not sent and need not be stored, since openTerminal
    // reads it from the emulator.
    if (m_opened && m_ffi) {
        FFI &ffi = *m_ffi;
        (void)afterTerminalCall(corecall::attempt([&] {
            // The session call takes rows before columns, the reverse of this method's own
            // parameters.
            return ffi.sessionOps().sessionResizeTerminal(
                ffi.sessionId(), m_terminalId, quint32(rows), quint32(columns));
        }),
            this, [](const std::exception_ptr &error) {
                if (error)
                    logTerminalModelError("Error resizing terminal:", error);
            });
    }
}

QFuture<void> TerminalModel::openTerminal(bool force)
{
    // With force the request goes out although the terminal is open already; a disposed model or a
    // missing session still sends nothing.
    if ((m_opened && !force) || m_disposed || !m_ffi)
        return async::done();
    // Each dimension falls back by itself: a height of 0 with a width of 120 asks for 24 rows and
    // 120 columns.
    const int rows = m_terminal->viewHeight() < 1 ? kTerminalDefaultRows : m_terminal->viewHeight();
    const int columns
        = m_terminal->viewWidth() < 1 ? kTerminalDefaultColumns : m_terminal->viewWidth();
    FFI &ffi = *m_ffi;
    logTerminalModel(
        u"Opening terminal %1, session %2, size %3x%4"_s.arg(QString::number(m_terminalId),
            ffi.sessionIdText(), QString::number(columns), QString::number(rows)));
    const QFuture<void> call = corecall::attempt([&] {
        return ffi.sessionOps().sessionOpenTerminal(
            ffi.sessionId(), m_terminalId, quint32(rows), quint32(columns));
    });
    // An end without error means only that the call finished; m_opened waits for the "opened"
    // event. That event is still accepted after the timeout, as handleOpened does not look at how
    // this call ended.
    return afterTerminalCall(terminalCallWithin(call, context().clock(), this, kTerminalOpenTimeout,
                                 "sessionOpenTerminal timed out after 5 seconds"),
        this, [this](const std::exception_ptr &error) {
            if (!error) {
                logTerminalModel(u"sessionOpenTerminal called successfully"_s);
                return;
            }
            // A timeout is shown in the terminal as well as logged; other errors are only logged.
            if (isTerminalTimeout(error))
                writeToTerminal(u"Failed to open terminal: Connection timeout\r\n"_s);
            logTerminalModelError("Error calling sessionOpenTerminal:", error);
        });
}

QFuture<void> TerminalModel::closeTerminal()
{
    if (!m_opened || !m_ffi)
        return async::done();
    FFI &ffi = *m_ffi;
    const QFuture<void> call = corecall::attempt(
        [&] { return ffi.sessionOps().sessionCloseTerminal(ffi.sessionId(), m_terminalId); });
    return afterTerminalCall(
        terminalCallWithin(call, context().clock(), this, kTerminalCloseTimeout,
            "sessionCloseTerminal timed out after 3 seconds"),
        this, [this](const std::exception_ptr &error) {
            if (error)
                logTerminalModelError("Error calling sessionCloseTerminal:", error);
            else
                logTerminalModel(u"sessionCloseTerminal called successfully"_s);
            // Runs after success, failure and timeout alike, so a peer that does not answer cannot
            // keep the terminal marked open here. A "closed" event clears the same flag, and it
            // does not matter which of the two comes first.
            m_opened = false;
            Q_EMIT changed();
        });
}

void TerminalModel::dispose()
{
    if (m_disposed)
        return;
    // Set before the cleanup, so that anything reaching the model meanwhile finds it disposed.
    // Nothing is sent to the session here; ending the remote terminal is left to closeTerminal.
    m_disposed = true;
    // These two handlers capture this model. The emulator is its child and is deleted only by the
    // QObject base destructor, after the model's own members are gone, so it must not be able to
    // call back by then.
    m_terminal->setOutputHandler({});
    m_terminal->setResizeHandler({});
    m_onResize = {};
    m_onClosed = {};
    m_onClipboardWriteBlocked = {};
    m_onClipboardWritten = {};
    // Held input and output are discarded, neither sent nor shown. The output chunks, their marks
    // and the length are cleared together because the buffer code relies on them agreeing.
    m_pendingInput.clear();
    m_pendingOutput.clear();
    m_pendingOutputSuppressed.clear();
    m_pendingOutputLength = 0;
    m_viewReadyScheduled = false;
    m_suppressNextOutput = false;
}
