/*
 * Builds the home view, a header above a card with two tabs, and keeps it in step with the server
 * model. Model changes, tab switches, the password toggle and copy confirmations all end in
 * rebuild(), which reads the model afresh and sets the texts and states from it. The device body
 * lives as long as the view, while a connect body is made on entering its tab and deleted on
 * leaving it. A connect request goes out through the callback given to the constructor.
 */
#include "VeltharHome.h"

#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/IdFormat.h"
#include "models/cm/ServerModel.h"
#include "ui/pages/home/ConnectBody.h"
#include "ui/pages/home/DeviceBody.h"
#include "ui/pages/home/HomeValues.h"
#include "ui/pages/home/VeltharParts.h"
#include "ui/pages/home/VeltharStyle.h"
#include "ui/pages/home/VeltharTexts.h"
#include "ui/widgets/Logo.h"

using namespace Qt::StringLiterals;

namespace {

/// The view's own look, kept above the window theme's style sheet.
QString homeStyleSheet()
{
    using namespace ve;
    // The selectors match the object names and veRole values set in the code, so renaming one
    // there silently drops its style. The first arg() call fills %1 to %9 in the order of its
    // arguments and leaves %10 for the second.
    return uR"(
QWidget#veltharHome { background: %1; }
QFrame#veltharHeader { background: #ffffff; border-bottom: 1px solid %2; }
QFrame#veltharCard { background: #ffffff; border-radius: 28px; }
QFrame[veRole="valueCard"] { background: %3; border-radius: 20px; }
QFrame[veRole="pill"], QFrame[veRole="tabSwitch"] { background: %3; border-radius: 16px; }
QFrame[veRole="waitingStrip"] { background: #ffffff; border: 1px solid %2; border-radius: 16px; }
QFrame[veRole="previewPanel"] { background: %4; border-radius: 18px; }
QFrame#headerDivider { background: %2; }
QPushButton[veRole="tabButton"] { background: transparent; color: %5; border: none;
    border-radius: 14px; padding: 7px 18px; }
QPushButton[veRole="textAction"] { background: #ffffff; color: %6; border: 1px solid %2;
    border-radius: 16px; padding: 7px 16px; }
QPushButton[veRole="textAction"][success="true"] { color: %7; }
QPushButton[veRole="textAction"]:disabled { color: %8; }
QPushButton[veRole="textAction"]:hover:enabled { background: %3; }
QPushButton[veRole="connect"] { background: %9; color: #ffffff; border: none; border-radius: 14px;
    padding: 0 24px; }
QPushButton[veRole="connect"]:disabled { background: %10; }
QLineEdit[veRole="field"] { background: %3; color: %6; border: 1px solid %2; border-radius: 14px;
    padding: 0 16px; selection-background-color: %9; }
QLineEdit[veRole="field"]:focus { border: 1px solid %9; }
QScrollArea#connectScroll, QWidget#connectContent, QScrollArea#deviceScroll,
QWidget#deviceBody { background: transparent; }
)"_s.arg(css(kPage), css(kLine), css(kFill), css(kPreview), css(kMuted), css(kInk), css(kSuccess),
        css(kHint), css(kAccent))
        .arg(u"rgba(220,38,38,0.4)"_s);
}

// The status pill arrives without a parent and is adopted by the bar; the stretch before it keeps
// it at the right edge.
QFrame *header(StatusPill *status, QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(u"veltharHeader"_s);
    bar->setFixedHeight(76);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(14);
    row->addWidget(new Logo(38, bar));
    auto *divider = new QFrame(bar);
    divider->setObjectName(u"headerDivider"_s);
    divider->setFixedSize(1, 22);
    row->addWidget(divider);
    QLabel *brand = ve::label(vetexts::kBrand, ve::style::brand, bar);
    brand->setObjectName(u"brandName"_s);
    row->addWidget(brand);
    row->addStretch(1);
    status->setParent(bar);
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(status, 0, Qt::AlignVCenter);
    return bar;
}

} // namespace

