/// The page of one client's tab in the connection-manager window: its header, the permission
/// board (for a connected remote or camera client) and the control panel at the bottom. Owns
/// the board's and the panel's models. GUI thread.
#pragma once

#include <QWidget>

#include "models/cm/CmControlPanelModel.h"

class ChatModel;
class CmClickGuard;
class CmHeader;
class ModelContext;
class PermissionBoard;
class ServerModel;

class ConnectionCard : public QWidget
{
    Q_OBJECT

public:
    ConnectionCard(ModelContext &context, ServerModel &server, ChatModel &chat, CmClickGuard &guard,
        int clientId, const QString &accountServer, CmControlPanelModel::Hooks hooks,
        QWidget *parent = nullptr);

    CmHeader *header() const { return m_header; }

private:
    CmHeader *m_header;
    PermissionBoard *m_board;
};
