/// A short message over a window, gone after three seconds: a rounded box in the theme's toast
/// colours, placed by an alignment (x and y from -1 to 1; by default centred, 0.8 of the way
/// from the middle to the bottom). Toasts do not replace one another; each keeps its own time.
/// A child of the window's overlay area; ignores the pointer.
#pragma once

#include <QLabel>
#include <QPointF>

class Clock;

class Toast : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kShownMs = 3000;
    static constexpr QPointF kDefaultAlignment {0.0, 0.8};

    /// Shows `text` over `overlay`; nothing when there is no overlay. The toast removes itself,
    /// and goes with the overlay.
    static Toast *showToast(QWidget *overlay, const QString &text,
        QPointF alignment = kDefaultAlignment, Clock *clock = nullptr);
    /// A session's toast: shown for `durationMs`, red for an error, closed by a click.
    static Toast *showSessionToast(
        QWidget *overlay, const QString &text, bool error, int durationMs, Clock *clock = nullptr);
    /// A busy indicator in the middle of `overlay` for `durationMs`.
    static QWidget *showLoading(QWidget *overlay, int durationMs, Clock *clock = nullptr);

    QPointF alignment() const { return m_alignment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Toast(QWidget *overlay, const QString &text, QPointF alignment);
    void place();

    QPointF m_alignment;
};
