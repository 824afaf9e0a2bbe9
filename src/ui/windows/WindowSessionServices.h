/// What a window does for the sessions it shows, as their models ask for it: each session gets
/// its own dialog layer over the window's area; a session's tab is closed through the window's
/// tab controller; links of the application's scheme open their session; and the window can be
/// closed or brought forward. Made by the AppWindow and handed to its context for as long as the
/// window lives. GUI thread.
#pragma once

#include <memory>

#include "models/services/SessionWindowServices.h"

class AppWindow;

class WindowSessionServices final : public SessionWindowServices
{
public:
    explicit WindowSessionServices(AppWindow &window);

    std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &sessionId) override;
    void closeConnection(const std::optional<QString> &peerId = std::nullopt) override;
    bool handleUriLink(const QString &uri) override;
    QFuture<void> closeAllSubWindows() override;
    void closeWindow() override;
    void windowOnTop() override;
    QFuture<QList<QRectF>> screenRects() override;
    QFuture<void> moveToScreenAndSetFullscreen(const QRectF &screen) override;
    void openMonitorInNewTabOrWindow(int display, const QString &peerId, int displayCount,
        const std::optional<QRectF> &screen) override;
    QFuture<QStringList> otherRemoteWindowCoords() override;
    std::optional<QRectF> windowFrame() const override;

private:
    AppWindow &m_window;
};
