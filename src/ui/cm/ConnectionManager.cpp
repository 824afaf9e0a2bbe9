/*
 * Keeps the window in step with the server's client list and the selected tab.
 * ServerModel::changed leads to refresh(), which picks the waiting screen or the tabs, drops and
 * creates cards, then calls showSelectedCard(), showSidePage() and layoutPages() in turn. A tab
 * selection enters that chain further down and also runs onTabSelected(), which points the chat,
 * the title and the file log at the client. Tabs carry the client id as text in their key, which
 * links a tab to its card in m_cardsById. Server, chat and file log are held as QPointer, so late
 * callbacks test them before use.
 */
#include "ConnectionManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/chat/ChatModel.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmWindowRules.h"
#include "models/cm/ServerModel.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/Translate.h"
#include "ui/chat/ChatPage.h"
#include "ui/cm/CmHeader.h"
#include "ui/cm/ConnectionCard.h"
#include "ui/cm/FileTransferLogPage.h"
#include "ui/dialogs/CloseConfirmDialog.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/Logo.h"
#include "ui/widgets/RemoteBlock.h"
#include "ui/widgets/TabbarIcons.h"
#include "ui/widgets/UnreadBadge.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCmTitleBarHeight = 28;
constexpr int kCmAppIconSize = 30;
constexpr QRgb kCmSelectedBorderColor = 0xFF0071FF;
constexpr int kCmMaxLabelWidth = 100;

/// The waiting screen's close button: the tab bar's close glyph, without hover colour.
class CmCloseButton : public QToolButton
{
public:
    explicit CmCloseButton(QWidget *parent)
        : QToolButton(parent)
    {
        setObjectName(u"cmClose"_s);
        setFixedSize(kCmTitleBarHeight, kCmTitleBarHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Paints without the base class, so no button frame or hover state appears. The 18-pixel glyph
    // sits 5 pixels in from each edge: 5 + 18 + 5 = 28, the bar height, so a change to
    // kCmTitleBarHeight needs new numbers here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTabbarGlyph(
            painter, QRectF(5, 5, 18, 18), TabbarGlyph::close, MyTheme::of(this).colors.text);
    }
};

/// The waiting screen's drag area: a drag moves the window.
class CmDragArea : public QWidget
{
public:
    CmDragArea(std::function<void()> startDragging, QWidget *parent)
        : QWidget(parent)
        , m_startDragging(std::move(startDragging))
    {
    }

protected:
    // The press is accepted for every button, so it doesn't travel on to the parent widgets, but
    // the left one alone starts the move.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_startDragging)
            m_startDragging();
        event->accept();
    }

private:
    std::function<void()> m_startDragging;
};

} // namespace

ConnectionManager::ConnectionManager(WindowContext &context, ServerModel &server, ChatModel &chat,
    CmFileModel *fileLog, CmClickGuard &guard, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_server(&server)
    , m_chat(&chat)
    , m_guard(guard)
    , m_hooks(std::move(hooks))
    , m_modes(new QStackedWidget(this))
    , m_fileLogModel(fileLog)
{
    setObjectName(u"connectionManager"_s);
    // The window fixes its size; what the pages would like never widens it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The callback may be called after the chat model is gone, hence the QPointer. With no chat
    // left it answers false, as for a closed side page.
    if (fileLog) {
        // The user looks at a client's new rows while the side page shows.
        fileLog->setSidePageShown(
            [chat = QPointer(&chat)] { return chat && chat->isShowCMSidePage(); });
    }
    chat.setServerModel(&server);
    chat.setCmSide(&guard);
    m_waiting = buildWaiting();
    // The order of these two calls fixes the stack's indexes: 0 is the waiting screen and 1 the
    // tabs, which refresh() relies on.
    m_modes->addWidget(m_waiting);
    m_modes->addWidget(buildTabs());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_modes);

    DesktopTabController &tabs = server.tabController();
    connect(&tabs, &DesktopTabController::tabSelected, this, &ConnectionManager::onTabSelected);
    connect(
        &tabs, &DesktopTabController::selectedChanged, this, &ConnectionManager::showSelectedCard);
    // Losing the last tab closes the window; removing one of several leaves it open.
    connect(&tabs, &DesktopTabController::tabRemoved, this, [this, &tabs] {
        if (tabs.length() == 0)
            closeWindow();
    });
    connect(&server, &ServerModel::changed, this, &ConnectionManager::refresh);
    connect(&chat, &ChatModel::changed, this, &ConnectionManager::showSidePage);
    // When the application becomes active again, the blocks are asked afresh, since the pointer
    // may have changed hands meanwhile. Other state changes are ignored.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && !m_guard.allowRemoteCmModification())
            reevaluateBlocks();
    });
    // The filter sits on the application because presses and moves go to child widgets deep in the
    // tabs, which this widget's own handlers would not see. The destructor takes it off again.
    qApp->installEventFilter(this);
    // Both calls come after the connections, so a signal raised by the update already reaches its
    // slots. The direct refresh() sets up the first view even if no signal comes.
    server.updateClientState();
    refresh();
}

