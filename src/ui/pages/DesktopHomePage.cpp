#include "DesktopHomePage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/PeriodicTimer.h"
#include "models/cm/ServerModel.h"
#include "models/window/Translate.h"
#include "ui/widgets/Logo.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QLabel *caption(const QString &text, QWidget *parent, int pointSize, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

/// An ID as people read it: groups of three digits.
QString groupedId(const QString &id)
{
    if (id.size() < 7 || !std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); }))
        return id;
    QString grouped;
    for (qsizetype i = 0; i < id.size(); ++i) {
        if (i > 0 && (id.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += id[i];
    }
    return grouped;
}

} // namespace

DesktopHomePage::DesktopHomePage(WindowContext &context, ServerModel &server, QWidget *parent)
    : QWidget(parent)
    , m_server(server)
{
    auto tr = [&context](const char *key) { return translate(context, QString::fromLatin1(key)); };

    // Left: this machine.
    auto *left = new QFrame(this);
    left->setObjectName(u"myDesktop"_s);
    left->setAutoFillBackground(true);
    left->setBackgroundRole(QPalette::Base);
    left->setFixedWidth(260);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(24, 24, 24, 24);
    auto *brand = new QHBoxLayout;
    brand->addWidget(new Logo(40, left));
    brand->addWidget(caption(context.options().appName(), left, 16, true), 1);
    leftLayout->addLayout(brand);
    leftLayout->addSpacing(24);
    leftLayout->addWidget(caption(tr("Your Desktop"), left, 12, true));
    auto *hint = caption(tr("desk_tip"), left, 9);
    hint->setWordWrap(true);
    leftLayout->addWidget(hint);
    leftLayout->addSpacing(16);
    // This machine's ID and one-time password, large and selectable.
    auto credential = [&](const char *title, const QString &name, const QString &initial) {
        leftLayout->addWidget(caption(tr(title), left, 9));
        auto *value = caption(initial, left, 20, true);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        leftLayout->addWidget(value);
        leftLayout->addSpacing(12);
        return value;
    };
    m_myId = credential("ID", u"myId"_s, u"…"_s);
    m_password = credential("One-time Password", u"password"_s, u"-"_s);
    leftLayout->addStretch(1);

    // Right: reaching another machine.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(32, 32, 32, 32);
    // Settings the core cannot read or save: the user learns it here, before changing any.
    m_error = caption(server.mainError(), right, 10, true);
    m_error->setObjectName(u"mainError"_s);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(0, 0, 0, 12);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setForegroundRole(QPalette::BrightText); // the theme's error colour
    m_error->setVisible(!server.mainError().isEmpty());
    rightLayout->addWidget(m_error);
    rightLayout->addWidget(caption(tr("Control Remote Desktop"), right, 14, true));
    m_peerId = new QLineEdit(right);
    m_peerId->setObjectName(u"peerId"_s);
    m_peerId->setPlaceholderText(tr("Enter Remote ID"));
    m_peerId->setMinimumHeight(40);
    m_peerId->setMaximumWidth(440);
    QFont idFont = m_peerId->font();
    idFont.setPointSize(16);
    m_peerId->setFont(idFont);
    m_peerId->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[\\w\\s@./:-]{0,64}"_s), m_peerId));
    rightLayout->addWidget(m_peerId);
    auto *buttons = new QHBoxLayout;
    auto *transfer = new QPushButton(tr("Transfer file"), right);
    transfer->setObjectName(u"transfer"_s);
    auto *connectButton = new QPushButton(tr("Connect"), right);
    connectButton->setObjectName(u"connect"_s);
    connectButton->setDefault(true);
    // The theme draws the two kinds of button.
    connectButton->setProperty("buttonRole", u"elevated"_s);
    transfer->setProperty("buttonRole", u"outlined"_s);
    buttons->addWidget(transfer);
    buttons->addWidget(connectButton);
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);
    rightLayout->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    connect(connectButton, &QPushButton::clicked, this, [this] { requestConnect(false); });
    connect(transfer, &QPushButton::clicked, this, [this] { requestConnect(true); });
    connect(m_peerId, &QLineEdit::returnPressed, this, [this] { requestConnect(false); });
    connect(&server, &ServerModel::serverIdChanged, this,
        [this](const QString &id) { m_myId->setText(groupedId(id)); });
    connect(&server, &ServerModel::serverPasswdChanged, m_password, &QLabel::setText);
    connect(&server, &ServerModel::mainErrorChanged, this, [this](const QString &error) {
        m_error->setText(error);
        m_error->setVisible(!error.isEmpty());
    });
    if (!server.serverId().isEmpty())
        m_myId->setText(groupedId(server.serverId()));
    if (!server.serverPasswd().isEmpty())
        m_password->setText(server.serverPasswd());
    periodicImmediate(context.clock(), this, 1s, [this] { refresh(); });
}

QString DesktopHomePage::peerId() const
{
    return m_peerId->text().remove(u' ');
}

void DesktopHomePage::requestConnect(bool fileTransfer)
{
    const QString id = peerId();
    if (!id.isEmpty())
        Q_EMIT connectRequested(id, fileTransfer);
}

void DesktopHomePage::refresh()
{
    m_server.fetchID();
    m_server.updatePasswordModel();
    m_server.updateMainError();
}
