/// The Wayland keyboard-consent dialog's state and buttons. OK runs the keystrokes while the
/// dialog stays open, then remembers the consent for the session (and, with the box checked,
/// for the peer) and asks to close; a failing action keeps it open for another try. The dialog
/// that shows it owns it. GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

class ModelContext;

class WaylandConsentDialogModel : public QObject
{
    Q_OBJECT

public:
    /// The local option that holds the address "Why this happens" opens.
    static inline const QString kIssueUrlOption = QStringLiteral("wayland-keyboard-issue-url");
    static inline const QString kDefaultIssueUrl
        = QStringLiteral("https://github.com/velthar/velthar/issues/wayland-keyboard");
    /// The peer option that holds the consent for every session to the peer.
    static inline const QString kPeerOption = QStringLiteral("allow-wayland-keyboard");

    WaylandConsentDialogModel(ModelContext &context, QString peerId, QString sessionId,
        std::function<QFuture<void>()> action, QObject *parent = nullptr);

    bool remember() const { return m_remember; }
    void setRemember(bool remember);
    /// True while OK runs: every control of the dialog is disabled.
    bool submitting() const { return m_submitting; }
    bool closed() const { return m_closed; }
    /// The address of the page that explains the limitation (a setting).
    QUrl issueUrl() const;

    /// OK (or Enter). Finishes when the dialog asked to close or stays open after a failure.
    QFuture<void> submit();
    /// Cancel (or Escape): closes unless OK is running.
    void cancel();
    /// The dialog went, however it was closed.
    void markClosed() { m_closed = true; }

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void close();
    void setSubmitting(bool submitting);
    QFuture<void> finishConsent();

    ModelContext &m_context;
    const QString m_peerId;
    const QString m_sessionId;
    std::function<QFuture<void>()> m_action;
    bool m_remember = false;
    bool m_submitting = false;
    bool m_closed = false;
};
