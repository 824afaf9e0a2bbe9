/// An outlined dialog button whose label counts down once a second: "<label> (5s)", "(4s)" … to
/// "(0s)", where it stays. The count only informs; whether the button can be pressed is the
/// owner's choice (`setOnPressed`). Its timer runs on the dialog services' clock and dies with
/// the button.
#pragma once

#include <functional>

#include <QPushButton>

class Timer;
struct DialogServices;

class CountDownButton : public QPushButton
{
    Q_OBJECT

public:
    CountDownButton(const DialogServices &services, const QString &text, int seconds,
        std::function<void()> onPressed, QWidget *parent = nullptr);

    int remainingSeconds() const { return m_seconds; }
    /// A new action; none disables the button. The count goes on.
    void setOnPressed(std::function<void()> onPressed);

private:
    void onTick();
    void showLabel();

    QString m_label;
    int m_seconds;
    Timer *m_timer;
};
