/// The header of a client's card in the connection-manager window: a blue card with the
/// visitor's avatar (or initial), name, peer ID and kind, the status with the running time of
/// the connection (or the request for access), and the button that opens the chat or file-log
/// side page. The time counts on the window's clock while the client is connected. GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QFrame>
#include <QPointer>

class ChatModel;
class CmClickGuard;
class ModelContext;
class QLabel;
class QToolButton;
class ServerModel;
class Timer;
struct Client;

class CmHeader : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kAvatarSize = 70;
    static constexpr int kAvatarRadius = 15;

    /// `accountServer` is the only host a visitor's avatar address may name.
    CmHeader(ModelContext &context, ServerModel &server, ChatModel &chat, CmClickGuard &guard,
        int clientId, const QString &accountServer, QWidget *parent = nullptr);

    std::chrono::seconds connectedFor() const { return m_connected; }
    QString statusText() const;
    QToolButton *sidePageButton() const { return m_sidePage; }

Q_SIGNALS:
    /// The header showed for the first time: its client becomes the chat's and file log's
    /// subject (with the client's tab key).
    void firstShown(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void tick();
    void toggleSidePage();
    QWidget *avatarFor(const Client &client, const QString &accountServer);

    ModelContext &m_context;
    QPointer<ServerModel> m_server;
    QPointer<ChatModel> m_chat;
    CmClickGuard &m_guard;
    const int m_clientId;
    std::chrono::seconds m_connected {0};
    QLabel *m_name;
    QLabel *m_peerId;
    QLabel *m_kind;
    QLabel *m_status;
    QToolButton *m_sidePage;
    Timer *m_timer; // child
    bool m_shownOnce = false;
};
