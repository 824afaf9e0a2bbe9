/// The line between two columns that the user drags to resize them: 1 px wide, vertical, with a
/// left-right resize cursor. A drag that starts on it reports every horizontal move, also once
/// the pointer has left it.
#pragma once

#include <functional>

#include <QMargins>
#include <QWidget>

class DraggableDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb kLineColor = 0xC8B1AFAF;

    /// `onMoved` gets the horizontal pointer delta of each move of a drag.
    explicit DraggableDivider(
        std::function<void(double dx)> onMoved, QMargins padding = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(double)> m_onMoved;
    QMargins m_padding;
    bool m_dragging = false;
    double m_lastX = 0;
};
