/*
 * Builds the chat view once in the constructor and from then on keeps it in step with the chat
 * model through signals. Text runs both ways: an edit is written to the model and a model change
 * is written back to the input, each side comparing first so that they do not set each other off.
 * Enter and the send button both hand over to the model, which holds the text. What depends on the
 * conversation's state, the input bar and the notice, is set again in rebuild() at each change of
 * the chat or server model.
 */
#include "ChatPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/chat/ChatModel.h"
#include "models/cm/ServerModel.h"
#include "models/window/Translate.h"
#include "ui/chat/ChatMessageList.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kChatInputHeight = 40;

/// The send button: a paper plane in the send colour.
class ChatSendButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = QColor::fromRgba(ChatPage::kSendColor);
        // The icon is drawn by hand, so the disabled look has to be made here too.
        if (!isEnabled())
            colour.setAlphaF(0.4);
        const QRectF box = QRectF(rect()).adjusted(6, 8, -6, -8);
        QPolygonF plane;
        // Four corners in drawing order: top left, the tip at the right, bottom left, and a notch
        // a quarter of the way in. At 40 by 40 the box runs from (6, 8) to (34, 32), which puts
        // the tip at (34, 20) and the notch at (13, 20).
        plane << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft()
              << QPointF(box.left() + box.width() * 0.25, box.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(plane);
    }
};

} // namespace

/// The input: Enter goes to the chat model (it sends), Shift+Enter makes a new line.
class ChatInput : public QPlainTextEdit
{
public:
    ChatInput(ChatModel &chat, QWidget *parent)
        : QPlainTextEdit(parent)
        , m_chat(&chat)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The model is told whether Shift is held and its answer decides: true swallows the key,
        // false lets it fall through to the editor, which inserts the line break. Return and the
        // keypad's Enter count alike.
        if (enter && m_chat && m_chat->handleEnter(event->modifiers() & Qt::ShiftModifier)) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // The model learns of the focus before the editor handles the event; focusOutEvent() keeps
        // the same order.
        if (m_chat)
            m_chat->setInputFocused(true);
        QPlainTextEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        if (m_chat)
            m_chat->setInputFocused(false);
        QPlainTextEdit::focusOutEvent(event);
    }

private:
    QPointer<ChatModel> m_chat;
};

