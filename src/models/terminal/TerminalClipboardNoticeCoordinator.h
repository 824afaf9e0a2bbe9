/// The state of a terminal window's clipboard consent banner: the blocked write it acts on,
/// whether it is shown, and whether an action or a close is running (its buttons are off
/// meanwhile, so a second click or a second blocked write cannot act twice). One banner per
/// window. Owned by the window's TerminalClipboardConsent; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

/// The tab a blocked write came from.
struct TerminalClipboardSource {
    QString peerId;
    QString tabKey;
    int terminalId = 0;

    bool operator==(const TerminalClipboardSource &) const = default;
};

/// One blocked write offered to the user.
struct TerminalClipboardNoticeRequest {
    TerminalClipboardSource source;
    QString payload;
    /// The user's answer is stored as the option (else it allows this one write only).
    bool canPersist = false;
};

class TerminalClipboardNoticeCoordinator : public QObject
{
    Q_OBJECT

public:
    /// Whether a write from that source may still happen.
    using Recheck = std::function<bool(const TerminalClipboardSource &)>;

    using QObject::QObject;

    const std::optional<TerminalClipboardNoticeRequest> &current() const { return m_current; }
    bool isVisible() const { return m_visible; }
    bool isBusy() const { return m_busy; }
    /// The banner's buttons work: it is shown, idle and has a request.
    bool canAct() const { return m_visible && !m_busy && m_current; }

    /// A write waiting for consent. Answers the request to show when the banner is to appear;
    /// while it is shown the request replaces the one it acts on and nothing is answered.
    /// Nothing happens for a source the re-check refuses, an option stored as a refusal, or
    /// while an action runs.
    std::optional<TerminalClipboardNoticeRequest> recordBlocked(const Recheck &recheck,
        const QString &optionValue, const TerminalClipboardSource &source, const QString &payload);
    std::optional<TerminalClipboardNoticeRequest> currentForSource(
        const TerminalClipboardSource &source) const;
    /// Marks an action running and answers its request; none unless the buttons work.
    std::optional<TerminalClipboardNoticeRequest> claimCurrentAction();
    void releaseAction();
    /// Marks a close running; false when the banner is not shown.
    bool beginClose();
    /// No request, not shown, not busy; tells no one (the banner is going).
    void clear();

Q_SIGNALS:
    void changed();

private:
    std::optional<TerminalClipboardNoticeRequest> m_current;
    bool m_visible = false;
    bool m_busy = false;
};
