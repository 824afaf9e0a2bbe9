/// The band along a window's edges where dragging resizes the window: our windows draw their
/// own title bar and have no system frame, so the page gives the system a resize handle here.
/// The band is as wide as the window state's resize-edge size (none while maximized or full
/// screen). Wraps one content view.
#pragma once

#include <QPointer>
#include <QWidget>

class StateGlobal;

class DragToResizeArea : public QWidget
{
    Q_OBJECT

public:
    /// Every edge: this platform's frameless windows have no system border to resize by, so the
    /// sides and the bottom resize here as well as the top.
    static constexpr Qt::Edges kAllEdges
        = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;

    DragToResizeArea(QWidget *content, StateGlobal &state, Qt::Edges edges = kAllEdges,
        QWidget *parent = nullptr);
    ~DragToResizeArea() override;

    /// The edges at a point of the window (its own coordinates): none outside the band.
    Qt::Edges edgesAt(const QPoint &windowPoint) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<StateGlobal> m_state;
    Qt::Edges m_edges;
    bool m_cursorSet = false;
};
