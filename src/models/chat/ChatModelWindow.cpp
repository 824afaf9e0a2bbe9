// Where the chat model's conversation shows: the floating chat window of a session page, the
// connection manager's side page, and the voice-call state.

#include "ChatModel.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/cm/ServerModel.h"
#include "models/window/DesktopTabController.h"

// On the connection manager's side this only ever opens: with the side page already up it returns
// at once, and `key` is not switched to. In a session window `key` plays no part; the toggle below
// can only show, because the window is known to be hidden.
QFuture<void> ChatModel::showChatPage(const MessageKey &key)
{
    if (m_isCmSide) {
        if (!m_isShowCMSidePage)
            return toggleCMChatPage(key);
    } else if (!m_chatWindowShown) {
        toggleChatOverlay();
    }
    return async::done();
}

void ChatModel::setOverlayHost(ChatOverlayHost *host)
{
    // The old host has to hide its window before the pointer changes, as nothing here could reach
    // it afterwards. The stored offset is kept, so a window shown later in the new host gets it
    // too.
    if (m_overlayHost && m_chatWindowShown)
        m_overlayHost->hideChatWindow();
    m_overlayHost = host;
    m_chatWindowShown = false;
}

void ChatModel::onMiddleUnblocked()
{
    if (!m_chatWindowFocused)
        return;
    // Only the flag changes here; the host is not called back.
    m_chatWindowFocused = false;
    Q_EMIT changed();
}

void ChatModel::focusChatWindow()
{
    if (m_chatWindowFocused)
        return;
    // showChatWindowOverlay() sets this flag and the block itself, so this method has work to do
    // only after onMiddleUnblocked() has cleared the flag.
    m_chatWindowFocused = true;
    if (m_overlayHost)
        m_overlayHost->setMiddleBlocked(true);
    Q_EMIT changed();
}

void ChatModel::toggleChatOverlay(std::optional<QPoint> chatInitPos, bool)
{
    // A soft keyboard is not part of this platform.
    if (m_chatWindowShown) {
        hideChatWindowOverlay();
        return;
    }
    showChatWindowOverlay(chatInitPos ? std::optional<QPointF>(*chatInitPos) : std::nullopt);
}

void ChatModel::showChatWindowOverlay(std::optional<QPointF> chatInitPos)
{
    if (m_chatWindowShown)
        return;
    m_chatWindowFocused = true;
    if (!m_overlayHost) {
        qCDebug(lcSession) << "[Chat] no page overlay to show the chat window in";
        return;
    }
    m_overlayHost->setMiddleBlocked(true);
    if (!m_overlayHost->showChatWindow(chatInitPos, m_windowOffset)) {
        qCDebug(lcSession) << "[Chat] the page could not show the chat window";
        return;
    }
    // Set only once the host reports success: after a refusal the window still counts as hidden,
    // so the next toggle tries again instead of hiding.
    m_chatWindowShown = true;
    Q_EMIT changed();
    Q_EMIT inputFocusRequested();
}

void ChatModel::hideChatWindowOverlay()
{
    if (!m_chatWindowShown)
        return;
    // The flag falls before the host is called, so a host that calls back into close() meanwhile
    // stops at the guard above.
    m_chatWindowShown = false;
    if (m_overlayHost) {
        m_overlayHost->setMiddleBlocked(false);
        m_overlayHost->hideChatWindow();
    }
    Q_EMIT changed();
}

void ChatModel::setChatWindowPosition(QPointF offset)
{
    // The host is not told now; it receives the offset at the next showChatWindow() call.
    m_windowOffset = offset;
    Q_EMIT changed();
}

void ChatModel::setVoiceCallStatus(VoiceCallStatus status)
{
    if (status == m_voiceCallStatus)
        return;
    // Stored before either signal, so a slot that reads the model finds the new status.
    m_voiceCallStatus = status;
    Q_EMIT voiceCallStatusChanged(status);
    Q_EMIT changed();
}

void ChatModel::onVoiceCallWaiting()
{
    setVoiceCallStatus(VoiceCallStatus::waitingForResponse);
}

void ChatModel::onVoiceCallStarted()
{
    setVoiceCallStatus(VoiceCallStatus::connected);
}

void ChatModel::onVoiceCallClosed()
{
    setVoiceCallStatus(VoiceCallStatus::notStarted);
}

void ChatModel::onVoiceCallIncoming()
{
    // Only the connection manager answers calls; a session window never gets one.
    if (m_isCmSide)
        setVoiceCallStatus(VoiceCallStatus::incoming);
}

QFuture<void> ChatModel::toggleCMChatPage(const MessageKey &key)
{
    // Key equality ignores connection ids, hence the second test: the same peer on connections 3
    // and 8 gives equal keys, yet the current key must move to the new connection.
    if (!(m_activeKey == key) || m_activeKey.connId != key.connId)
        changeCurrentKey(key);
    return toggleCMSidePage();
}

QFuture<void> ChatModel::toggleCMFilePage()
{
    return toggleCMSidePage();
}

QFuture<void> ChatModel::toggleCMSidePage()
{
    // The signals and hooks below run other code in the middle of the toggle; a nested call from
    // there ends here instead of flipping a half-changed state.
    if (m_cmSidePageToggling)
        return async::done();
    m_cmSidePageToggling = true;
    if (m_isShowCMSidePage) {
        // The page goes before the window shrinks, so it never draws squeezed.
        m_isShowCMSidePage = false;
        Q_EMIT changed();
        if (m_hooks.setCmWindowBounds)
            m_hooks.setCmWindowBounds(kCmNarrowSize);
    } else {
        if (m_server) {
            const TabInfo *selected = m_server->tabController().selectedTab();
            // toInt() gives 0 for text that is no number, so only this flag tells connection 0
            // from a tab without an id.
            bool isNumber = false;
            const int id = selected ? selected->key.toInt(&isNumber) : 0;
            if (isNumber)
                m_server->setUnreadCount(id, 0);
        }
        Q_EMIT inputFocusRequested();
        if (m_hooks.setCmWindowBounds)
            m_hooks.setCmWindowBounds(kCmWideSize);
        m_isShowCMSidePage = true;
        Q_EMIT changed();
    }
    m_cmSidePageToggling = false;
    return async::done();
}

void ChatModel::close()
{
    // This returns silently when the window is already hidden, so the signal below is then the
    // only one; from a shown window listeners get two.
    hideChatWindowOverlay();
    Q_EMIT changed();
}
