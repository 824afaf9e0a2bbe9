/// An icon button of the desktop pages whose background takes a hover colour while the pointer
/// is over it; corners of radius 8, and a tooltip.
#pragma once

#include <chrono>
#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

class Clock;
class ColorFade;

class HoverMenuButton : public QAbstractButton
{
    Q_OBJECT

public:
    HoverMenuButton(const QIcon &icon, const QString &tooltip, QColor color, QColor hoverColor,
        std::function<void()> onPressed, QMargins padding = {}, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    /// New background colours, for a button whose state changes them (a pin pinned or not).
    void setColors(QColor color, QColor hoverColor);
    QMargins padding() const { return m_padding; }
    QSize sizeHint() const override;

    /// From now on the background fades between its colours over `duration` on `clock` instead
    /// of switching at once.
    void fadeHover(Clock &clock, std::chrono::milliseconds duration);
    /// The background colour painted now.
    QColor shownBackground() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_color;
    QColor m_hoverColor;
    QMargins m_padding;
    bool m_hovered = false;
    ColorFade *m_fade = nullptr;
};
