/*
 * Shows a label with the seconds left and lowers the count on each tick of a one-second timer. The
 * press action is set apart from the count, so replacing it does not touch the timer.
 */
#include "CountDownButton.h"

#include <chrono>

#include "common/Clock.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A negative start counts as zero, so the label never shows a negative number.
CountDownButton::CountDownButton(const DialogServices &services, const QString &text, int seconds,
    std::function<void()> onPressed, QWidget *parent)
    : QPushButton(parent)
    , m_label(services.tr(text))
    , m_seconds(std::max(seconds, 0))
    , m_timer(new Timer(services.timers(), this))
{
    setProperty("buttonRole", u"outlined"_s);
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(true);
    setCursor(Qt::PointingHandCursor);
    setDialogButtonAction(this, std::move(onPressed));
    showLabel();
    connect(m_timer, &Timer::timeout, this, &CountDownButton::onTick);
    m_timer->start(1s);
}

void CountDownButton::setOnPressed(std::function<void()> onPressed)
{
    setDialogButtonAction(this, std::move(onPressed));
}

// The timer stops one tick after zero is reached: from 2 the ticks show 1, then 0, and the third
// stops it.
void CountDownButton::onTick()
{
    if (m_seconds > 0) {
        --m_seconds;
        showLabel();
    } else {
        m_timer->stop();
    }
}

void CountDownButton::showLabel()
{
    setText(m_label + u" ("_s + QString::number(m_seconds) + u"s)"_s);
}
