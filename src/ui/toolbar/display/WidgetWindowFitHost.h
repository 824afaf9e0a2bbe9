/// The window-fit host of a top-level widget: its frame and content from Qt, the screens from
/// QScreen (frame and available geometry), all in Qt's logical pixels. GUI thread; the widget
/// must outlive it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "models/display/WindowFitHost.h"

class WidgetWindowFitHost : public WindowFitHost
{
public:
    explicit WidgetWindowFitHost(QWidget *window);

    std::optional<QRectF> windowFrame() const override;
    QSizeF windowSize() const override;
    QList<windowfit::Screen> screens() const override;
    bool setWindowFrame(const QRect &frame) override;
    std::optional<bool> isMaximized() const override;

private:
    QPointer<QWidget> m_window;
};
