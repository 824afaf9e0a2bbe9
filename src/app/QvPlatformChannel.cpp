/*
 * Asks the host channel to move the system pointer and reads a missing channel or an answer of
 * another type as false.
 */
#include "QvPlatformChannel.h"

#include "platform/HostChannel.h"

using namespace Qt::StringLiterals;

QFuture<bool> QvPlatformChannel::bumpMouse(int dx, int dy)
{
    if (!m_channel)
        return QtFuture::makeReadyFuture(false);
    return m_channel->invoke(u"bumpMouse"_s, {{u"dx"_s, dx}, {u"dy"_s, dy}})
        .then(QtFuture::Launch::Sync, [](const QVariant &answer) {
            return answer.typeId() == QMetaType::Bool && answer.toBool();
        });
}
