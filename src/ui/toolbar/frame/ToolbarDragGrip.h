/// The drag grip of the toolbar's handle: a press followed by a move past the platform's drag
/// distance starts a drag, every move reports the pointer's position in the toolbar's area (the
/// page), and the release ends it wherever the pointer is. A drag the grip loses (it is hidden,
/// or the pointer grab goes) ends as a release would. GUI thread.
#pragma once

#include <optional>

#include <QPointF>
#include <QPointer>
#include <QWidget>

class ToolbarDragGrip : public QWidget
{
    Q_OBJECT

public:
    /// Positions are reported in `area`'s coordinates.
    ToolbarDragGrip(QWidget *area, QWidget *parent);

    /// Two bars across a vertical handle, a block of dots across a horizontal one.
    void setVertical(bool vertical);
    /// Only horizontal drags (multi-edge docking off): the cursor says so.
    void setHorizontalOnly(bool horizontalOnly);
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The drag began; `pressedAt` is where the grip was pressed, when the press was seen.
    void dragStarted(std::optional<QPointF> pressedAt);
    void dragMoved(QPointF position);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointF inArea(QPointF globalPosition) const;
    void endDrag();

    QPointer<QWidget> m_area;
    std::optional<QPointF> m_pressedAt;
    QPointF m_pressedGlobal;
    bool m_dragging = false;
    bool m_vertical = false;
};
