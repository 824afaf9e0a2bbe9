/// The state one window's views share: fullscreen, maximized, minimized and focus, the tab bar,
/// the resize band, the cached keyboard input source, the software-update address and some
/// per-peer choices. One per window, owned by its ModelContext.
#pragma once

#include <optional>

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUuid>

class PlatformFFI;

class StateGlobal : public QObject
{
    Q_OBJECT

public:
    explicit StateGlobal(PlatformFFI &ffi, QObject *parent = nullptr);

    /// This window's id; -1 in the main, connection-manager and installer windows.
    int windowId() const { return m_windowId; }
    void setWindowId(int id) { m_windowId = id; }

    bool fullscreen() const { return m_fullscreen; }
    bool maximized() const { return m_maximized; }
    bool minimized() const { return m_minimized; }
    void setMinimized(bool minimized) { m_minimized = minimized; }
    bool showTabBar() const { return m_showTabBar; }
    double resizeEdgeSize() const { return m_resizeEdgeSize; }
    double windowBorderWidth() const { return m_windowBorderWidth; }
    bool isFocused() const { return m_isFocused; }
    void setFocused(bool focused);
    /// Never set in this build.
    bool compactLayout() const { return false; }
    const QString &updateUrl() const { return m_updateUrl; }
    void setUpdateUrl(const QString &url);

    /// 0 while fullscreen, else the tab bar's height.
    int tabBarHeight() const;

    /// Ignored while fullscreen.
    void setMaximized(bool maximized);
    /// The resize band: 0 while fullscreen or maximized, else 5.
    double refreshResizeEdgeSize();
    /// `procWnd` false when the caller already changed the native window.
    void setFullscreen(bool fullscreen, bool procWnd = true);
    void procFullscreenNative(bool procWnd);

    /// The core's current keyboard input source, cached; asked again when forced or empty.
    QString getInputSource(bool force = false);
    QFuture<void> setInputSource(const QUuid &sessionId, const QString &value);

    bool relativeMouseMode(const QString &peerId) const
    {
        return m_relativeMouseModes.value(peerId);
    }
    void setRelativeMouseMode(const QString &peerId, bool on);
    void removeRelativeMouseMode(const QString &peerId);

    /// The home page of the incoming-only build stores its rendered size here.
    void setIncomingOnlyHomeSize(const QSize &size) { m_incomingOnlyHomeSize = size; }
    /// The window size around that home page: 11 wider and 38 taller.
    QSize incomingOnlyHomeSize() const { return m_incomingOnlyHomeSize + QSize(11, 38); }
    QSize incomingOnlySettingsSize() const;

    void resetLastResolutionGroupValues(const QString &peerId);
    void setLastResolutionGroupValue(
        const QString &peerId, int display, const std::optional<QString> &value);
    std::optional<QString> getLastResolutionGroupValue(const QString &peerId, int display) const;

Q_SIGNALS:
    void fullscreenChanged(bool fullscreen);
    void maximizedChanged(bool maximized);
    void showTabBarChanged(bool show);
    void resizeEdgeSizeChanged(double size);
    void windowBorderWidthChanged(double width);
    void isFocusedChanged(bool focused);
    void updateUrlChanged(const QString &url);
    void relativeMouseModesChanged();
    /// Asks the window layer to switch the native window `windowId` to or from fullscreen.
    void nativeFullscreenRequested(int windowId, bool fullscreen);

private:
    void setWindowBorderWidth(double width);

    PlatformFFI &m_ffi;
    int m_windowId = -1;
    bool m_fullscreen = false;
    bool m_minimized = false;
    bool m_maximized = false;
    bool m_showTabBar = true;
    double m_resizeEdgeSize = 5.0;
    double m_windowBorderWidth = 0.0;
    bool m_isFocused = false;
    QString m_updateUrl;
    QSize m_incomingOnlyHomeSize;
    QString m_inputSource;
    QHash<QString, bool> m_relativeMouseModes;
    QHash<QString, QMap<int, std::optional<QString>>> m_lastResolutionGroupValues;
};
