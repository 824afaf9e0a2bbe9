/// A small square title-bar button: an icon that reacts to the pointer with a hover background
/// (red for a close button), and a tooltip once the pointer rests a second. Without a tap action
/// it is a disabled button: a grey icon that ignores hovering. Used by the title bar and by pages
/// that put their own buttons there.
#pragma once

#include <functional>

#include <QPoint>
#include <QString>
#include <QWidget>

#include "ui/widgets/TabbarIcons.h"

class Clock;
class Timer;

class ActionIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 12;
    static constexpr int kBoxSize = 27;
    /// The hover background of a close button.
    static constexpr QRgb kCloseHoverColor = 0xFFC42B1C;

    /// `clock` runs the tooltip's wait.
    ActionIcon(IconPainter icon, Clock &clock, QWidget *parent = nullptr);

    /// The tooltip, already translated (empty: none).
    void setMessage(const QString &message);
    QString message() const { return m_message; }
    void setIcon(IconPainter icon);
    /// Runs on a click; none makes the button disabled.
    void setOnTap(std::function<void()> onTap);
    bool hasTap() const { return bool(m_onTap); }
    /// Runs when the button is pressed, with the global pointer position.
    void setOnTapDown(std::function<void(QPoint global)> onTapDown);
    void setIsClose(bool isClose);
    void setSizes(int iconSize, int boxSize);
    bool hovered() const { return m_hovered; }

    /// The icon colour in effect (grey when disabled).
    QColor iconColor() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);
    void showMessage();

    IconPainter m_icon;
    QString m_message;
    std::function<void()> m_onTap;
    std::function<void(QPoint)> m_onTapDown;
    Timer *m_tooltipWait;
    bool m_isClose = false;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_iconSize = kIconSize;
    int m_boxSize = kBoxSize;
};
