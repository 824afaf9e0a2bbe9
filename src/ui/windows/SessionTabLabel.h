/// The content of a remote-desktop or camera tab: the tab's icon, then, once the connection's
/// kind is known, the security icon (encrypted or not, direct or relayed) with the connection
/// and fingerprint tooltip, the caption, and the peer's unread-chat badge. Follows the peer's
/// connection type, fingerprint and unread count in the window's registry. GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

class ModelContext;
class QHBoxLayout;
class QLabel;
class UnreadBadge;

class SessionTabLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSecurityIconSize = 18;

    /// `icon` (may be null) and `caption` are the strip's own views, re-parented here.
    SessionTabLabel(ModelContext &context, const QString &peerId, QWidget *icon, QWidget *caption,
        QWidget *parent = nullptr);

    /// The connection's kind is known: the security icon and badge are shown.
    bool showsSecurity() const;
    QString securityTooltip() const;
    /// The asset the security icon shows ("assets/secure_relay.svg"); empty while unknown.
    QString securityIconPath() const;

private:
    void refresh();

    ModelContext &m_context;
    const QString m_peerId;
    QLabel *m_security;
    UnreadBadge *m_badge;
    QString m_iconPath;
};
