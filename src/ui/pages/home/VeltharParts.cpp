/*
 * Builds the widgets of a card-style view: text buttons, value cards, a two-way tab switch, a
 * status pill and two panels of fixed text. None of them holds a model: the owner pushes values,
 * actions and the chosen tab in through setters, and clicks come back through a stored callback or
 * the currentRequested signal. Child widgets get a parent, so Qt frees them with it. The tab
 * switch is the animated piece: its ColorFade objects report each change, and showLook turns their
 * current colours into the button's look.
 */
#include "VeltharParts.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/pages/home/VeltharStyle.h"
#include "ui/pages/home/VeltharTexts.h"
#include "ui/widgets/ColorFade.h"

using namespace Qt::StringLiterals;

TextAction::TextAction(const QString &objectName, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setProperty("veRole", u"textAction"_s);
    setCursor(Qt::PointingHandCursor);
    setFont(ve::style::textButton.font());
    // m_onTap is read at click time, so setAction can swap the action without reconnecting; before
    // the first setAction a click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

// Label, action and look are replaced together, so a call that leaves out success also takes the
// green away again.
void TextAction::setAction(const QString &label, std::function<void()> onTap, bool success)
{
    setText(label);
    m_onTap = std::move(onTap);
    setEnabled(bool(m_onTap));
    // An unset property reads as false, so a first call without success, like a repeated state,
    // skips the repolish. Qt does not re-evaluate property selectors by itself when a property
    // changes.
    if (property("success").toBool() != success) {
        setProperty("success", success);
        // The style sheet picks the green text by this property.
        style()->unpolish(this);
        style()->polish(this);
    }
}

SecretCard::SecretCard(
    const QString &label, bool accentBar, bool largeFigures, const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_accentBar(accentBar)
{
    // The name is a prefix: "id" would give idCard, idValue and idCopy.
    setObjectName(name + u"Card"_s);
    setProperty("veRole", u"valueCard"_s);
    auto *column = new QVBoxLayout(this);
    // The accent bar covers 4 pixels, so the left margin grows from 24 to 28 and the text keeps a
    // 24-pixel gap from it.
    column->setContentsMargins(accentBar ? 28 : 24, 22, 24, 22);
    column->setSpacing(0);
    column->addWidget(ve::label(ve::upperLabel(label), ve::style::cardLabel, this));
    column->addSpacing(28);
    m_value
        = ve::label(QString(), largeFigures ? ve::style::idValue : ve::style::passwordValue, this);
    m_value->setObjectName(name + u"Value"_s);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_value);
    column->addSpacing(22);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    m_copy = new TextAction(name + u"Copy"_s, this);
    m_actions->addWidget(m_copy);
    m_actions->addStretch(1);
    column->addLayout(m_actions);
    column->addStretch(1);
}

void SecretCard::setValue(const QString &value)
{
    m_value->setText(value);
}

// Gives back the text on show, as no other copy is kept: a mask or placeholder passed to setValue
// is returned as such.
QString SecretCard::value() const
{
    return m_value->text();
}

TextAction &SecretCard::addExtraAction(const QString &objectName)
{
    auto *extra = new TextAction(objectName, this);
    // Index 0 is the copy button and the stretch comes last, so the new button lands between them.
    // A further one would go in front of this one.
    m_actions->insertWidget(1, extra);
    return *extra;
}

void SecretCard::paintEvent(QPaintEvent *event)
{
    // The frame paints first, as its background would otherwise cover the bar.
    QFrame::paintEvent(event);
    if (!m_accentBar)
        return;
    // The red bar follows the card's rounded left edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 20, 20);
    QPainterPath bar;
    bar.addRect(QRectF(0, 0, 4, height()));
    // The intersection cuts the bar to the corner's curve: at its right edge, x = 4, the fill
    // starts 20 - √(20² - 16²) = 8 pixels below the top, and further down towards x = 0.
    painter.fillPath(card.intersected(bar), QColor::fromRgba(ve::kAccent));
}

namespace {

/// The chosen tab button's look and the other's (a clear white, so the fade only brightens).
constexpr QRgb kTabChosenBackground = 0xFFFFFFFF;
constexpr QRgb kTabIdleBackground = 0x00FFFFFF;
/// The chosen button's lift: a soft shadow of this opacity.
constexpr int kTabLiftAlpha = 40;

} // namespace

TabSwitch::TabSwitch(Clock &clock, QWidget *parent)
    : QFrame(parent)
{
    setProperty("veRole", u"tabSwitch"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    const QString labels[2] = {vetexts::kTabDevice, vetexts::kTabConnect};
    const QString names[2] = {u"tabDevice"_s, u"tabConnect"_s};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(labels[i], this);
        button->setObjectName(names[i]);
        button->setProperty("veRole", u"tabButton"_s);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ve::style::tabSelected.font());
        // A click only asks: the look stays as it is until the owner answers with setCurrent,
        // which itself emits nothing.
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT currentRequested(i); });
        row->addWidget(button);
        m_buttons[i] = button;
        // The device tab starts chosen, without a fade.
        const bool chosen = i == 0;
        m_backgrounds[i] = new ColorFade(clock, kChangeTime,
            QColor::fromRgba(chosen ? kTabChosenBackground : kTabIdleBackground), this);
        m_texts[i] = new ColorFade(
            clock, kChangeTime, QColor::fromRgba(chosen ? ve::kInk : ve::kMuted), this);
        m_lifts[i] = new QGraphicsDropShadowEffect(button);
        m_lifts[i]->setBlurRadius(6);
        m_lifts[i]->setOffset(0, 1);
        // The button takes ownership of the effect; m_lifts merely points to it.
        button->setGraphicsEffect(m_lifts[i]);
        connect(m_backgrounds[i], &ColorFade::changed, this, [this, i] { showLook(i); });
        connect(m_texts[i], &ColorFade::changed, this, [this, i] { showLook(i); });
        // Comes last because showLook reads all three entries of this index; it gives the button
        // its look before any fade has run.
        showLook(i);
    }
}