// Without a `type` the page is never read-only, whatever the server model says. The members are
// initialised in the order of their declaration, so the input bar exists before the input and the
// send button, which take it as their parent.
ChatPage::ChatPage(ModelContext &context, ChatModel &chat, std::optional<ChatPageType> type,
    ServerModel *server, QWidget *parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_type(type)
    , m_server(server)
    , m_list(new QListView(this))
    , m_inputBar(new QWidget(this))
    , m_input(new ChatInput(chat, m_inputBar))
    , m_send(new ChatSendButton(m_inputBar))
    , m_notice(new QLabel(this))
{
    setObjectName(u"chatPage"_s);
    const Theme &theme = MyTheme::of(this);
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.colors.scaffoldBackground);
    setPalette(page);

    m_list->setObjectName(u"chatMessages"_s);
    // A view does not take ownership of its model or delegate; the list as their parent is what
    // frees them.
    m_list->setModel(new ChatMessageList(chat, m_list));
    m_list->setItemDelegate(new ChatBubbleDelegate(m_list));
    // The bubbles' width limit follows the list's width, so the rows are laid out again when the
    // list is resized.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list paints no background of its own, which lets the page's colour show between the
    // bubbles.
    m_list->viewport()->setAutoFillBackground(false);
    // A click has to give the list focus or the copy shortcut below would not reach it; Tab passes
    // it by.
    m_list->setFocusPolicy(Qt::ClickFocus);
    // A message's text is copied through the list's context menu.
    auto *copy = new QAction(translate(context, u"Copy"_s), m_list);
    copy->setShortcut(QKeySequence::Copy);
    // Limited to the list itself, so that copying in the input keeps copying the input's own
    // selection.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        const QModelIndex index = m_list->currentIndex();
        if (index.isValid())
            QApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
    });
    m_list->addAction(copy);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Connected after setModel(), so the view has already taken in the new rows when it is
    // scrolled to the end.
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, m_list,
        [list = m_list] { list->scrollToBottom(); });
    connect(m_list->model(), &QAbstractItemModel::modelReset, m_list,
        [list = m_list] { list->scrollToBottom(); });

    m_input->setObjectName(u"chatInput"_s);
    m_input->setPlaceholderText(translate(context, u"Write a message"_s));
    m_input->setLayoutDirection(Qt::LeftToRight);
    m_input->setFixedHeight(kChatInputHeight);
    m_input->setStyleSheet(u"QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                           " border-radius: 10px; padding: 4px 6px; font-size: 14px; }"_s.arg(
                               theme.colors.background.name(), theme.colors.labelLarge.name(),
                               theme.colors.textFieldBorder.name()));
    // Filled in before textChanged is connected, so the model's own text is not reported back to
    // it as an edit.
    m_input->setPlainText(chat.inputText());
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        if (m_chat && m_chat->inputText() != m_input->toPlainText())
            m_chat->setInputText(m_input->toPlainText());
    });
    // When the user types "a", the handler above stores it, and the model's signal then finds the
    // input already equal and stops here. Setting the same text again would move the cursor to the
    // start and drop the undo history.
    connect(&chat, &ChatModel::inputTextChanged, m_input, [this](const QString &text) {
        if (m_input->toPlainText() != text)
            m_input->setPlainText(text);
    });
    connect(&chat, &ChatModel::inputFocusRequested, m_input, [this] {
        // A request that comes while the input is hidden is dropped, not kept for later.
        if (m_input->isVisible())
            m_input->setFocus(Qt::OtherFocusReason);
    });

    m_send->setObjectName(u"chatSend"_s);
    m_send->setFixedSize(kChatInputHeight, kChatInputHeight);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setToolTip(translate(context, u"Send"_s));
    connect(m_send, &QToolButton::clicked, this, [this] {
        if (m_chat)
            m_chat->submitInput();
    });

    m_notice->setObjectName(u"chatNotice"_s);
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(10, 0, 10, 0);
    m_notice->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(theme.colors.error.name()));

    auto *bar = new QHBoxLayout(m_inputBar);
    bar->setContentsMargins(6, 0, 6, 0);
    bar->setSpacing(0);
    bar->addWidget(m_input, 1);
    bar->addWidget(m_send);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(4);
    // The list alone stretches, so it also takes the room left by a hidden notice or input bar.
    column->addWidget(m_list, 1);
    column->addWidget(m_notice);
    column->addWidget(m_inputBar);

    connect(&chat, &ChatModel::changed, this, &ChatPage::rebuild);
    if (server)
        connect(server, &ServerModel::changed, this, &ChatPage::rebuild);
    // The signals report later changes only; this call sets the first state.
    rebuild();
}

// The rule depends on the kind of page. In the connection manager a conversation is closed only
// when its client is found and marked disconnected; an unknown client leaves it open. On other
// typed pages it is open only if the key is not an outgoing one, the client is found and the chat
// has a current user. With no server model there is no client, so such a page is read-only.
bool ChatPage::readOnly() const
{
    if (!m_type || !m_chat)
        return false;
    const MessageKey &key = m_chat->activeKey();
    const Client *client = m_server ? m_server->client(key.connId) : nullptr;
    if (*m_type == ChatPageType::desktopCM)
        return client && client->disconnected;
    return !(!key.isOut() && client && m_chat->currentUser());
}

void ChatPage::rebuild()
{
    if (!m_chat)
        return;
    // The whole bar is switched, so the input and its button come and go together.
    m_inputBar->setVisible(!readOnly());
    m_notice->setText(m_chat->inputNotice());
    // An empty notice is hidden so that neither its line nor the column's spacing takes up room.
    m_notice->setVisible(!m_chat->inputNotice().isEmpty());
}
