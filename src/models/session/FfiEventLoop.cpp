// The session object's event loop: every item of the session's stream is handled in arrival
// order through the session's event queue, then the first-frame work, the monitor restore and
// the cached-data replay of a moved tab or a monitor opened in another window.

#include <nlohmann/json.hpp>

#include <QJsonDocument>

#include "FFI.h"
#include "QuorvaneSessionOps.h"
#include "binding/EventToUI.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/display/MonitorSwitch.h"
#include "models/frames/ImageModel.h"
#include "models/frames/TextureModel.h"
#include "models/services/SessionDialogs.h"
#include "models/services/WindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionEventQueue.h"
#include "models/session/SessionMessageBoxes.h"
#include "models/session/SessionReconnect.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Events can carry what a user typed or copied: a log shows only their start.
constexpr qsizetype kLoggedExcerpt = 64;

QString excerpt(const QString &text)
{
    return text.left(kLoggedExcerpt);
}

/// How an item is named in the queue's logs.
QString describe(const EventToUI &item)
{
    if (const auto *event = item.as<EventToUI::Event>())
        return u"an event (%1 characters)"_s.arg(event->field0.size());
    if (const auto *frame = item.as<EventToUI::Rgba>())
        return u"a frame of display %1"_s.arg(frame->field0);
    if (const auto *texture = item.as<EventToUI::Texture>())
        return u"a texture notice of display %1"_s.arg(texture->field0);
    return u"a cursor image"_s;
}

/// {"id": peer id, "close": close}, keys in this order.
QString cachedDataRequest(const QString &peerId, bool close)
{
    nlohmann::ordered_json request;
    request["id"] = peerId.toStdString();
    request["close"] = close;
    return QString::fromStdString(request.dump());
}

} // namespace

void FFI::onStreamItem(const EventToUI &item)
{
    if (m_closed)
        return; // a frame notice then gets no next-frame request
    if (m_start.tabWindowId && !m_cachedDataRequested) {
        // The first item of any kind, once: the window the session comes from is asked on the
        // next turn, and its answer is replayed in turn with the session's events.
        m_cachedDataRequested = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_eventQueue->enqueue(
                    u"the cached session data"_s, [this] { return requestCachedData(); });
            },
            Qt::QueuedConnection);
    }
    m_eventQueue->enqueue(describe(item), [this, item] { return handleStreamItem(item); });
}

QFuture<void> FFI::handleStreamItem(const EventToUI &item)
{
    if (m_closed)
        return async::done();
    if (const auto *event = item.as<EventToUI::Event>())
        return handleEventText(event->field0);
    if (const auto *frame = item.as<EventToUI::Rgba>())
        return handleFrameNotice(int(frame->field0));
    if (const auto *texture = item.as<EventToUI::Texture>())
        return handleTextureNotice(int(texture->field0), texture->field1);
    const auto *cursor = item.as<EventToUI::Cursor>();
    m_ffiModel->handleCursorData(
        cursor->id, cursor->hotx, cursor->hoty, cursor->width, cursor->height, cursor->colors);
    return async::done();
}

QFuture<void> FFI::handleEventText(const QString &text)
{
    if (text == "close"_L1) {
        m_closed = true;
        qCDebug(lcSession) << "Exit session event loop";
        Q_EMIT streamEnded();
        return async::done();
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isObject()) {
        const QString why = error.error != QJsonParseError::NoError ? error.errorString()
                                                                    : u"not a JSON object"_s;
        qCWarning(lcSession).noquote() << u"json.decode fail1(): %1, %2"_s.arg(why, excerpt(text));
        return async::done();
    }
    return m_eventListener ? m_eventListener(document.object()) : async::done();
}

QFuture<void> FFI::handleFrameNotice(int display)
{
    // The image model reads the frame in place and always asks for the next one. The first
    // picture shows once the canvas is placed, a frame or more later; the first-frame work
    // waits for it (and does nothing after it ran).
    m_imageModel->onRgba(display);
    if (m_imageModel->image())
        async::onFinished(onEvent2UIRgba(), this, [](const QFuture<void> &) {});
    return async::done();
}