// The index is not checked and must be 0 or 1. During a fade this is the colour in between, not
// the target.
QColor TabSwitch::shownBackground(int index) const
{
    return m_backgrounds[index]->current();
}

// Runs for every step of either fade. The background's opacity also scales the shadow: 40 at full
// white, about 20 halfway, 0 when clear.
void TabSwitch::showLook(int index)
{
    const QColor background = m_backgrounds[index]->current();
    m_buttons[index]->setStyleSheet(u"QPushButton { background: %1; color: %2; }"_s.arg(
        ve::css(background.rgba()), ve::css(m_texts[index]->current().rgba())));
    // The lift comes and goes with the white.
    m_lifts[index]->setColor(QColor(0, 0, 0, int(kTabLiftAlpha * background.alphaF())));
}

// Both buttons are always given a target, so the old choice fades out while the new one fades in.
// An index other than 0 or 1 leaves neither chosen.
void TabSwitch::setCurrent(int index)
{
    for (int i = 0; i < 2; ++i) {
        const bool selected = i == index;
        m_buttons[i]->setProperty("selected", selected);
        m_backgrounds[i]->fadeTo(
            QColor::fromRgba(selected ? kTabChosenBackground : kTabIdleBackground));
        m_texts[i]->fadeTo(QColor::fromRgba(selected ? ve::kInk : ve::kMuted));
    }
}

StatusPill::StatusPill(QWidget *parent)
    : QFrame(parent)
    , m_dot(new QWidget(this))
    , m_text(ve::label(QString(), ve::style::status, this))
{
    setProperty("veRole", u"pill"_s);
    m_dot->setFixedSize(7, 7);
    m_text->setObjectName(u"statusText"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 14, 6);
    row->setSpacing(8);
    row->addWidget(m_dot);
    row->addWidget(m_text);
    // The label is created empty and the dot without a colour; this call fills in both.
    setSessionOpen(false);
}

void StatusPill::setSessionOpen(bool open)
{
    m_text->setText(open ? vetexts::kSessionOpen : vetexts::kReady);
    m_dot->setStyleSheet(
        u"background:%1;border-radius:3px;"_s.arg(ve::css(open ? ve::kSuccess : ve::kSoft)));
}

QString StatusPill::text() const
{
    return m_text->text();
}

WaitingStrip::WaitingStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"waitingStrip"_s);
    setProperty("veRole", u"waitingStrip"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(4);
    column->addWidget(ve::label(vetexts::kWaitingHeading, ve::style::waitingHeading, this));
    // The last argument makes the text wrap with its style's line height, 1.35, written as 135%.
    column->addWidget(ve::label(vetexts::kWaitingText, ve::style::waitingText, this, true));
}

ScreenPreview::ScreenPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"screenPreview"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(ve::label(ve::upperLabel(vetexts::kPreview), ve::style::cardLabel, this));
    auto *panel = new QFrame(this);
    panel->setProperty("veRole", u"previewPanel"_s);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(32, 24, 32, 24);
    QLabel *text = ve::label(vetexts::kPreviewText, ve::style::previewText, panel, true);
    text->setAlignment(Qt::AlignCenter);
    inner->addWidget(text);
    // The panel takes all the height the caption leaves over.
    column->addWidget(panel, 1);
}
