#include "TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

QToolButton *windowButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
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
    setFixedHeight(28);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(0);
    m_title->setObjectName(QStringLiteral("title"));
    layout->addWidget(m_title, 1);

    auto *minimize = windowButton(this, QStyle::SP_TitleBarMinButton, QStringLiteral("minimize"));
    m_maximize = windowButton(this, QStyle::SP_TitleBarMaxButton, QStringLiteral("maximize"));
    auto *close = windowButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("close"));
    layout->addWidget(minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(close);
    connect(minimize, &QToolButton::clicked, this, &TitleBar::minimizeRequested);
    connect(m_maximize, &QToolButton::clicked, this, &TitleBar::maximizeToggleRequested);
    connect(close, &QToolButton::clicked, this, &TitleBar::closeRequested);
}

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TitleBar::setMaximizable(bool maximizable)
{
    m_maximize->setVisible(maximizable);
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
