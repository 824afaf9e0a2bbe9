/*
 * Shows one client of the server model as a coloured card: avatar, name, id, kind, status and a
 * button for the side page. It keeps only the client's id and looks the client up at each use, so
 * a client that has gone is noticed and no stale pointer is held. The server model's changes
 * refresh the texts and the button, while a one-second timer advances the connected time and
 * rewrites the status alone. The avatar is chosen once, in the constructor.
 */
#include "CmHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/TextColors.h"
#include "models/chat/ChatModel.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/CmWindowRules.h"
#include "models/cm/ServerModel.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/widgets/Avatar.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kHeaderTextWidth = 150;
constexpr int kHeaderButtonSide = 32;

/// The initial avatar: the name's first character on the colour the name gives.
class CmInitialAvatar : public QWidget
{
public:
    // Letter and colour are worked out here once, so a later change of the client's name does not
    // alter them.
    CmInitialAvatar(const QString &name, QWidget *parent)
        : QWidget(parent)
        , m_initial(cmAvatarInitial(name))
        , m_colour(str2color(name))
    {
        setObjectName(u"cmInitialAvatar"_s);
        setFixedSize(CmHeader::kAvatarSize, CmHeader::kAvatarSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), CmHeader::kAvatarRadius, CmHeader::kAvatarRadius);
        painter.fillPath(path, m_colour);
        QFont font = painter.font();
        font.setPixelSize(55);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
    QColor m_colour;
};

QLabel *headerLabel(int pixelSize, bool bold, double opacity, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QColor colour = Qt::white;
    colour.setAlphaF(opacity);
    // The opacity travels in the colour's alpha, so the name must be in the form that includes it:
    // 0.7 gives #b3ffffff, whereas the default form would drop the alpha and give plain white.
    label->setStyleSheet(u"color: %1; font-size: %2px; %3"_s.arg(colour.name(QColor::HexArgb))
                             .arg(pixelSize)
                             .arg(bold ? u"font-weight: bold;"_s : QString()));
    // The fixed width is also what setElided() measures against, which makes it right even before
    // the first layout.
    label->setFixedWidth(kHeaderTextWidth);
    return label;
}

// Cuts the text to the label's width and keeps the full text in the tooltip.
void setElided(QLabel *label, const QString &text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(text);
}

} // namespace

CmHeader::CmHeader(ModelContext &context, ServerModel &server, ChatModel &chat, CmClickGuard &guard,
    int clientId, const QString &accountServer, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_server(&server)
    , m_chat(&chat)
    , m_guard(guard)
    , m_clientId(clientId)
    , m_name(headerLabel(20, true, 1.0, this))
    , m_peerId(headerLabel(14, false, 1.0, this))
    , m_kind(headerLabel(12, false, 0.7, this))
    , m_status(headerLabel(12, false, 1.0, this))
    , m_sidePage(new QToolButton(this))
    , m_timer(new Timer(context.clock(), this))
{
    setObjectName(u"cmHeader"_s);
    m_status->setObjectName(u"cmStatus"_s);
    // "Request access to your device..." takes two lines.
    m_status->setWordWrap(true);
    m_name->setObjectName(u"cmName"_s);
    m_sidePage->setObjectName(u"cmSidePageButton"_s);
    m_sidePage->setAutoRaise(true);
    m_sidePage->setFixedSize(kHeaderButtonSide, kHeaderButtonSide);
    m_sidePage->setCursor(Qt::PointingHandCursor);
    m_sidePage->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    connect(m_sidePage, &QToolButton::clicked, this, &CmHeader::toggleSidePage);

    const Client *client = server.client(clientId);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 6, 10);
    row->setSpacing(10);
    // An unknown id gets an avatar built from an empty client, so the header can be made even if
    // the client has already gone.
    row->addWidget(avatarFor(client ? *client : Client {}, accountServer), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_name);
    texts->addWidget(m_peerId);
    texts->addWidget(m_kind);
    texts->addSpacing(10);
    texts->addWidget(m_status);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(m_sidePage, 0, Qt::AlignTop);

    connect(m_timer, &Timer::timeout, this, &CmHeader::tick);
    // The timer runs on the context's clock, so the connected time advances with that clock.
    m_timer->start(1s);
    connect(&server, &ServerModel::changed, this, &CmHeader::refresh);
    refresh();
}

