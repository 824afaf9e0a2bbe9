/*
 * Puts the chat window and a press-catching layer over the page on behalf of the chat model, which
 * calls in through ChatOverlayHost. A press on the layer goes to the block state, whose change
 * signal shows or hides the layer and, on release, tells the model. Stacking order matters: the
 * layer is raised above the page first and the window above the layer after it. The layer is made
 * once and only hidden, while the window is made on show and discarded on hide.
 */
#include "SessionChatOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "models/window/DraggablePositions.h"
#include "models/window/Translate.h"
#include "ui/chat/ChatPage.h"
#include "ui/widgets/BlockableOverlay.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/DraggableChatWindow.h"

using namespace Qt::StringLiterals;

namespace {

/// Takes every press under the chat window while the chat has the user's attention.
class ChatBlockLayer : public QWidget
{
public:
    ChatBlockLayer(BlockableOverlayState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(u"chatBlockLayer"_s);
        // A child not hidden explicitly would appear together with the page and block it from the
        // start.
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // An ignored press would travel on to the parent, which is the page this layer shields.
        event->accept();
        m_state.tapBlockLayer();
    }

private:
    BlockableOverlayState &m_state;
};

} // namespace

SessionChatOverlay::SessionChatOverlay(ModelContext &context, ChatModel &chat, QWidget &page)
    : QObject(&page)
    , m_context(context)
    , m_chat(&chat)
    , m_page(page)
    , m_state(new BlockableOverlayState(this))
    , m_positions(new DraggablePositions(context, this))
    , m_blockLayer(new ChatBlockLayer(*m_state, &page))
{
    m_positions->load();
    connect(m_state, &BlockableOverlayState::middleBlockedChanged, this, [this](bool blocked) {
        // The layer is shown only while there is a window to go with it; otherwise the page would
        // be blocked with nothing above it.
        m_blockLayer->setVisible(blocked && m_window);
        if (blocked) {
            m_blockLayer->raise();
            if (m_window)
                m_window->raise();
        }
        if (!blocked && m_chat)
            m_chat->onMiddleUnblocked();
    });
    page.installEventFilter(this);
    // Comes last because from here on the model may call the host methods, which use everything
    // set up above.
    chat.setOverlayHost(this);
}

SessionChatOverlay::~SessionChatOverlay()
{
    // The model may outlive the overlay and must not keep a pointer to it; if the model went
    // first, m_chat is already null.
    if (m_chat)
        m_chat->setOverlayHost(nullptr);
}

void SessionChatOverlay::setMiddleBlocked(bool blocked)
{
    // The layer is not touched here: it follows through middleBlockedChanged.
    m_state->setMiddleBlocked(blocked);
}

bool SessionChatOverlay::showChatWindow(std::optional<QPointF> globalAt, QPointF offset)
{
    if (!m_chat)
        return false;
    // A global point is rounded and mapped into the page, while `offset` is taken as page
    // coordinates already. With the page's corner at (100, 50) on screen, (340.6, 250.2) becomes
    // (241, 200).
    const QPointF at = globalAt ? QPointF(m_page.mapFromGlobal(globalAt->toPoint())) : offset;
    auto *page = new ChatPage(m_context, *m_chat, std::nullopt, nullptr);
    m_window = new DraggableChatWindow(
        m_positions->chat(), at, translate(m_context, u"Chat"_s), page, &m_page);
    // The window does not close itself: the request goes to the model, and the window stays until
    // hideChatWindow() is called.
    connect(m_window, &DraggableChatWindow::closeRequested, this, [this] {
        if (m_chat)
            m_chat->hideChatWindowOverlay();
    });
    connect(&m_window->draggable(), &Draggable::moved, this, [this](QPointF position) {
        if (m_chat)
            m_chat->setChatWindowPosition(position);
    });
    // The window is the context, so the connection ends with it. After a hide it lives on briefly
    // with m_window already null, hence the check.
    connect(m_chat, &ChatModel::changed, m_window, [this] {
        if (m_window && m_chat)
            m_window->setChatFocused(m_chat->chatWindowFocused());
    });
    m_window->installEventFilter(this);
    // The event filter sizes the layer only when the page is resized, which may not have happened
    // since the constructor.
    m_blockLayer->setGeometry(m_page.rect());
    // The state may have become blocked before there was a window, when the signal's handler left
    // the layer hidden; this catches up.
    m_blockLayer->setVisible(m_state->middleBlocked());
    m_blockLayer->raise();
    m_window->show();
    m_window->raise();
    return true;
}

void SessionChatOverlay::hideChatWindow()
{
    m_blockLayer->hide();
    // The call can come out of the window's own closeRequested signal, so the window must survive
    // until control is back in the event loop. m_window is cleared at once, so chatWindow() gives
    // null from here on.
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
}

bool SessionChatOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_page && event->type() == QEvent::Resize)
        m_blockLayer->setGeometry(m_page.rect());
    // A press inside the chat window gives it the user's attention again.
    if (watched == m_window && event->type() == QEvent::MouseButtonPress && m_chat
        && !m_chat->chatWindowFocused())
        m_chat->focusChatWindow();
    // Events are only watched; the base class returns false, so they still reach the page and the
    // window.
    return QObject::eventFilter(watched, event);
}