ConnectionManager::~ConnectionManager()
{
    qApp->removeEventFilter(this);
}

QWidget *ConnectionManager::buildWaiting()
{
    auto *page = new QWidget(m_modes);
    page->setObjectName(u"cmWaiting"_s);
    auto *bar = new QWidget(page);
    bar->setFixedHeight(kCmTitleBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(loadIcon(kCmAppIconSize, bar));
    // The drag area takes its own copy of the hook, so m_hooks must be filled before this runs;
    // the constructor's initialiser list does that. Its stretch of 1 gives it the width left
    // between the icon and the close button.
    row->addWidget(new CmDragArea(m_hooks.startDragging, bar), 1);
    row->addSpacing(4);
    auto *close = new CmCloseButton(bar);
    connect(close, &QToolButton::clicked, this, &ConnectionManager::closeWindow);
    row->addWidget(close);
    auto *text = new QLabel(translate(m_context, u"Waiting"_s), page);
    text->setObjectName(u"cmWaitingText"_s);
    text->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(text, 1);
    return page;
}

QWidget *ConnectionManager::buildTabs()
{
    DesktopTabOptions options;
    options.showMaximize = false;
    options.selectedBorderColor = QColor::fromRgba(kCmSelectedBorderColor);
    options.maxLabelWidth = kCmMaxLabelWidth;
    // The tab strip keeps this callback, so it holds a guarded pointer. If the manager is gone, it
    // answers true and lets the close go ahead.
    options.onWindowCloseButton = [self = QPointer(this)] {
        return self ? self->handleWindowCloseButton() : async::ready(true);
    };
    options.tabBuilder = [this](const QString &key, QWidget *, QWidget *label,
                             const TabThemeConf &) { return buildTab(key, label); };
    // Creates the pages inside the strip's view. It must have run before refresh() makes the first
    // card, because refresh() uses m_cards without a null test.
    options.pageViewBuilder = [this](QWidget *pages) {
        // The clients' pages are the cards below, not the controller's.
        pages->hide();
        // Hidden and limited to zero height, the controller's pages take no room, yet they stay in
        // the wrapper's layout, which gives them a parent.
        pages->setMaximumHeight(0);
        // This row gets no layout of its own: layoutPages() places its two children by hand. Its
        // parent comes when the column below adds it.
        m_pagesRow = new QWidget;
        m_pagesRow->setObjectName(u"cmPages"_s);
        m_cards = new QStackedWidget;
        m_side = new QStackedWidget;
        m_noSide = new QWidget(m_side);
        // Added first, so it is the stack's current page until showSidePage() chooses another.
        m_side->addWidget(m_noSide);
        m_chatPage = new ChatPage(m_context, *m_chat, ChatPageType::desktopCM, m_server, m_side);
        m_side->addWidget(m_chatPage);
        if (m_fileLogModel) {
            m_fileLog = new FileTransferLogPage(m_context, *m_fileLogModel, m_side);
            m_side->addWidget(m_fileLog);
        }
        m_side->setObjectName(u"cmSidePage"_s);
        m_cards->setObjectName(u"cmClientPage"_s);
        // Unless the local user allowed remote changes, a page the remote side's pointer is
        // moving over takes no input.
        if (!m_guard.allowRemoteCmModification()) {
            // Both blocks share this check. The block passes itself as `guard` and receives the
            // answer through setBlock.
            auto check = [this](QObject *guard, std::function<void(bool)> setBlock) {
                shouldBeBlocked(
                    m_context.platformFFI(), m_context.clock(), guard, std::move(setBlock));
            };
            // The choice between blocks and bare stacks is made once, here. In the other branch
            // both block pointers stay null, and layoutPages() and reevaluateBlocks() test for
            // that.
            m_clientBlock = new RemoteBlock(m_cards, false, check, m_pagesRow);
            m_sideBlock = new RemoteBlock(m_side, true, check, m_pagesRow);
        } else {
            m_cards->setParent(m_pagesRow);
            m_side->setParent(m_pagesRow);
        }
        auto *wrapper = new QWidget;
        auto *column = new QVBoxLayout(wrapper);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_pagesRow, 1);
        column->addWidget(pages);
        return wrapper;
    };
    m_tabs = new DesktopTab(m_context, m_server->tabController(), std::move(options), m_modes);
    return m_tabs;
}

