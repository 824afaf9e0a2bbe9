/// The action bar a session page shows over a mobile peer's picture: back, home, recent apps and
/// hide, on a translucent blue bar that the user drags anywhere over the page. Scaled with the
/// picture (twice the canvas scale, at least 0.85); starts centred near the page's bottom and
/// is kept inside the page. Owned by its page. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QPointF>
#include <QWidget>

class MobileActionBar : public QWidget
{
    Q_OBJECT

public:
    enum class Action { back, home, recentApps, hide };
    using Callback = std::function<void(Action)>;

    MobileActionBar(Callback onAction, QWidget *page);

    /// The picture's scale changed: the bar follows.
    void setCanvasScale(double canvasScale);
    double barScale() const { return m_scale; }
    /// Where each action's button stands, in the bar's coordinates.
    QRectF buttonRect(Action action) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();

    Callback m_onAction;
    double m_scale = 1;
    std::optional<QPointF> m_position; ///< top-left in the page, once placed
    std::optional<QPointF> m_grab; ///< where the bar was pressed, while dragging
    bool m_dragged = false;
};
