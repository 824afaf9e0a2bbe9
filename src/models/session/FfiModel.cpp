#include "FfiModel.h"

#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/session/CursorModel.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

int intOf(const QJsonValue &value, int fallback = 0)
{
    if (value.isDouble())
        return value.toInt();
    bool ok = false;
    const int parsed = value.toString().toInt(&ok);
    return ok ? parsed : fallback;
}

QRect rectOf(const QJsonObject &display)
{
    return QRect(intOf(display.value("x"_L1)), intOf(display.value("y"_L1)),
                 intOf(display.value("width"_L1)), intOf(display.value("height"_L1)));
}

} // namespace

FfiModel::FfiModel(ModelContext &context, FFI &ffi)
    : QObject(&ffi)
    , m_context(context)
    , m_ffi(&ffi)
    , m_displayRestoreTimer(new Timer(context.clock(), this))
{
    m_displayRestoreTimer->setSingleShot(true);
}

QSize FfiModel::displaySize(int display) const
{
    if (display == -1) {
        QRect all;
        for (const PeerInfo::Display &each : m_peerInfo.displays)
            all |= each.rect;
        return all.size();
    }
    if (display < 0 || display >= m_peerInfo.displays.size())
        return {};
    return m_peerInfo.displays[display].rect.size();
}

void FfiModel::handleSessionEvent(const QJsonObject &event)
{
    const QString name = event.value("name"_L1).toString();
    if (name == "peer_info"_L1)
        handlePeerInfo(event);
    else if (name == "switch_display"_L1)
        handleSwitchDisplay(event);
    else if (name == "cursor_id"_L1) {
        updateLastCursorId(event);
        handleCursorId(event);
    } else if (name == "cursor_position"_L1 && m_ffi)
        m_ffi->cursorModel().updateCursorPosition(event, m_ffi->id());
    else
        qCDebug(lcSession).noquote() << "[FFI] unhandled session event" << name;
}

void FfiModel::handlePeerInfo(const QJsonObject &event)
{
    const QJsonArray displays
        = QJsonDocument::fromJson(event.value("displays"_L1).toString().toUtf8()).array();
    m_peerInfo.displays.clear();
    for (const QJsonValue &display : displays)
        m_peerInfo.displays.append({rectOf(display.toObject())});
    const int current = intOf(event.value("current_display"_L1));
    m_peerInfo.currentDisplay
        = current >= 0 && current < m_peerInfo.displays.size() ? current : 0;
    Q_EMIT peerInfoChanged();
    Q_EMIT currentDisplayChanged(m_peerInfo.currentDisplay);
}

void FfiModel::handleSwitchDisplay(const QJsonObject &event)
{
    // An index the peer never reported would stop painting and input: ignore it.
    const int display = intOf(event.value("display"_L1), -2);
    if (display < 0 || display >= m_peerInfo.displays.size()) {
        qCWarning(lcSession) << "[FFI] switch_display to an unknown display" << display;
        return;
    }
    m_peerInfo.displays[display].rect = rectOf(event);
    Q_EMIT peerInfoChanged();
    switchToNewDisplay(display, m_ffi ? m_ffi->sessionId() : QUuid(), m_ffi ? m_ffi->id() : QString());
}

void FfiModel::restoreDisplayLater(int display, std::chrono::milliseconds wait)
{
    m_pendingDisplayRestore = display;
    m_displayRestoreTimer->start(wait);
}

void FfiModel::cancelPendingDisplayRestore()
{
    m_displayRestoreTimer->stop();
    m_pendingDisplayRestore.reset();
}

void FfiModel::switchToNewDisplay(int display, const QUuid &, const QString &, bool)
{
    // The cursor follows once the session's views exist.
    if (m_peerInfo.currentDisplay == display)
        return;
    m_peerInfo.currentDisplay = display;
    Q_EMIT currentDisplayChanged(display);
}

void FfiModel::updateEventListener(const QUuid &sessionId, const QString &peerId)
{
    QPointer<FfiModel> self(this);
    m_context.platformFFI().setEventCallback([self, sessionId, peerId](const QJsonObject &event) {
        if (!self)
            return async::done();
        // App-wide events that no handler took reach the session that holds the fallback.
        qCDebug(lcSession).noquote()
            << "[FFI] unhandled event" << event.value("name"_L1).toString() << "for"
            << sessionId.toString(QUuid::WithoutBraces) << peerId;
        return async::done();
    });
}
