/*
 * Builds a card over a terminal window whose two buttons pass the user's answer to the consent
 * object, and ties the lifetimes of card and consent together. Control runs in a circle: a click
 * goes to the consent, its coordinator signals a change, and refresh() reads the coordinator again
 * for labels and enabled state, so the card keeps no request state of its own. Closing goes
 * through the closer given to the consent, and the card's destruction is reported back. Position
 * follows the parent's resize events through an event filter, and colours follow palette changes.
 */
#include "TerminalClipboardBanner.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "models/terminal/TerminalClipboardConsent.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBannerTopMargin = 12;
constexpr int kBannerSideMargin = 16;
constexpr int kBannerMaxWidth = 720;
constexpr int kCopyIconSide = 20;

/// Two overlapping sheets, drawn in the text colour.
QPixmap copyIcon(const QColor &color, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels while the drawing below stays in logical ones: at a
    // ratio of 1.5 it holds 30 x 30 pixels, and the coordinates still run from 0 to 20.
    QPixmap pixmap(QSize(kCopyIconSide, kCopyIconSide) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6));
    painter.drawRoundedRect(QRectF(6.5, 6.5, 11, 12), 2, 2);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 12), 2, 2);
    return pixmap;
}

} // namespace

TerminalClipboardBanner *TerminalClipboardBanner::show(
    QWidget *window, TerminalClipboardConsent &consent, Translate translate)
{
    auto *banner = new TerminalClipboardBanner(consent, std::move(translate), window);
    // The consent may keep the closer after the banner has gone, so the closer holds a guarded
    // pointer and then does nothing.
    QPointer<TerminalClipboardBanner> guard(banner);
    QPointer<TerminalClipboardConsent> consentGuard(&consent);
    consent.setNoticeCloser([guard] {
        if (guard)
            guard->deleteLater(); // its end tells the consent
    });
    // QObject emits destroyed when the banner's own part is already torn down, so the handler
    // touches the consent alone. Deletion by the closer and deletion along with the parent window
    // both end here.
    connect(banner, &QObject::destroyed, &consent, [consentGuard] {
        if (consentGuard)
            consentGuard->noticeClosed();
    });
    // Placed before it is shown, so it does not first appear at a default position. The QFrame::
    // prefix is needed because the static show() hides the inherited one.
    banner->place();
    banner->QFrame::show();
    banner->raise();
    return banner;
}

TerminalClipboardBanner::TerminalClipboardBanner(
    TerminalClipboardConsent &consent, Translate translate, QWidget *parent)
    : QFrame(parent)
    , m_consent(consent)
    , m_translate(std::move(translate))
{
    setObjectName(u"terminalClipboardBanner"_s);
    m_icon = new QLabel(this);
    m_text = new QLabel(m_translate(u"terminal-clipboard-write-tip"_s), this);
    m_text->setWordWrap(true);
    // Needs m_icon, which receives the pixmap drawn in the theme's text colour.
    applyTheme();
    m_negative = new QPushButton(this);
    m_negative->setProperty("buttonRole", u"outlined"_s);
    m_positive = new QPushButton(this);
    m_positive->setProperty("buttonRole", u"elevated"_s);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_negative);
    layout->addWidget(m_positive);

    connect(m_negative, &QPushButton::clicked, this,
        [this] { (void)m_consent.handleNegativeAction(); });
    connect(m_positive, &QPushButton::clicked, this,
        [this] { (void)m_consent.handlePositiveAction(); });
    connect(&m_consent.coordinator(), &TerminalClipboardNoticeCoordinator::changed, this,
        &TerminalClipboardBanner::refresh);
    // The parent's layout does not manage the banner, so watching its resize events is what keeps
    // the banner centred.
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

void TerminalClipboardBanner::applyTheme()
{
    // A card in the theme's dialog colours: it reads the same over any terminal colours.
    m_theme = &MyTheme::of(this);
    const ThemeColors &colors = m_theme->colors;
    setStyleSheet(
        u"QFrame#terminalClipboardBanner { background: %1; border: 1px solid %2;"
        " border-radius: 10px; } QLabel { color: %3; background: transparent; }"_s.arg(
            colors.dialogBackground.name(), colors.dialogBorder.name(), colors.text.name()));
    m_icon->setPixmap(copyIcon(colors.text, devicePixelRatioF()));
}

void TerminalClipboardBanner::changeEvent(QEvent *event)
{
    // applyTheme() stores the theme before it sets the style sheet, so a palette change raised by
    // the sheet itself finds the same theme here and does not start another round.
    if (event->type() == QEvent::PaletteChange && m_theme != &MyTheme::of(this))
        applyTheme(); // the theme changed
    QFrame::changeEvent(event);
}

bool TerminalClipboardBanner::eventFilter(QObject *watched, QEvent *event)
{
    // The result of the base class is returned, so the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void TerminalClipboardBanner::refresh()
{
    const TerminalClipboardNoticeCoordinator &coordinator = m_consent.coordinator();
    // The labels follow the request last shown, also while it is being settled.
    if (const auto &request = coordinator.current()) {
        // A request whose answer can be stored gets Decline and Enable, any other Dismiss and Copy
        // to clipboard. Without a current request the texts stay as they were.
        const bool persist = request->canPersist;
        m_negative->setText(m_translate(persist ? u"Decline"_s : u"Dismiss"_s));
        m_positive->setText(m_translate(persist ? u"Enable"_s : u"Copy to clipboard"_s));
    }
    m_negative->setEnabled(coordinator.canAct());
    m_positive->setEnabled(coordinator.canAct());
}

void TerminalClipboardBanner::place()
{
    const QWidget *window = parentWidget();
    if (!window)
        return;
    // A window 1000 wide gives the full 720, with 140 left on each side; one 500 wide gives 468,
    // with the 16 margin on each side.
    const int width = std::min(kBannerMaxWidth, window->width() - 2 * kBannerSideMargin);
    // The tip wraps, so the height depends on the width just chosen: a narrower banner becomes
    // taller.
    const int height
        = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, kBannerTopMargin, width, height);
}
