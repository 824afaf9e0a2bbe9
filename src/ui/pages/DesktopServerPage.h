/// The connection-manager window's root page: it routes the core's client events to the
/// window's incoming-connection model (through the global session with an empty peer id), keeps
/// the window's click guard, and frames the clients' view (ConnectionManager) with a one-pixel
/// border. GUI thread.
#pragma once

#include <QWidget>

#include "ui/cm/ConnectionManager.h"

class ChatModel;
class CmClickGuard;
class ServerModel;
class WindowContext;

class DesktopServerPage : public QWidget
{
    Q_OBJECT

public:
    DesktopServerPage(WindowContext &context, ServerModel &server, ChatModel &chat,
        ConnectionManager::Hooks hooks, QWidget *parent = nullptr);

    ConnectionManager &manager() const { return *m_manager; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CmClickGuard *m_guard; // child
    ConnectionManager *m_manager;
};
