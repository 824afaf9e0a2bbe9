/*
 * Answers the pointer lock's questions about the window from Qt's own windows. Qt works in logical
 * units and the interface in physical pixels, so sizes and positions are multiplied by the pixel
 * ratio on the way out and divided by it on the way back to the cursor.
 */
#include "PointerLockWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include "common/Async.h"

namespace {

class ApplicationWindow : public PointerLockWindow
{
public:
    QFuture<std::optional<QRect>> frame() override
    {
        const QWindow *window = current();
        if (!window)
            return async::ready(std::optional<QRect>());
        const QRect logical = window->frameGeometry();
        const double ratio = window->devicePixelRatio();
        // At ratio 1.5 a frame at (100, 50) of 800 by 600 becomes (150, 75) of 1200 by 900.
        return async::ready(std::optional<QRect>(
            QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)))));
    }

    std::optional<View> view() override
    {
        const QWindow *window = current();
        if (!window)
            return std::nullopt;
        const double ratio = window->devicePixelRatio();
        return View {
            QSize(qRound(window->width() * ratio), qRound(window->height() * ratio)), ratio};
    }

    void cursorMoved(QPoint screen) override
    {
        const QWindow *window = current();
        const double ratio = window ? window->devicePixelRatio() : 1.0;
        QCursor::setPos(QPoint(qRound(screen.x() / ratio), qRound(screen.y() / ratio)));
    }

private:
    static QWindow *current()
    {
        // Without a GUI application there is no window to ask; the callers then answer nothing, or
        // move the cursor at ratio 1.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return nullptr;
        if (QWindow *focused = QGuiApplication::focusWindow())
            return focused;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isVisible())
                return window;
        }
        return nullptr;
    }
};

} // namespace

std::unique_ptr<PointerLockWindow> PointerLockWindow::create()
{
    return std::make_unique<ApplicationWindow>();
}
