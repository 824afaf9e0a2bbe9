#include "FFI.h"

#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/PeerTabModel.h"
#include "models/accounts/UserModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FfiModel.h"
#include "models/session/ImageModel.h"

FFI::FFI(WindowContext &context, std::optional<QUuid> sessionId, QObject *parent)
    : QObject(parent)
    , m_sessionId(sessionId.value_or(QUuid::createUuid()))
    , m_ffiModel(new FfiModel(context, *this))
    , m_imageModel(new ImageModel(this))
    , m_serverModel(new ServerModel(context, *this))
    , m_abModel(new AbModel(context, this))
    , m_groupModel(new GroupModel(context, this))
    , m_userModel(new UserModel(context, this))
    , m_peerTabModel(new PeerTabModel(this))
{
}
