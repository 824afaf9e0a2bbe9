// FfiModel's cursor events: shapes from the session stream and the ids that switch between
// them, recorded for a window a tab may move to.

#include "FfiModel.h"
#include "common/Logging.h"
#include "models/cursor/CursorData.h"
#include "models/cursor/CursorModel.h"
#include "models/session/FFI.h"

using namespace Qt::StringLiterals;

void FfiModel::handleCursorData(const QString &id, qint64 hotx, qint64 hoty, qint64 width,
    qint64 height, const QByteArray &colors)
{
    // The peer's shapes are outside input: one that cannot be drawn safely is dropped before
    // it replaces anything, so the previous cursor stays.
    if (const auto why = CursorData::shapeRejection(width, height, colors.size())) {
        qCWarning(lcSession).noquote() << u"[FFI] cursor %1 rejected: %2"_s.arg(id, *why);
        return;
    }
    m_cachedPeerData.lastCursorId = QJsonObject {{"id"_L1, id}};
    if (!m_ffi)
        return;
    CursorModel &cursor = m_ffi->cursorModel();
    cursor.setId(id);
    cursor.updateCursorData(id, hotx, hoty, width, height, colors);
}

void FfiModel::updateLastCursorId(const QJsonObject &event)
{
    if (!m_ffi)
        return;
    const QJsonValue id = event.value("id"_L1);
    if (!id.isString()) {
        qCWarning(lcSession) << "[FFI] a cursor id that is not a text:" << id;
        return;
    }
    m_ffi->cursorModel().setId(id.toString());
}

void FfiModel::handleCursorId(const QJsonObject &event)
{
    if (!event.value("id"_L1).isString())
        return;
    m_cachedPeerData.lastCursorId = event;
    if (m_ffi)
        m_ffi->cursorModel().updateCursorId();
}
