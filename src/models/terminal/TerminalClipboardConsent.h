/// The window side of clipboard writes from remote terminal programs in one terminal window:
/// whether its tabs may ask the user, the re-check before any write from the consent banner,
/// and the banner's actions ("Enable" writes and stores "Y", "Decline" stores "N", the one-time
/// "Copy to clipboard" and "Dismiss"). The window's page owns it and hosts the banner it asks
/// for; GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QObject>

#include "models/terminal/TerminalClipboard.h"
#include "models/terminal/TerminalClipboardNoticeCoordinator.h"

class ModelContext;
class TerminalConnectionManager;

class TerminalClipboardConsent : public QObject
{
    Q_OBJECT

public:
    TerminalClipboardConsent(
        ModelContext &context, TerminalConnectionManager &connections, QObject *parent = nullptr);
    ~TerminalClipboardConsent() override;

    TerminalClipboardNoticeCoordinator &coordinator() { return m_coordinator; }
    /// The clipboard the banner writes; by default the system's.
    void setClipboardWriter(TerminalClipboardWriter writer) { m_writer = std::move(writer); }

    /// Settings are not disabled and the build does not fix the option.
    bool canConfigureTerminalClipboardPermission();
    /// A tab may offer a consent prompt (asked when a tab is made and before every write).
    bool canHandleTerminalClipboardWriteRequest();
    /// The tab, its connection, its terminal and the peer's clipboard permission are all still
    /// there.
    bool canWriteTerminalClipboard(const TerminalClipboardSource &source);

    /// A tab's blocked hook: may show the banner.
    void handleTerminalClipboardWriteBlocked(
        const TerminalClipboardSource &source, const QString &payload);
    /// A tab's written hook: a banner for that tab has nothing left to ask.
    void handleTerminalClipboardWriteSucceeded(const TerminalClipboardSource &source);

    /// The banner's buttons. Finish when the action is over.
    QFuture<void> handlePositiveAction();
    QFuture<void> handleNegativeAction();

    /// The banner closes (when it is shown and no close runs).
    void closeNotice();
    /// A tab goes: its banner closes.
    void closeNoticeForTab(const QString &tabKey);
    /// The host shows the banner for a request and hands back how to close it; the host calls
    /// noticeClosed() however the banner closes.
    void setNoticeCloser(std::function<void()> close) { m_closeNotice = std::move(close); }
    void noticeClosed();
    /// All tabs close or the window goes: the banner goes without acting.
    void dismiss();

Q_SIGNALS:
    /// The banner is to be shown for this request.
    void noticeRequested(const TerminalClipboardNoticeRequest &request);

private:
    QString optionValue();
    /// The option still allows what the request would do: a stored answer unless the user
    /// refused meanwhile, a one-time copy only while writes are allowed.
    bool optionStillAllows(const TerminalClipboardNoticeRequest &request);
    QFuture<bool> completeWrite(const TerminalClipboardNoticeRequest &request);
    QFuture<void> declineWrite();

    ModelContext &m_context;
    TerminalConnectionManager &m_connections;
    TerminalClipboardNoticeCoordinator m_coordinator;
    TerminalClipboardWriter m_writer;
    std::function<void()> m_closeNotice;
};
