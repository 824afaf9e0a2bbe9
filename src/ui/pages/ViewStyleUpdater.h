/// Tells a session's canvas when the space for its picture changes: any number of size and
/// pixel-ratio changes within one turn of the event loop make one update, with the last values.
/// Owned by the session's image view; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSizeF>

class CanvasModel;
class Clock;

class ViewStyleUpdater : public QObject
{
    Q_OBJECT

public:
    /// `hasPicture` says whether a picture was shown: before the first one the first frame
    /// places the canvas itself.
    ViewStyleUpdater(
        Clock &clock, CanvasModel &canvas, std::function<bool()> hasPicture, QObject *parent);

    /// The view was laid out at `size` (logical pixels) and `devicePixelRatio`.
    void layout(const QSizeF &size, double devicePixelRatio);
    /// Told the view's size with each coalesced update (the input model's image area).
    void setSizeListener(std::function<void(QSizeF)> listener)
    {
        m_sizeListener = std::move(listener);
    }

private:
    void applyMetrics();
    void update();

    Clock &m_clock;
    QPointer<CanvasModel> m_canvas;
    std::function<bool()> m_hasPicture;
    std::function<void(QSizeF)> m_sizeListener;
    std::optional<QSizeF> m_size;
    std::optional<double> m_ratio;
    bool m_pending = false;
};
