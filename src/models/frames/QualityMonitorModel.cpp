/*
 * Keeps the quality overlay's figures and its on/off flag current for one session. The flag is
 * read from the core on request and announced when it differs from the stored one. Events arrive
 * as JSON whose values are text; a table pairs each key with its field, and a figure that is
 * absent leaves the old one standing. The frame rate takes a longer path, since its text is itself
 * a JSON object of rates by display index, read against the peer's current display.
 */
#include "QualityMonitorModel.h"

#include <stdexcept>

#include <QJsonDocument>
#include <QStringList>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// A figure's text; none for a missing key or an empty or non-text value.
std::optional<QString> figureOf(const QJsonObject &event, QLatin1StringView key)
{
    // A missing key yields an undefined value, which fails isString(), so this one test also turns
    // away null and plain numbers.
    const QJsonValue value = event.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

QString numberText(const QJsonValue &value)
{
    // The default format drops needless decimals: 30.0 becomes "30" and 29.97 stays "29.97".
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toVariant().toString();
}

} // namespace

QualityMonitorModel::QualityMonitorModel(FFI &parent)
    : QObject(&parent)
    , m_parent(&parent)
{
}

QFuture<void> QualityMonitorModel::checkShowQualityMonitor(const QUuid &sessionId)
{
    if (!m_parent)
        return async::done();
    QuorvaneSessionOps &core = m_parent->sessionOps();
    QFuture<void> checked
        = async::then(core.sessionGetToggleOption(sessionId, u"show-quality-monitor"_s), this,
            [this](const std::optional<bool> &answer) {
                // An absent answer counts as off.
                const bool show = answer.value_or(false);
                if (show == m_show)
                    return;
                m_show = show;
                Q_EMIT showChanged(m_show);
            });
    return async::tolerant(checked, this, "[QualityMonitor] show-quality-monitor unread:");
}

void QualityMonitorModel::updateQualityStatus(const QJsonObject &event)
{
    struct Field {
        QLatin1StringView key;
        std::optional<QString> QualityMonitorData::*field;
    };
    // The order matters when "fps" is bad: speed stands before it and is kept, while delay and the
    // rest are not reached.
    static const Field kFields[] = {
        {"speed"_L1, &QualityMonitorData::speed},
        {"fps"_L1, &QualityMonitorData::fps},
        {"delay"_L1, &QualityMonitorData::delay},
        {"target_bitrate"_L1, &QualityMonitorData::targetBitrate},
        {"codec_format"_L1, &QualityMonitorData::codecFormat},
        {"chroma"_L1, &QualityMonitorData::chroma},
    };
    try {
        for (const Field &field : kFields) {
            const std::optional<QString> text = figureOf(event, field.key);
            if (!text)
                continue;
            if (field.key != "fps"_L1) {
                m_data.*field.field = *text;
                continue;
            }
            // The outer optional says whether to touch the figure, the inner one what to store, so
            // an inner none clears the rate back to "-".
            if (const auto fps = fpsOf(*text))
                m_data.fps = *fps;
        }
    } catch (const std::exception &error) {
        qCDebug(lcSession).noquote() << "[QualityMonitor] update ended early:" << error.what();
        return;
    }
    Q_EMIT dataChanged();
}

std::optional<std::optional<QString>> QualityMonitorModel::fpsOf(const QString &text) const
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isObject())
        throw std::invalid_argument(
            "\"fps\" is not a JSON object: " + error.errorString().toStdString());
    const QJsonObject rates = document.object();
    // Without peer information the rates cannot be matched to a display, so the figure is cleared
    // rather than kept.
    if (!m_parent || !m_parent->ffiModel().peerInfo().isSet)
        return std::optional<QString>();
    const PeerInfo &peer = m_parent->ffiModel().peerInfo();
    // With display 1 shown, {"0":30,"1":25} gives "25"; a missing key keeps the previous figure.
    // The value -1 means all displays are shown.
    if (peer.currentDisplay != -1) {
        const QString key = QString::number(peer.currentDisplay);
        if (!rates.contains(key))
            return std::nullopt;
        return std::optional<QString>(numberText(rates.value(key)));
    }
    if (rates.isEmpty())
        return std::nullopt;
    QStringList perDisplay;
    // Walks the peer's displays, not the object's keys, so positions stay aligned: three displays
    // with {"0":30,"2":15} give "30 0 15".
    for (qsizetype display = 0; display < peer.displays.size(); ++display) {
        const QJsonValue rate = rates.value(QString::number(display));
        perDisplay.append(rate.isUndefined() ? u"0"_s : numberText(rate));
    }
    return std::optional<QString>(perDisplay.join(u' '));
}