// The initial avatar is made in every case, because it is either the result or the fallback handed
// to the picture avatar. It is also returned when no picture widget can be built, so the caller
// gets a widget whatever the source. The header is its parent and frees it.
QWidget *CmHeader::avatarFor(const Client &client, const QString &accountServer)
{
    auto *initial = new CmInitialAvatar(client.name, this);
    const CmAvatarSource source = cmAvatarSource(client.avatar, accountServer);
    if (source == CmAvatarSource::initial)
        return initial;
    AvatarOptions options;
    options.borderRadius = kAvatarRadius;
    options.fallback = initial;
    options.clock = &m_context.clock();
    QWidget *avatar = buildAvatarWidget(client.avatar, kAvatarSize, options, this);
    return avatar ? avatar : initial;
}

QString CmHeader::statusText() const
{
    const Client *client = m_server ? m_server->client(m_clientId) : nullptr;
    if (!client)
        return {};
    // The rule that picks the status takes the translation as a function, so the wording is looked
    // up here with this header's context.
    return cmHeaderStatus(
        *client, m_connected, [this](const QString &key) { return translate(m_context, key); });
}

void CmHeader::refresh()
{
    const Client *client = m_server ? m_server->client(m_clientId) : nullptr;
    // With the client gone the last texts stay as they are.
    if (!client)
        return;
    setElided(m_name, client->name);
    setElided(m_peerId, u"("_s + client->peerId + u")"_s);
    const QString kind = cmClientKindKey(*client);
    QString kindText = kind.isEmpty() ? QString() : translate(m_context, kind);
    // For a port forward the target is appended to the translated kind, so the label can have text
    // even if the kind's key is empty.
    if (client->type_() == ClientType::portForward)
        kindText += client->portForward;
    setElided(m_kind, kindText);
    m_kind->setVisible(!kindText.isEmpty());
    m_status->setText(statusText());
    const ClientType type = client->type_();
    // A client still waiting for approval has no side page, nor has a port forward.
    const bool sidePage = client->authorized
        && (type == ClientType::remote || type == ClientType::file || type == ClientType::camera);
    m_sidePage->setVisible(sidePage);
    // The icon makes the same split as toggleSidePage(): files for a file client, chat for the
    // others.
    m_sidePage->setIcon(
        QIcon(svgPixmap(type == ClientType::file ? u":/velthar/cm/file_transfer.svg"_s
                                                 : u":/velthar/cm/chat2.svg"_s,
            QSize(24, 24), Qt::white, devicePixelRatioF())));
    m_sidePage->setIconSize(QSize(24, 24));
}

void CmHeader::tick()
{
    const Client *client = m_server ? m_server->client(m_clientId) : nullptr;
    if (!client || !client->authorized || client->disconnected)
        return;
    // Ticks are counted, not the span since a start time, so waiting for approval adds nothing and
    // a disconnect stops the count. A client accepted after 20 s that leaves 90 s later adds about
    // 90 s.
    m_connected += 1s;
    m_status->setText(statusText());
}

void CmHeader::toggleSidePage()
{
    // The guard decides whether and when the function runs, so nothing found beforehand is relied
    // on. `self` is tested before any member is read: if the header has gone, the client is null
    // and the function returns before it reaches m_chat. The client is looked up inside for the
    // same reason.
    m_guard.check(m_clientId, [this, self = QPointer(this)] {
        const Client *client = self && m_server ? m_server->client(m_clientId) : nullptr;
        if (!client || !m_chat)
            return;
        if (client->type_() == ClientType::file)
            m_chat->toggleCMFilePage();
        else
            m_chat->toggleCMChatPage({client->peerId, client->id});
    });
}

void CmHeader::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A header is shown again each time it comes back into view, but firstShown is for the first
    // time only. The flag is set before the delayed signal, so a second show in between does not
    // queue another.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame, as a tab selection would.
    QTimer::singleShot(0, this, [this] { Q_EMIT firstShown(QString::number(m_clientId)); });
}

void CmHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0xFF00B6F0));
    gradient.setColorAt(1, QColor(0xFF0071FF));
    QPainterPath path;
    // Only the rounded shape is filled, from the top left to the bottom right colour; the corners
    // outside it keep what lies behind the header. The frame's own painting is not called.
    path.addRoundedRect(QRectF(rect()), 15, 15);
    painter.fillPath(path, gradient);
}
