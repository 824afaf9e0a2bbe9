/*
 * Keeps a window's shared view state and emits change signals only when a stored value really
 * differs, so repeated calls stay silent. Fullscreen and maximized both drive the resize band and
 * the border width, with fullscreen taking precedence. The core binding is used only for the
 * keyboard input source, whose last answer is cached here. Per-peer choices live in hashes keyed
 * by peer id.
 */
#include "StateGlobal.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/WindowLayout.h"

StateGlobal::StateGlobal(PlatformFFI &ffi, QObject *parent)
    : QObject(parent)
    , m_ffi(ffi)
    , m_resizeEdgeSize(kResizeEdgeSize)
    , m_windowBorderWidth(kWindowBorderWidth)
    , m_incomingOnlyHomeSize(kIncomingOnlyHomeSize)
{
}

QSize StateGlobal::incomingOnlySettingsSize() const
{
    return kIncomingOnlySettingsSize;
}

void StateGlobal::setFocused(bool focused)
{
    if (focused == m_isFocused)
        return;
    m_isFocused = focused;
    Q_EMIT isFocusedChanged(focused);
}

void StateGlobal::setUpdateUrl(const QString &url)
{
    if (url == m_updateUrl)
        return;
    m_updateUrl = url;
    Q_EMIT updateUrlChanged(url);
}

int StateGlobal::tabBarHeight() const
{
    return m_fullscreen ? 0 : kTabBarHeight;
}

// While fullscreen the call is dropped whole, so the band and border stay at 0.
void StateGlobal::setMaximized(bool maximized)
{
    if (m_fullscreen)
        return;
    if (maximized != m_maximized) {
        m_maximized = maximized;
        Q_EMIT maximizedChanged(maximized);
        refreshResizeEdgeSize();
    }
    // Outside the change check, so a repeated call still brings the border in line with the state;
    // an equal width is dropped by the setter.
    setWindowBorderWidth(maximized ? 0.0 : kWindowBorderWidth);
}

double StateGlobal::refreshResizeEdgeSize()
{
    const double size = m_fullscreen || m_maximized ? 0.0 : kResizeEdgeSize;
    if (size != m_resizeEdgeSize) {
        m_resizeEdgeSize = size;
        Q_EMIT resizeEdgeSizeChanged(size);
    }
    return size;
}

void StateGlobal::setFullscreen(bool fullscreen, bool procWnd)
{
    if (fullscreen == m_fullscreen)
        return;
    // Stored before any signal, because slots and procFullscreenNative read the new value from the
    // member.
    m_fullscreen = fullscreen;
    Q_EMIT fullscreenChanged(fullscreen);
    // The bar must be the opposite of fullscreen. Entering with it shown (true == true) hides it
    // and signals; if it is already hidden, nothing is emitted.
    if (m_showTabBar == fullscreen) {
        m_showTabBar = !fullscreen;
        Q_EMIT showTabBarChanged(m_showTabBar);
    }
    procFullscreenNative(procWnd);
}

void StateGlobal::procFullscreenNative(bool procWnd)
{
    refreshResizeEdgeSize();
    qCDebug(lcWindows).nospace() << "fullscreen: " << m_fullscreen << ", resizeEdgeSize: "
                                 << QString::number(m_resizeEdgeSize, 'f', 1);
    setWindowBorderWidth(m_fullscreen ? 0.0 : kWindowBorderWidth);
    if (procWnd)
        Q_EMIT nativeFullscreenRequested(m_windowId, m_fullscreen);
}

void StateGlobal::setWindowBorderWidth(double width)
{
    if (width == m_windowBorderWidth)
        return;
    m_windowBorderWidth = width;
    Q_EMIT windowBorderWidthChanged(width);
}

QString StateGlobal::getInputSource(bool force)
{
    // An empty cache counts as not yet asked, so an empty answer from the core is asked for again
    // next time.
    if (!force && !m_inputSource.isEmpty())
        return m_inputSource;
    m_inputSource = m_ffi.mainOps().mainGetInputSource();
    return m_inputSource;
}

QFuture<void> StateGlobal::setInputSource(const QUuid &sessionId, const QString &value)
{
    return async::inSequence(this,
        {
            [this, sessionId, value] {
                return m_ffi.mainOps().mainSetInputSource(sessionId, value);
            },
            [this] {
                // Forced past the cache, so m_inputSource takes what the core reports, not the
                // value requested.
                getInputSource(true);
                return async::done();
            },
        });
}

void StateGlobal::setRelativeMouseMode(const QString &peerId, bool on)
{
    // A peer without an entry reads as off, yet a first `false` for it is still stored and
    // signalled; contains() tells the two apart.
    if (m_relativeMouseModes.contains(peerId) && m_relativeMouseModes.value(peerId) == on)
        return;
    m_relativeMouseModes.insert(peerId, on);
    Q_EMIT relativeMouseModesChanged();
}

void StateGlobal::removeRelativeMouseMode(const QString &peerId)
{
    if (m_relativeMouseModes.remove(peerId))
        Q_EMIT relativeMouseModesChanged();
}

void StateGlobal::resetLastResolutionGroupValues(const QString &peerId)
{
    // Leaves an empty map, so every display of this peer reads as nullopt until set again.
    m_lastResolutionGroupValues.insert(peerId, {});
}

void StateGlobal::setLastResolutionGroupValue(
    const QString &peerId, int display, const std::optional<QString> &value)
{
    m_lastResolutionGroupValues[peerId].insert(display, value);
}

std::optional<QString> StateGlobal::getLastResolutionGroupValue(
    const QString &peerId, int display) const
{
    const auto peer = m_lastResolutionGroupValues.constFind(peerId);
    if (peer == m_lastResolutionGroupValues.cend())
        return std::nullopt;
    // An unknown display also gives nullopt, the same as a stored nullopt.
    return peer->value(display);
}