VeltharHome::VeltharHome(
    ServerModel &server, Clock &clock, ConnectCallback onConnect, QWidget *parent)
    : QWidget(parent)
    , m_server(server)
    , m_clock(clock)
    , m_onConnect(std::move(onConnect))
    , m_status(new StatusPill)
    , m_switch(new TabSwitch(clock))
{
    setObjectName(u"veltharHome"_s);
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setPalette(ve::palette());
    setStyleSheet(homeStyleSheet());

    auto *card = new QFrame(this);
    card->setObjectName(u"veltharCard"_s);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor::fromRgba(ve::kCardShadow));
    shadow->setOffset(0, 18);
    shadow->setBlurRadius(40);
    card->setGraphicsEffect(shadow);

    // Settings the core cannot read or save: the user learns it here, before changing any.
    m_mainError = ve::label(QString(), ve::style::mainError, card, true);
    m_mainError->setObjectName(u"mainError"_s);
    m_mainError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_mainError->setContentsMargins(0, 0, 0, 14);
    m_mainError->hide();

    auto *top = new QHBoxLayout;
    m_eyebrow = ve::label(QString(), ve::style::eyebrow, card);
    m_eyebrow->setObjectName(u"eyebrow"_s);
    top->addWidget(m_eyebrow, 0, Qt::AlignVCenter);
    top->addStretch(1);
    // The switch was made in the initializer list, before the card existed, so it gets its parent
    // here.
    m_switch->setParent(card);
    top->addWidget(m_switch);
    m_title = ve::label(QString(), ve::style::title, card);
    m_title->setObjectName(u"title"_s);
    m_subtitle = ve::label(QString(), ve::style::subtitle, card, true);
    m_subtitle->setObjectName(u"subtitle"_s);

    // The device tab scrolls when its cards stand one above the other in a low window, so they
    // never force the window taller.
    m_device = new DeviceBody;
    m_deviceScroll = new QScrollArea(card);
    m_deviceScroll->setObjectName(u"deviceScroll"_s);
    m_deviceScroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, and its resize event then chooses between row
    // and stack.
    m_deviceScroll->setWidgetResizable(true);
    m_deviceScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_deviceScroll->setWidget(m_device);
    m_deviceScroll->viewport()->setAutoFillBackground(false);
    auto *bodies = new QWidget(card);
    m_bodies = new QStackedLayout(bodies);
    // The device tab is the one page added here; setCurrentTab() adds the connect page when it is
    // needed.
    m_bodies->addWidget(m_deviceScroll);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(36, 30, 36, 32);
    column->setSpacing(0);
    column->addWidget(m_mainError);
    column->addLayout(top);
    column->addSpacing(14);
    column->addWidget(m_title);
    column->addSpacing(10);
    column->addWidget(m_subtitle);
    column->addSpacing(26);
    // The bodies take all the spare height, so the heading above them keeps its place.
    column->addWidget(bodies, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header(m_status, this));
    auto *page = new QVBoxLayout;
    page->setContentsMargins(28, 28, 28, 28);
    page->addWidget(card, 1);
    layout->addLayout(page, 1);

    connect(m_switch, &TabSwitch::currentRequested, this,
        [this](int index) { setCurrentTab(index == 0 ? Tab::device : Tab::connect); });
    connect(m_device, &DeviceBody::copyIdRequested, this, [this] { copyCard(u"id"_s); });
    connect(
        m_device, &DeviceBody::copyPasswordRequested, this, [this] { copyCard(u"password"_s); });
    connect(m_device, &DeviceBody::togglePasswordRequested, this, [this] {
        m_showPassword = !m_showPassword;
        rebuild();
    });
    connect(&server, &ServerModel::changed, this, &VeltharHome::rebuild);
    // The labels were made empty; this fills them without waiting for the model's first change.
    rebuild();
}

VeltharHome::~VeltharHome() = default;