// Centres the label and its unread badge between two equal stretches. The full key is the tooltip,
// since the label's width is limited.
QWidget *ConnectionManager::buildTab(const QString &key, QWidget *label)
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(label);
    auto *badge = new UnreadBadge(tab);
    row->addWidget(badge);
    row->addStretch(1);
    tab->setToolTip(key);
    tab->setToolTipDuration(-1);
    // Looks the client up by id each time instead of keeping a pointer, as the client may leave
    // before its tab does. A key that is no number, or an id without a client, shows a count of 0.
    auto count = [this, key, badge] {
        bool isNumber = false;
        const int id = key.toInt(&isNumber);
        const Client *client = isNumber && m_server ? m_server->client(id) : nullptr;
        badge->setCount(client ? client->unreadChatMessageCount : 0);
    };
    // With the badge as context object, the connection ends when the tab is destroyed, so the
    // lambda never touches a dead badge.
    connect(m_server, &ServerModel::changed, badge, count);
    count();
    return tab;
}

bool ConnectionManager::waiting() const
{
    return !m_server || m_server->clients().isEmpty();
}

ConnectionCard *ConnectionManager::card(int clientId) const
{
    return m_cardsById.value(clientId);
}

// Null means that nothing shows on the left: the pages aren't built, the blank page is current, or
// layoutPages() hid the side for lack of width. isVisibleTo() ignores whether the window itself is
// shown, so the answer also holds before the first show.
QWidget *ConnectionManager::sidePage() const
{
    return m_side && m_side->currentWidget() != m_noSide && m_side->isVisibleTo(this)
        ? m_side->currentWidget()
        : nullptr;
}

QWidget *ConnectionManager::clientPage() const
{
    return m_cards ? m_cards->currentWidget() : nullptr;
}

// Brings the cards in line with the client list without rebuilding those that stay. With cards for
// 3 and 4 and clients 3 and 5, card 4 is removed, card 5 is made and card 3 is kept with its
// state.
void ConnectionManager::refresh()
{
    if (!m_server)
        return;
    m_modes->setCurrentIndex(waiting() ? 0 : 1);
    // Cards of clients that left go; new clients get theirs.
    for (auto it = m_cardsById.begin(); it != m_cardsById.end();) {
        if (!m_server->client(it.key()) || !it.value()) {
            // deleteLater() leaves the card alive until control returns to the event loop, because
            // this refresh may run from a signal that the card's own widgets set off.
            if (it.value())
                it.value()->deleteLater();
            // erase() returns the next entry, so the iterator moves on by itself here and is
            // advanced by hand in the other branch alone.
            it = m_cardsById.erase(it);
        } else {
            ++it;
        }
    }
    for (const Client &client : m_server->clients()) {
        if (m_cardsById.contains(client.id))
            continue;
        auto *card = new ConnectionCard(m_context, *m_server, *m_chat, m_guard, client.id,
            m_accountServer, m_hooks.panel, m_cards);
        // Connected before the card enters the stack: the first page added becomes current at
        // once, and its header could show and emit before a later connection.
        connect(card->header(), &CmHeader::firstShown, this, &ConnectionManager::onTabSelected);
        m_cards->addWidget(card);
        m_cardsById.insert(client.id, card);
    }
    showSelectedCard();
}

// Turns the selected tab's key into a card. toInt() gives 0 on failure, so isNumber tells a real
// key "0" from a text that is no number. Without a tab or a matching card, the current card stays.
void ConnectionManager::showSelectedCard()
{
    if (!m_server || !m_cards)
        return;
    const TabInfo *tab = m_server->tabController().selectedTab();
    bool isNumber = false;
    const int id = tab ? tab->key.toInt(&isNumber) : 0;
    if (ConnectionCard *shown = isNumber ? card(id) : nullptr)
        m_cards->setCurrentWidget(shown);
    showSidePage();
}

