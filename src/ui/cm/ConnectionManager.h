/// The connection-manager window's content: "Waiting" under a small title bar while no client
/// is there, else the clients' tab strip over the selected client's card, with the side page
/// (chat, or the file log of a file-transfer client) to its left while the window is wide.
/// While a remote side may move this machine's pointer, both pages refuse its input unless
/// "allow-remote-cm-modification" allows it. Draws the window's incoming-connection and chat
/// models; its actions pass the window's click guard. GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "models/cm/CmControlPanelModel.h"

class ChatModel;
class ChatPage;
class CmClickGuard;
class CmFileModel;
class FileTransferLogPage;
class ConnectionCard;
class DesktopTab;
class QStackedWidget;
class RemoteBlock;
class ServerModel;
class WindowContext;

class ConnectionManager : public QWidget
{
    Q_OBJECT

public:
    /// What the content asks of its window; a hook left empty does nothing.
    struct Hooks {
        CmControlPanelModel::Hooks panel;
        /// The question before the window closes with several clients.
        std::function<QFuture<bool>()> confirmClose;
        /// The window's title for a client's peer.
        std::function<void(const QString &peerId)> setTitle;
        /// The window starts moving with the pointer (a drag on the title bar).
        std::function<void()> startDragging;
    };

    /// `fileLog` is the incoming file log (none: a file-transfer client has no side page).
    ConnectionManager(WindowContext &context, ServerModel &server, ChatModel &chat,
        CmFileModel *fileLog, CmClickGuard &guard, Hooks hooks, QWidget *parent = nullptr);
    ~ConnectionManager() override;

    /// The only host a visitor's avatar address may name (cards made from now on).
    void setAccountServer(const QString &server) { m_accountServer = server; }
    /// The close action of the tab strip: true when the window closes.
    QFuture<bool> handleWindowCloseButton();
    /// A tab was selected (or a header first showed): its client becomes the chat's and the
    /// file log's subject. A key that names no client changes nothing.
    void onTabSelected(const QString &key);

    /// What shows now, for tests and the window.
    bool waiting() const;
    ConnectionCard *card(int clientId) const;
    ChatPage *chatPage() const { return m_chatPage; }
    FileTransferLogPage *fileLogPage() const { return m_fileLog; }
    QWidget *sidePage() const;
    QWidget *clientPage() const;
    RemoteBlock *clientBlock() const { return m_clientBlock; }
    RemoteBlock *sideBlock() const { return m_sideBlock; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildWaiting();
    QWidget *buildTabs();
    QWidget *buildTab(const QString &key, QWidget *label);
    void refresh();
    void showSelectedCard();
    void showSidePage();
    void layoutPages();
    void reevaluateBlocks();
    void closeWindow();

    WindowContext &m_context;
    QPointer<ServerModel> m_server;
    QPointer<ChatModel> m_chat;
    CmClickGuard &m_guard;
    Hooks m_hooks;
    QString m_accountServer;
    QStackedWidget *m_modes;
    QWidget *m_waiting;
    DesktopTab *m_tabs = nullptr;
    QWidget *m_pagesRow = nullptr;
    QStackedWidget *m_cards = nullptr;
    QStackedWidget *m_side = nullptr;
    QWidget *m_noSide = nullptr;
    ChatPage *m_chatPage = nullptr;
    QPointer<CmFileModel> m_fileLogModel;
    FileTransferLogPage *m_fileLog = nullptr;
    RemoteBlock *m_clientBlock = nullptr;
    RemoteBlock *m_sideBlock = nullptr;
    QHash<int, QPointer<ConnectionCard>> m_cardsById;
};
