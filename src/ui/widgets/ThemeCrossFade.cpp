#include "ThemeCrossFade.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

#include "common/Clock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kCrossFadeTick = 16ms;

} // namespace

ThemeCrossFade *ThemeCrossFade::start(QWidget &window, Clock &clock)
{
    if (!window.isVisible() || window.size().isEmpty())
        return nullptr;
    for (auto *running : window.findChildren<ThemeCrossFade *>(Qt::FindDirectChildrenOnly))
        delete running;
    return new ThemeCrossFade(window, clock, window.grab());
}

ThemeCrossFade::ThemeCrossFade(QWidget &window, Clock &clock, QPixmap oldLook)
    : QWidget(&window)
    , m_clock(clock)
    , m_oldLook(std::move(oldLook))
    , m_start(clock.now())
    , m_tick(new Timer(clock, this))
{
    setObjectName(u"themeCrossFade"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window.rect());
    window.installEventFilter(this);
    m_tick->setInterval(kCrossFadeTick);
    connect(m_tick, &Timer::timeout, this, [this] {
        if (opacity() <= 0)
            deleteLater();
        else
            update();
    });
    m_tick->start();
    raise();
    show();
}

double ThemeCrossFade::opacity() const
{
    const auto elapsed = m_clock.now() - m_start;
    return std::clamp(1.0 - double(elapsed.count()) / double(kDuration.count()), 0.0, 1.0);
}

void ThemeCrossFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(opacity());
    painter.drawPixmap(rect(), m_oldLook);
}

bool ThemeCrossFade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        deleteLater();
    else if (watched == parent() && event->type() == QEvent::ChildAdded)
        raise(); // stays over what the new theme adds
    return QWidget::eventFilter(watched, event);
}