// A body exists only while the connect tab is open, so do not keep the pointer across a tab
// change.
ConnectBody *VeltharHome::connectBody() const
{
    return m_connect;
}

// Derived anew from the model on each call, so nothing here can go stale between two changes.
HomeValues VeltharHome::values() const
{
    return HomeValues::from(
        m_server.serverId().text(), m_server.serverPasswd(), !m_server.clients().isEmpty());
}

void VeltharHome::setCurrentTab(Tab tab)
{
    // Without this, asking for the open connect tab again would stack a second body over the first
    // and hide what was typed.
    if (tab == m_tab)
        return;
    m_tab = tab;
    if (tab == Tab::connect) {
        // The connect tab starts afresh each time it is shown.
        m_connect = new ConnectBody;
        connect(m_connect, &ConnectBody::connectRequested, this,
            [this](const QString &id, const QString &password) {
                if (m_onConnect)
                    m_onConnect(id, password);
            });
        m_bodies->addWidget(m_connect);
        m_bodies->setCurrentWidget(m_connect);
        // Comes after the body was made current, since a page still hidden in the stack could not
        // take the focus at once.
        m_connect->idField().setFocus();
    } else {
        // The device page is brought up before the connect body goes, so the stack is not left to
        // pick a page itself. The deletion also drops the typed ID and password.
        m_bodies->setCurrentWidget(m_deviceScroll);
        delete m_connect.data();
    }
    rebuild();
}

void VeltharHome::markCopied(const QString &key)
{
    // Stops the timer of an earlier copy, which would otherwise cut the new confirmation short. If
    // the ID is copied and then, before its time is up, the password, the ID's confirmation ends
    // at once and the password's lasts the full kCopiedFor.
    if (m_copyTimer) {
        m_copyTimer->stop();
        m_copyTimer->deleteLater();
    }
    m_copied = key;
    rebuild();
    m_copyTimer = new Timer(m_clock, this);
    m_copyTimer->setSingleShot(true);
    connect(m_copyTimer, &Timer::timeout, this, [this] {
        m_copied.clear();
        // The timer is still emitting its signal here, so it may not be deleted directly.
        m_copyTimer->deleteLater();
        rebuild();
    });
    m_copyTimer->start(kCopiedFor);
}

void VeltharHome::copyCard(const QString &card)
{
    const HomeValues shown = values();
    const bool id = card == "id"_L1;
    // Checked against the model as it is now, not against what the card last showed. With no valid
    // value the clipboard stays as it was and no confirmation appears.
    if (!(id ? shown.idValid : shown.passwordValid))
        return;
    // The ID goes without the blanks that group it.
    QGuiApplication::clipboard()->setText(id ? shown.trimmedId : shown.password);
    markCopied(card);
}

// Safe to call at any time and in any number, as it sets states and adds nothing. It leaves the
// connect body alone, so a model change does not disturb typing there.
void VeltharHome::rebuild()
{
    const bool device = m_tab == Tab::device;
    const HomeValues shown = values();
    m_status->setSessionOpen(shown.sessionOpen);
    m_switch->setCurrent(device ? 0 : 1);
    m_eyebrow->setText(device ? vetexts::kEyebrowDevice : vetexts::kEyebrowConnect);
    m_title->setText(device ? vetexts::kTitleDevice : vetexts::kTitleConnect);
    ve::setWrappedText(m_subtitle, device ? vetexts::kSubtitleDevice : vetexts::kSubtitleConnect,
        ve::style::subtitle);
    // Updated on the connect tab too, so the device page is current when it comes back.
    m_device->showValues(shown, m_showPassword, m_copied);
    // The label holds the text as markup; it ignores a text it already shows.
    const QString &error = m_server.mainError();
    ve::setWrappedText(m_mainError, error, ve::style::mainError);
    // An empty error hides the label, which also gives up its space and bottom margin in the
    // column.
    m_mainError->setVisible(!error.isEmpty());
}
