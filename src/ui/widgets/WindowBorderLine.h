/// On Windows 10 a window without the system's title bar has no visible top edge: this draws a
/// thin line over the top of the window, hidden while it is maximized or full screen. Lives as
/// an overlay child of the window's root widget.
#pragma once

#include <QWidget>

class StateGlobal;
class WindowContext;

class WindowBorderLine : public QWidget
{
    Q_OBJECT

public:
    WindowBorderLine(StateGlobal &state, bool dark, QWidget *host);

    /// The line's colour and thickness follow the look.
    void setDark(bool dark);
    qreal thickness() const;
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    StateGlobal &m_state;
    bool m_dark;
};

/// Puts the border line over `view` when this machine is Windows 10; answers the line, or null
/// when the window needs none.
WindowBorderLine *workaroundWindowBorder(WindowContext &context, QWidget *view, bool dark);
