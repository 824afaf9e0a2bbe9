/*
 * Runs the consent flow for clipboard writes from the terminals of one window. A blocked write
 * goes to the coordinator, which may answer with a request that is signalled to the host. A button
 * then claims that request, which marks the banner busy, and the write or the stored refusal runs
 * asynchronously. When it ends, the busy mark is released before the banner is closed. The host
 * must hand over a closer through setNoticeCloser() and report through noticeClosed(), which
 * resets the coordinator for the next request.
 */
#include "TerminalClipboardConsent.h"

#include <QPointer>

#include "QuorvaneFlagOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/terminal/SessionTerminal.h"
#include "models/terminal/TerminalConnectionManager.h"
#include "models/terminal/TerminalLogging.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

QString clipboardOptionKey()
{
    return QString::fromLatin1(kTerminalClipboardOption);
}

// An exception_ptr can only be inspected by throwing it again; anything not derived from
// std::exception gets a fixed text.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

// Context and connections are kept as references, so both must outlive this object. The writer
// starts as the system clipboard until setClipboardWriter() replaces it.
TerminalClipboardConsent::TerminalClipboardConsent(
    ModelContext &context, TerminalConnectionManager &connections, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_connections(connections)
    , m_writer(writeTerminalClipboardPlatform)
{
}

TerminalClipboardConsent::~TerminalClipboardConsent() = default;

QString TerminalClipboardConsent::optionValue()
{
    try {
        return m_context.options().localOption(clipboardOptionKey());
    } catch (const std::exception &error) {
        qCWarning(lcTerminal) << "[TerminalTabPage] the clipboard option could not be read:"
                              << error.what();
        return u"N"_s; // unreadable counts as refused
    }
}

// A failed lookup answers false. Together with the "N" that optionValue() gives on failure, this
// turns the consent prompt off when the options cannot be read.
bool TerminalClipboardConsent::canConfigureTerminalClipboardPermission()
{
    try {
        return !m_context.platformFFI().flagOps().isDisableSettings()
            && !m_context.options().isOptionFixed(clipboardOptionKey());
    } catch (const std::exception &error) {
        qCWarning(lcTerminal) << "[TerminalTabPage] the clipboard option's settings are unknown:"
                              << error.what();
        return false;
    }
}

bool TerminalClipboardConsent::canHandleTerminalClipboardWriteRequest()
{
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return ::canHandleTerminalClipboardWriteRequest(
        canConfigureTerminalClipboardPermission(), optionValue());
}

// Runs when a write is blocked and again right before the banner writes, since tab, connection or
// terminal may go while the user decides.
bool TerminalClipboardConsent::canWriteTerminalClipboard(const TerminalClipboardSource &source)
{
    if (!canHandleTerminalClipboardWriteRequest())
        return false;
    FFI *connection = m_connections.getExistingConnection(source.peerId);
    if (!connection || connection->isClosed())
        return false;
    // A peer that has sent no "clipboard" entry counts as allowing it; only an explicit false
    // refuses.
    if (!connection->ffiModel().peerPermissions().all().value(u"clipboard"_s, true))
        return false;
    const DesktopTabController *tabs = m_context.tabController();
    if (!tabs || tabs->indexOf(source.tabKey) < 0)
        return false;
    return connection->terminalModel(source.terminalId) != nullptr;
}

bool TerminalClipboardConsent::optionStillAllows(const TerminalClipboardNoticeRequest &request)
{
    const QString value = optionValue();
    // For a banner that stores its answer, an unset option is the expected state and "Y" is fine
    // too, but an "N" stored meanwhile stops the write. A one-time copy began under "Y", so it
    // also stops when the option has been emptied.
    return request.canPersist ? value.isEmpty() || value == "Y"_L1 : value == "Y"_L1;
}

void TerminalClipboardConsent::handleTerminalClipboardWriteBlocked(
    const TerminalClipboardSource &source, const QString &payload)
{
    const auto request = m_coordinator.recordBlocked(
        [this](const TerminalClipboardSource &from) { return canWriteTerminalClipboard(from); },
        optionValue(), source, payload);
    // No request comes back while a banner is already shown; the coordinator then swaps in the new
    // payload itself, and a second signal would ask the host for another banner.
    if (request)
        Q_EMIT noticeRequested(*request);
}

void TerminalClipboardConsent::handleTerminalClipboardWriteSucceeded(
    const TerminalClipboardSource &source)
{
    // Compares peer, tab and terminal id, so a success in one tab leaves another tab's banner
    // open.
    if (m_coordinator.currentForSource(source))
        closeNotice();
}

QFuture<void> TerminalClipboardConsent::handlePositiveAction()
{
    // Claiming makes a double click harmless: the second call finds the banner busy, gets no
    // request and finishes at once.
    const auto request = m_coordinator.claimCurrentAction();
    if (!request)
        return async::done();
    return async::then(completeWrite(*request), this, [](bool) {}); // it never fails
}

QFuture<bool> TerminalClipboardConsent::completeWrite(const TerminalClipboardNoticeRequest &request)
{
    const TerminalClipboardSource source = request.source;
    std::function<QFuture<void>()> persist;
    // Left empty for a one-time copy, which makes completeTerminalClipboardWrite() skip the
    // storing step.
    if (request.canPersist) {
        persist
            = [this] { return m_context.options().setLocalOption(clipboardOptionKey(), u"Y"_s); };
    }
    QFuture<bool> written;
    try {
        written = completeTerminalClipboardWrite(
            this,
            [this, request] {
                return canWriteTerminalClipboard(request.source) && optionStillAllows(request);
            },
            request.payload, persist, m_writer);
    } catch (...) {
        // Catches a writer that throws before it returns a future, so the handler below still
        // releases the banner.
        written = async::failedWith<bool>(std::current_exception());
    }
    // The callback tests this pointer before touching the banner, yet fulfils the promise either
    // way, so that a waiting caller is not left hanging.
    QPointer<TerminalClipboardConsent> self(this);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(written, this, [self, promise](const QFuture<bool> &finished) {
        bool ok = false;
        if (const std::exception_ptr error = async::errorOf(finished)) {
            qCWarning(lcTerminal).noquote()
                << u"[TerminalTabPage] Failed to complete terminal clipboard write: "_s
                    + errorText(error);
        } else {
            ok = finished.result();
        }
        if (self) {
            // Must come before closeNotice(), which sets the busy mark again for the close;
            // released afterwards, the buttons would work while the banner is still closing.
            self->m_coordinator.releaseAction();
            if (ok)
                self->closeNotice();
        }
        promise->addResult(ok);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> TerminalClipboardConsent::handleNegativeAction()
{
    const auto request = m_coordinator.claimCurrentAction();
    if (!request)
        return async::done();
    // Dismissing a one-time offer stores nothing, so the "Y" already in the option stays.
    if (!request->canPersist) {
        m_coordinator.releaseAction();
        closeNotice();
        return async::done();
    }
    return declineWrite();
}

QFuture<void> TerminalClipboardConsent::declineWrite()
{
    QFuture<void> stored;
    try {
        stored = m_context.options().setLocalOption(clipboardOptionKey(), u"N"_s);
    } catch (...) {
        stored = async::failed(std::current_exception());
    }
    QPointer<TerminalClipboardConsent> self(this);
    // Waits for `stored` to end in success or failure and reads the error inside, so a failed save
    // still releases the buttons.
    return async::then(async::whenFinished(stored, this), this, [self, stored] {
        if (!self)
            return;
        self->m_coordinator.releaseAction();
        if (const std::exception_ptr error = async::errorOf(stored)) {
            // The banner stays, its buttons work again.
            qCWarning(lcTerminal).noquote()
                << u"[TerminalTabPage] Failed to save terminal clipboard permission: "_s
                    + errorText(error);
            return;
        }
        self->closeNotice();
    });
}

void TerminalClipboardConsent::closeNotice()
{
    if (!m_coordinator.beginClose())
        return;
    // Calls a copy because the host may call noticeClosed() from within close(), and that resets
    // m_closeNotice while the function is still running.
    if (const std::function<void()> close = m_closeNotice) {
        close(); // the host reports back through noticeClosed()
        return;
    }
    qCWarning(lcTerminal) << "[TerminalTabPage] Clipboard notice controller is missing";
    // With no closer nobody would report back, and the coordinator would stay visible and busy,
    // turning away each later blocked write.
    m_coordinator.clear();
}

void TerminalClipboardConsent::closeNoticeForTab(const QString &tabKey)
{
    const auto &current = m_coordinator.current();
    if (current && current->source.tabKey == tabKey)
        closeNotice();
}

void TerminalClipboardConsent::noticeClosed()
{
    m_closeNotice = nullptr;
    m_coordinator.clear();
}

void TerminalClipboardConsent::dismiss()
{
    // Clearing first drops the request, so no button can claim it while the banner goes. An action
    // already running is not cancelled by this.
    m_coordinator.clear();
    // The member is emptied before the call, so a noticeClosed() or a second dismiss() from inside
    // close() finds nothing left to run.
    if (const std::function<void()> close = std::exchange(m_closeNotice, nullptr))
        close();
}
