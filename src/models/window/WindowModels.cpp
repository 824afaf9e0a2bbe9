/*
 * Creates the window-wide models together, as children of this object, so Qt deletes them with it.
 * The three peer lists share one class and differ only in the strings passed in.
 */
#include "WindowModels.h"

#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/PeerTabModel.h"
#include "models/accounts/Peers.h"
#include "models/accounts/UserModel.h"
#include "models/cm/ServerModel.h"

using namespace Qt::StringLiterals;

// Pointers are set in the header's declaration order, so later ones are still unset while an
// earlier model is being constructed.
WindowModels::WindowModels(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_serverModel(new ServerModel(context, this))
    , m_userModel(new UserModel(context, this))
    , m_peerTabModel(new PeerTabModel(context, this))
    , m_abModel(new AbModel(context, this))
    , m_groupModel(new GroupModel(context, this))
    , m_recentPeersModel(new Peers(context, u"load_recent_peers"_s, u"recent peer"_s, this))
    , m_favoritePeersModel(new Peers(context, u"load_fav_peers"_s, u"fav peer"_s, this))
    , m_lanPeersModel(new Peers(context, u"load_lan_peers"_s, u"discovered peer"_s, this))
{
}

WindowModels::~WindowModels() = default;
