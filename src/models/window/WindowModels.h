/// The models of a whole window rather than of one session: the incoming connections, the
/// signed-in user, the address books and groups, the peer tabs and the recent, favourite and
/// discovered peers. The window's context makes them on first use and owns them. GUI thread.
#pragma once

#include <QObject>

class AbModel;
class GroupModel;
class ModelContext;
class PeerTabModel;
class Peers;
class ServerModel;
class UserModel;

class WindowModels : public QObject
{
    Q_OBJECT

public:
    WindowModels(ModelContext &context, QObject *parent);
    ~WindowModels() override;

    ServerModel &serverModel() { return *m_serverModel; }
    UserModel &userModel() { return *m_userModel; }
    PeerTabModel &peerTabModel() { return *m_peerTabModel; }
    AbModel &abModel() { return *m_abModel; }
    GroupModel &groupModel() { return *m_groupModel; }
    Peers &recentPeersModel() { return *m_recentPeersModel; }
    Peers &favoritePeersModel() { return *m_favoritePeersModel; }
    Peers &lanPeersModel() { return *m_lanPeersModel; }

private:
    ServerModel *m_serverModel; // child
    UserModel *m_userModel; // child
    PeerTabModel *m_peerTabModel; // child
    AbModel *m_abModel; // child
    GroupModel *m_groupModel; // child
    Peers *m_recentPeersModel; // child
    Peers *m_favoritePeersModel; // child
    Peers *m_lanPeersModel; // child
};
