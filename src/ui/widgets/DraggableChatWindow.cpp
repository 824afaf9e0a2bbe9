/*
 * Lays out a framed box with a title bar above a page widget supplied by the caller, and leaves
 * dragging to a Draggable whose handle is that bar. The constructor seeds an invalid position
 * first, then builds the layout, and last creates the Draggable, which fixes the size and moves
 * the box. A click on the close button only emits closeRequested, so what happens to the window is
 * up to whoever is connected.
 */
#include "DraggableChatWindow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/window/DraggablePositions.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/SvgPixmap.h"
#include "ui/widgets/TabbarIcons.h"

using namespace Qt::StringLiterals;

namespace {

/// The title bar's close button: the tab bar's close glyph, 12 px in a 32 px box.
class ChatCloseButton : public QToolButton
{
public:
    explicit ChatCloseButton(QWidget *parent)
        : QToolButton(parent)
    {
        setObjectName(u"chatClose"_s);
        setFixedSize(32, 32);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base paints the button's own look first; the glyph goes on top, (32 - 12) / 2 = 10
        // px from each edge.
        QToolButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTabbarGlyph(
            painter, QRectF(10, 10, 12, 12), TabbarGlyph::close, MyTheme::of(this).colors.text);
    }
};

/// The title bar: its bottom border in the theme's hint colour at 40 %.
class ChatTitleBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor line = MyTheme::of(this).colors.hint;
        line.setAlphaF(0.4);
        painter.setPen(line);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

} // namespace

DraggableChatWindow::DraggableChatWindow(DraggableKeyPosition &position, QPointF initialPosition,
    const QString &title, QWidget *chatPage, QWidget *parent)
    : QFrame(parent)
    , m_titleGroup(new QWidget)
{
    setObjectName(u"draggableChatWindow"_s);
    const Theme &theme = MyTheme::of(this);
    // The id selector keeps the border and background off the child widgets, which an unqualified
    // rule would reach too.
    setStyleSheet(u"#draggableChatWindow { border: 1px solid #CCCCCC; background: %1; }"_s.arg(
        theme.colors.scaffoldBackground.name()));
    // The initial position holds only until a position was remembered.
    if (position.isInvalid())
        position.update(initialPosition);

    auto *column = new QVBoxLayout(this);
    // The 1 px margin leaves the border visible; the page gets 350 - 2 - 38 = 310 px of height.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *bar = new ChatTitleBar(this);
    bar->setObjectName(u"chatTitleBar"_s);
    bar->setFixedHeight(kTitleBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 2, 0);
    auto *group = new QHBoxLayout(m_titleGroup);
    group->setContentsMargins(15, 8, 15, 8);
    group->setSpacing(6);
    auto *icon = new QLabel(m_titleGroup);
    icon->setPixmap(svgPixmap(u":/velthar/cm/chat_bubble.svg"_s, QSize(20, 20),
        theme.colors.primary, devicePixelRatioF()));
    group->addWidget(icon);
    group->addWidget(new QLabel(title, m_titleGroup));
    // The group was created without a parent; adding it to the bar's layout makes the bar its
    // parent and owner.
    row->addWidget(m_titleGroup);
    row->addStretch(1);
    auto *close = new ChatCloseButton(bar);
    close->setToolTip(u"Close"_s);
    connect(close, &QToolButton::clicked, this, &DraggableChatWindow::closeRequested);
    row->addWidget(close);
    column->addWidget(bar);
    chatPage->setParent(this);
    column->addWidget(chatPage, 1);

    m_draggable = new Draggable(this, position, {kWidth, kHeight}, true);
    // Labels ignore mouse presses, which then reach the bar, so the icon and title drag too; the
    // close button takes its own.
    m_draggable->addHandle(bar);
    m_draggable->place();
    setChatFocused(true);
}

void DraggableChatWindow::setChatFocused(bool focused)
{
    // A widget owns one effect at a time: setting the new one deletes the one before.
    auto *effect = new QGraphicsOpacityEffect(m_titleGroup);
    effect->setOpacity(focused ? 1.0 : 0.4);
    m_titleGroup->setGraphicsEffect(effect);
}
