// What the peer reports about itself and its displays. For now: its version and platform, the
// touch mode, its displays and the one shown, and what a moving tab hands over of them.

#include <QJsonArray>
#include <QJsonDocument>

#include "FfiModel.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/services/SessionFiles.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"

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

QList<PeerInfo::Display> displaysOf(const QString &text)
{
    QList<PeerInfo::Display> displays;
    for (const QJsonValue &display : QJsonDocument::fromJson(text.toUtf8()).array())
        displays.append({rectOf(display.toObject())});
    return displays;
}

} // namespace

QFuture<void> FfiModel::handlePeerInfo(
    const QJsonObject &event, const QString &peerId, bool isCache)
{
    QJsonObject cached = event;
    cached.remove("resolutions"_L1);
    m_cachedPeerData.peerInfo = cached;
    m_pi.version = event.value("version"_L1).toString();
    m_pi.platform = event.value("platform"_L1).toString();

    // Touch mode first: with no local choice the session's option decides, which the core
    // answers later.
    QFuture<void> touchModeKnown = async::done();
    const QString localTouchMode = m_context.options().localOption(u"touch-mode"_s);
    if (isPeerAndroid()) {
        m_touchMode = true;
    } else if (!localTouchMode.isEmpty()) {
        m_touchMode = localTouchMode == "Y"_L1;
    } else {
        touchModeKnown = async::then(
            m_context.platformFFI().sessionOps().sessionGetOption(m_sessionId, u"touch-mode"_s),
            this, [this](const std::optional<QString> &value) {
                m_touchMode = value && !value->isEmpty();
            });
    }
    const QString displays = event.value("displays"_L1).toString();
    const int current = intOf(event.value("current_display"_L1));
    return async::then(touchModeKnown, this, [this, displays, current, peerId, isCache] {
        const ConnType kind = m_ffi ? m_ffi->connType() : ConnType::defaultConn;
        if (kind == ConnType::fileTransfer && m_ffi && m_ffi->fileModel())
            m_ffi->fileModel()->onReady();
        if (kind == ConnType::defaultConn || kind == ConnType::viewCamera) {
            m_pi.displays = displaysOf(displays);
            m_pi.currentDisplay = current >= 0 && current < m_pi.displays.size() ? current : 0;
            CurrentDisplayState::set(m_context.registry(), peerId, m_pi.currentDisplay);
            if (!m_pi.displays.isEmpty()) {
                m_reconnectTimeout = 1;
                m_offlineSince.reset();
                resetRestartReconnectState();
                setWaitForFirstImage(true);
                m_textureRenderSwitching = false;
            }
        }
        if (!isCache)
            awaitingModel(
                "PeerInfo resolutions, features and the keyboard mode"_L1, "peer_info"_L1);
        m_pi.isSet = true;
        Q_EMIT peerInfoChanged();
        Q_EMIT currentDisplayChanged(m_pi.currentDisplay);
        Q_EMIT changed();
    });
}

void FfiModel::handleSyncPeerInfo(const QJsonObject &event, const QUuid &, const QString &)
{
    if (!event.contains("displays"_L1))
        return;
    const QString displays = event.value("displays"_L1).toString();
    m_cachedPeerData.peerInfo.insert("displays"_L1, displays);
    m_pi.displays = displaysOf(displays);
    Q_EMIT peerInfoChanged();
    Q_EMIT changed();
}

void FfiModel::handlePlatformAdditions(const QJsonObject &event)
{
    const QJsonValue additions = event.value("platform_additions"_L1);
    if (additions.isUndefined())
        return;
    static const QLatin1StringView virtualDisplayKeys[]
        = {"quorvane_virtual_displays"_L1, "amyuni_virtual_displays"_L1};
    const QString text = additions.toString();
    QJsonObject added;
    if (!text.isEmpty()) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (!document.isObject()) {
            qCDebug(lcSession).noquote()
                << "Failed to decode platformAdditions"
                << (error.error ? error.errorString() : u"not an object"_s);
            return;
        }
        added = document.object();
    }
    for (auto it = added.constBegin(); it != added.constEnd(); ++it)
        m_pi.platformAdditions.insert(it.key(), it.value());
    for (QLatin1StringView key : virtualDisplayKeys) {
        if (!added.contains(key))
            m_pi.platformAdditions.remove(key);
    }
    m_cachedPeerData.peerInfo.insert("platform_additions"_L1,
        QString::fromUtf8(QJsonDocument(m_pi.platformAdditions).toJson(QJsonDocument::Compact)));
}

void FfiModel::handleSwitchDisplay(
    const QJsonObject &event, const QUuid &sessionId, const QString &peerId)
{
    // An index the peer never reported would stop painting and input: ignore it.
    const int display = intOf(event.value("display"_L1), -2);
    if (display < 0 || display >= m_pi.displays.size()) {
        qCWarning(lcSession) << "[FFI] switch_display to an unknown display" << display;
        return;
    }
    m_pi.displays[display].rect = rectOf(event);
    Q_EMIT peerInfoChanged();
    switchToNewDisplay(display, sessionId, peerId);
    Q_EMIT changed();
}

void FfiModel::handleFollowCurrentDisplay(const QJsonObject &, const QUuid &, const QString &)
{
    awaitingModel("FfiModel.handleFollowCurrentDisplay"_L1, "follow_current_display"_L1);
}

void FfiModel::handleMultipleWindowsSession(const QJsonObject &, const QUuid &)
{
    awaitingModel("showWindowsSessionsDialog"_L1, "set_multiple_windows_session"_L1);
}
