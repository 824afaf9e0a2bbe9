#include "WindowBorderLine.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

#include "app/WindowContext.h"
#include "models/window/CoreQueries.h"
#include "models/window/StateGlobal.h"

namespace {

constexpr QRgb kLightColor = 0xDD000000;
constexpr QRgb kDarkColor = 0xFF9E9E9E;
constexpr qreal kLightThickness = 0.6;
constexpr qreal kDarkThickness = 0.2;

} // namespace

WindowBorderLine::WindowBorderLine(StateGlobal &state, bool dark, QWidget *host)
    : QWidget(host)
    , m_state(state)
    , m_dark(dark)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    connect(&state, &StateGlobal::maximizedChanged, this, &WindowBorderLine::refresh);
    connect(&state, &StateGlobal::fullscreenChanged, this, &WindowBorderLine::refresh);
    refresh();
}

void WindowBorderLine::setDark(bool dark)
{
    m_dark = dark;
    refresh();
}

qreal WindowBorderLine::thickness() const
{
    return m_dark ? kDarkThickness : kLightThickness;
}

QColor WindowBorderLine::color() const
{
    return QColor::fromRgba(m_dark ? kDarkColor : kLightColor);
}

void WindowBorderLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRectF(0, 0, width(), thickness()), color());
}

bool WindowBorderLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        refresh();
    return QWidget::eventFilter(watched, event);
}

void WindowBorderLine::refresh()
{
    auto *host = parentWidget();
    setGeometry(0, 0, host->width(), qCeil(thickness()));
    setVisible(!m_state.maximized() && !m_state.fullscreen());
    raise();
    update();
}

WindowBorderLine *workaroundWindowBorder(WindowContext &context, QWidget *view, bool dark)
{
    if (!isWin10(context.platformFFI()))
        return nullptr;
    return new WindowBorderLine(context.stateGlobal(), dark, view);
}