void ConnectionManager::showSidePage()
{
    if (!m_side || !m_server || !m_chat)
        return;
    // The tab's index is used straight in the client list, so tabs and clients must keep the same
    // order. An index outside the list, such as -1 for no selection, gives the blank page.
    const int selected = m_server->tabController().selected();
    const auto &clients = m_server->clients();
    QWidget *page = m_noSide;
    if (selected >= 0 && selected < clients.size())
        page = clients[selected].type_() == ClientType::file && m_fileLog
            ? static_cast<QWidget *>(m_fileLog)
            : static_cast<QWidget *>(m_chatPage);
    m_side->setCurrentWidget(page);
    layoutPages();
}

void ConnectionManager::onTabSelected(const QString &key)
{
    bool isNumber = false;
    const int id = key.toInt(&isNumber);
    const Client *client = isNumber && m_server ? m_server->client(id) : nullptr;
    if (!client || !m_chat)
        return;
    // The chat is keyed by peer and connection id together, so two connections from one peer have
    // separate keys.
    const MessageKey chatKey {client->peerId, client->id};
    m_chat->changeCurrentKey(chatKey);
    if (client->unreadChatMessageCount > 0) {
        // Queued, so the unread count is cleared and the chat opened after the current selection
        // signal has been handled. The lambda carries the id and key by value, not the client
        // pointer, because the client may be gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, id, chatKey] {
                if (m_server)
                    m_server->setUnreadCount(id, 0);
                if (m_chat)
                    m_chat->showChatPage(chatKey);
            },
            Qt::QueuedConnection);
    }
    if (m_hooks.setTitle)
        m_hooks.setTitle(client->peerId);
    if (m_fileLogModel)
        m_fileLogModel->updateCurrentClientId(id);
}

void ConnectionManager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

// Puts the side page at the left edge and the client page directly after it. A side width of 0
// hides the side and starts the client at x = 0. Blocks, where they exist, are placed in their
// stacks' stead.
void ConnectionManager::layoutPages()
{
    if (!m_pagesRow)
        return;
    const CmWidthSplit split = cmWidthSplit(width());
    QWidget *client = m_clientBlock ? static_cast<QWidget *>(m_clientBlock) : m_cards;
    QWidget *side = m_sideBlock ? static_cast<QWidget *>(m_sideBlock) : m_side;
    const int height = m_pagesRow->height();
    side->setVisible(split.sideWidth > 0);
    side->setGeometry(0, 0, split.sideWidth, height);
    client->setGeometry(split.sideWidth, 0, split.clientWidth, height);
}

// Sees the application's events, so it stays cheap and passes them on. It has two uses: following
// the row's size, which can change without a resize of this widget, and noticing pointer use.
bool ConnectionManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_pagesRow)
        layoutPages();
    const bool pointer
        = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove;
    if (pointer && m_tabs && m_server && m_server->cmHiddenTimer()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Presses and moves count when they land on the tab strip or something inside it; other
        // windows and the waiting screen don't stop the timer.
        if (widget && (widget == m_tabs || m_tabs->isAncestorOf(widget))) {
            // The user is using the window: it stays.
            m_server->cancelCmHiddenTimer();
            qCDebug(lcCm) << "CM hidden timer has been canceled";
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConnectionManager::reevaluateBlocks()
{
    for (RemoteBlock *block : {m_clientBlock, m_sideBlock}) {
        if (!block)
            continue;
        // The answer comes through a callback that may run after the block was destroyed, so it
        // holds a QPointer.
        shouldBeBlocked(m_context.platformFFI(), m_context.clock(), block,
            [block = QPointer(block)](bool blocked) {
                if (block)
                    block->setBlocked(blocked);
            });
    }
}

// With 0 or 1 tab it closes without a question. With 3 tabs it asks if the option is on and the
// confirmClose hook is set; otherwise a ready true takes the same path. A no leaves the window
// open and gives false.
QFuture<bool> ConnectionManager::handleWindowCloseButton()
{
    if (!m_server || m_server->tabController().length() < 2) {
        closeWindow();
        return async::ready(true);
    }
    const bool ask = m_context.options().mainGetLocalBoolOptionSync(
                         QString::fromLatin1(kConfirmClosingTabsOption))
        && m_hooks.confirmClose;
    QFuture<bool> answer = ask ? m_hooks.confirmClose() : async::ready(true);
    return async::then(answer, this, [this](bool yes) {
        if (yes)
            closeWindow();
        return yes;
    });
}

// Uses the hook that the control panels also get, so closing from a card and from the title bar
// ends in the same place.
void ConnectionManager::closeWindow()
{
    if (m_hooks.panel.closeWindow)
        m_hooks.panel.closeWindow();
}
