/// The scroll bars of a remote image larger than its view (scroll styles "scrollbar" and
/// "scrolledge"): a dimension that fits is centred, one that overflows gets a 12-pixel bar bound
/// to the canvas's scroll controller of that dimension. While the pointer is over the image the
/// wheel never scrolls (the peer gets it); moving through the controllers or dragging a bar's
/// thumb always works. Each position change tells the canvas its scroll fractions. A bar's thumb
/// shows only while the picture scrolls (and kFadeDelay after), while the pointer is over the bar
/// or its thumb is dragged. Owned by the image view; GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class CanvasModel;
class Clock;
class QScrollBar;
class Timer;
class QWidget;
class ScrollController;

/// How a content of size `content` sits in a view of size `view`.
struct CrossScrollLayout {
    /// The centring spacers of a dimension that fits (whole pixels), else 0.
    int left = 0;
    int top = 0;
    bool horizontal = false; ///< the width overflows: a horizontal bar
    bool vertical = false;
    double maxX = 0; ///< the furthest scroll offsets
    double maxY = 0;
};
CrossScrollLayout crossScrollLayout(QSizeF view, QSizeF content);

class ImageScrollBars : public QObject
{
    Q_OBJECT

public:
    static constexpr int kThickness = 12;
    static constexpr std::chrono::milliseconds kFadeDelay {600};

    /// `view` gets the bars as children; `cursorOverImage` says whether the wheel is blocked.
    ImageScrollBars(
        QWidget &view, CanvasModel &canvas, Clock &clock, std::function<bool()> cursorOverImage);
    ~ImageScrollBars() override;

    /// Lays the bars out for the view's size and the content's; `active` false hides them and
    /// detaches the controllers (the image is placed at the canvas offset instead).
    void layout(QSizeF content, bool active);
    /// Where the content's top-left corner stands in the view.
    QPointF contentOffset() const;
    const CrossScrollLayout &currentLayout() const { return m_layout; }
    QScrollBar *horizontalBar() const { return m_horizontalBar; }
    QScrollBar *verticalBar() const { return m_verticalBar; }
    /// The thumbs are drawn (the picture scrolls or a bar is hovered or dragged).
    bool thumbsShown() const { return m_thumbsShown; }

Q_SIGNALS:
    /// The content moved.
    void scrolled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(
        QScrollBar *bar, ScrollController &controller, bool shown, double max, double viewport);
    void onValueChanged();
    void setThumbsShown(bool shown);
    /// Hides the thumbs once nothing keeps them: no hover, no drag.
    void fadeThumbs();

    QWidget &m_view;
    QPointer<CanvasModel> m_canvas;
    std::function<bool()> m_cursorOverImage;
    QScrollBar *m_horizontalBar;
    QScrollBar *m_verticalBar;
    CrossScrollLayout m_layout;
    bool m_active = false;
    Timer *m_fade; // child
    bool m_thumbsShown = false;
    bool m_hovered = false;
};
