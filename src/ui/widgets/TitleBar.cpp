#include "TitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include "ui/theme/MyTheme.h"

namespace {

enum class Glyph { minimize, maximize, close };

/// A window-button glyph drawn in `color`, crisp at the screen's scale.
QPixmap glyphPixmap(Glyph glyph, const QColor &color, qreal scale)
{
    constexpr int kSize = 12;
    QPixmap pixmap(QSize(kSize, kSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2));
    switch (glyph) {
    case Glyph::minimize:
        painter.drawLine(QPointF(1, 6.5), QPointF(11, 6.5));
        break;
    case Glyph::maximize:
        painter.drawRect(QRectF(1.5, 1.5, 9, 9));
        break;
    case Glyph::close:
        painter.drawLine(QPointF(1.5, 1.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 1.5), QPointF(1.5, 10.5));
        break;
    }
    return pixmap;
}

/// The glyph in the theme's title-bar colour; the close glyph turns white over its red hover.
QIcon glyphIcon(Glyph glyph, const QWidget *bar)
{
    const qreal scale = bar->devicePixelRatioF();
    const QColor color = MyTheme::tabbar(bar).closeColor;
    QIcon icon;
    icon.addPixmap(glyphPixmap(glyph, color, scale), QIcon::Normal);
    icon.addPixmap(glyphPixmap(glyph, glyph == Glyph::close ? QColor(Qt::white) : color, scale),
        QIcon::Active);
    icon.addPixmap(glyphPixmap(glyph, QColor(Qt::gray), scale), QIcon::Disabled);
    return icon;
}

QToolButton *windowButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(40, 28);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(28);
    // The theme's style sheet paints the bar, apart from the page below it.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(0);
    m_title->setObjectName(QStringLiteral("title"));
    layout->addWidget(m_title, 1);

    m_minimize = windowButton(this, QStringLiteral("minimize"));
    m_maximize = windowButton(this, QStringLiteral("maximize"));
    m_close = windowButton(this, QStringLiteral("close"));
    updateGlyphs();
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);
    connect(m_minimize, &QToolButton::clicked, this, &TitleBar::minimizeRequested);
    connect(m_maximize, &QToolButton::clicked, this, &TitleBar::maximizeToggleRequested);
    connect(m_close, &QToolButton::clicked, this, &TitleBar::closeRequested);
}

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TitleBar::setMaximizable(bool maximizable)
{
    m_maximize->setVisible(maximizable);
}

void TitleBar::updateGlyphs()
{
    m_minimize->setIcon(glyphIcon(Glyph::minimize, this));
    m_maximize->setIcon(glyphIcon(Glyph::maximize, this));
    m_close->setIcon(glyphIcon(Glyph::close, this));
}

void TitleBar::changeEvent(QEvent *event)
{
    // A new theme reaches the bar as a new palette.
    if (event->type() == QEvent::PaletteChange)
        updateGlyphs();
    QWidget::changeEvent(event);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // The system moves the window, so edge snapping and the like behave as usual.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_maximize->isVisible())
        Q_EMIT maximizeToggleRequested();
    QWidget::mouseDoubleClickEvent(event);
}
