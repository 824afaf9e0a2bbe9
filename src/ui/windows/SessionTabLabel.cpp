/*
 * Lays out a tab's icon, security icon, caption and unread badge in one centred row and keeps them
 * in step with the peer's shared states. The constructor subscribes to the states it finds in the
 * registry, and each change runs refresh(), which reads them afresh and updates icon, tooltip and
 * badge together. An unknown connection type hides the icon and sets the count to zero.
 */
#include "SessionTabLabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "models/session/ConnectionType.h"
#include "models/session/SharedStates.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/widgets/SvgPixmap.h"
#include "ui/widgets/UnreadBadge.h"
#include "ui/windows/FingerprintTooltip.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSecurityIconPaddingRight = 5;
constexpr int kBadgeMarginLeft = 4;

} // namespace

SessionTabLabel::SessionTabLabel(
    ModelContext &context, const QString &peerId, QWidget *icon, QWidget *caption, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_peerId(peerId)
    , m_security(new QLabel(this))
    , m_badge(new UnreadBadge(this))
{
    setObjectName(u"sessionTabLabel"_s);
    m_security->setObjectName(u"securityIcon"_s);
    // The label is 18 + 5 = 23 wide, so the gap before the caption belongs to the security icon
    // and vanishes when the icon is hidden.
    m_security->setFixedSize(kSecurityIconSize + kSecurityIconPaddingRight, kSecurityIconSize);
    m_badge->setObjectName(u"unreadBadge"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    if (icon) {
        row->addWidget(icon);
        row->addSpacing(4);
    }
    row->addWidget(m_security);
    row->addWidget(caption);
    row->addSpacing(kBadgeMarginLeft);
    row->addWidget(m_badge);
    row->addStretch(1);

    // Only states already in the registry are followed, so they have to be created before the
    // label. SessionWindow::addSession() does this for the connection type before it adds the tab.
    InstanceRegistry &registry = context.registry();
    if (ConnectionType *type = ConnectionTypeState::find(registry, peerId))
        connect(type, &ConnectionType::changed, this, &SessionTabLabel::refresh);
    if (ObservableText *fingerprint = FingerprintState::find(registry, peerId))
        connect(fingerprint, &ObservableText::valueChanged, this, &SessionTabLabel::refresh);
    if (ObservableInt *unread = UnreadChatCountState::find(registry, peerId))
        connect(unread, &ObservableInt::valueChanged, this, &SessionTabLabel::refresh);
    // The signals report later changes only; values that are already set are picked up here.
    refresh();
}

bool SessionTabLabel::showsSecurity() const
{
    const ConnectionType *type = ConnectionTypeState::find(m_context.registry(), m_peerId);
    return type && type->isValid();
}

QString SessionTabLabel::securityIconPath() const
{
    return m_iconPath;
}

QString SessionTabLabel::securityTooltip() const
{
    return m_security->toolTip();
}

void SessionTabLabel::refresh()
{
    const ConnectionType *type = ConnectionTypeState::find(m_context.registry(), m_peerId);
    const bool known = type && type->isValid();
    m_security->setVisible(known);
    if (!known) {
        m_iconPath.clear();
        m_badge->setCount(0);
        return;
    }
    // The SVG is rendered again only when the path differs, so a new unread count or fingerprint
    // does not cost a rendering.
    if (m_iconPath != type->iconPath()) {
        m_iconPath = type->iconPath();
        m_security->setPixmap(svgPixmap(u":/velthar/"_s + m_iconPath,
            QSize(kSecurityIconSize, kSecurityIconSize), std::nullopt, devicePixelRatioF()));
    }
    // Looked up on each refresh instead of being kept, so a missing state gives an empty text,
    // which the tooltip shows as "N/A".
    const ObservableText *fingerprint = FingerprintState::find(m_context.registry(), m_peerId);
    // The leading :: is needed: the member function of the same name would otherwise hide the free
    // function.
    m_security->setToolTip(::securityTooltip(
        getConnectionText(m_context.platformFFI(), type->secure() == "secure"_L1,
            type->direct().isEmpty(), type->streamType()),
        translate(m_context, u"Fingerprint"_s), fingerprint ? fingerprint->value() : QString()));
    const ObservableInt *unread = UnreadChatCountState::find(m_context.registry(), m_peerId);
    m_badge->setCount(unread ? unread->value() : 0);
}