QFuture<void> FFI::handleTextureNotice(int display, bool gpuTexture)
{
    qCDebug(lcSession).noquote() << u"EventToUI_Texture display:%1, gpuTexture:%2"_s.arg(display)
                                        .arg(gpuTexture ? "true"_L1 : "false"_L1);
    if (gpuTexture && !m_gpuTextureAvailable) {
        qCDebug(lcSession) << "the gpuTexture is not supported.";
        return async::done();
    }
    m_textureModel->setTextureType(display, gpuTexture);
    async::onFinished(onEvent2UIRgba(), this, [](const QFuture<void> &) {});
    return async::done();
}

QFuture<void> FFI::onEvent2UIRgba()
{
    FfiModel &model = *m_ffiModel;
    if (model.waitForImageDialogShow()) {
        qCDebug(lcSession) << "[FFI] a frame: the waiting-for-image notice goes";
        model.setWaitForImageDialogShow(false);
        model.waitForImageTimer().stop();
        clearWaitingForImage(dialogManager(), m_sessionId);
    }
    if (!model.waitForFirstImage())
        return async::done();
    model.setWaitForFirstImage(false);
    model.pendingRestoreTimer().stop(); // the display itself stays pending, applied below
    model.reconnecting().resetRestartReconnectState();
    dialogManager().dismissAll();
    CanvasModel &canvas = *m_canvasModel;
    const QFuture<void> viewUpdates = async::then(canvas.updateViewStyle(), this, [this, &canvas] {
        return async::then(canvas.updateScrollStyle(), this,
            [&canvas] { return canvas.initializeEdgeScrollEdgeThickness(); });
    });
    for (const ImageModel::FirstImageCallback &callback : m_imageModel->callbacksOnFirstImage())
        callback(m_id);
    // Whether the view updates worked or not, the pending monitor comes back; their failure
    // is passed on after it.
    return async::then(async::whenFinished(viewUpdates, this), this, [this, viewUpdates] {
        applyPendingMonitorRestore();
        if (const std::exception_ptr error = async::errorOf(viewUpdates))
            std::rethrow_exception(error);
    });
}

void FFI::applyPendingMonitorRestore()
{
    FfiModel &model = *m_ffiModel;
    const std::optional<int> target = model.pendingRestoreDisplay();
    model.cancelPendingMonitorRestore();
    if (!target || m_closed)
        return;
    const qsizetype count = model.peerInfo().displays.size();
    const bool valid = (*target == -1 && count > 0) || (*target >= 0 && *target < count);
    if (valid)
        openMonitorInTheSameTab(*target, *this, false, false);
}

QFuture<void> FFI::requestCachedData()
{
    const bool close = !m_start.display;
    QFuture<QJsonValue> answer = m_context.windowServices().callWindow(
        *m_start.tabWindowId, u"get_cached_session_data"_s, cachedDataRequest(m_id, close));
    // A window that does not answer counts as one without data.
    return async::then(async::recover(answer, this, QJsonValue()), this,
        [this](const QJsonValue &data) { return replayCachedData(data); });
}

QFuture<void> FFI::replayCachedData(const QJsonValue &answer)
{
    if (!answer.isString() || answer.toString().isEmpty()) {
        qCDebug(lcSession) << "Unreachable, the cached data is empty.";
        return async::done();
    }
    const std::optional<CachedPeerData> data = CachedPeerData::fromString(answer.toString());
    if (!data) {
        qCDebug(lcSession) << "Unreachable, the cached data cannot be decoded.";
        return async::done();
    }
    m_ffiModel->peerPermissions().set(data->permissions);
    const CachedPeerData cached = *data;
    const QList<async::Step> steps {
        [this, cached] { return m_ffiModel->handleCachedPeerData(cached, m_id); },
        [this] {
            FfiModel &model = *m_ffiModel;
            return sessionRefreshVideo(
                m_context.platformFFI(), this, m_sessionId,
                [&model] { return model.currentDisplay(); },
                [&model] { return int(model.peerInfo().displays.size()); });
        },
        [this] {
            // -1 (every display) reaches the core as all bits set.
            return sessionOps().sessionRequestNewDisplayInitMsgs(
                m_sessionId, quint64(qint64(m_ffiModel->currentDisplay())));
        },
    };
    return async::inSequence(this, steps);
}
