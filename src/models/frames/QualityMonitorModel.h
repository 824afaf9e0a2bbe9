/// The connection figures the core reports for one session (speed, frame rate, delay, target
/// bitrate, codec, chroma) and whether the quality overlay is shown. Owned by the session
/// object, which it refers back to without keeping it alive. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class FFI;

/// Every field stays none until the core reports it; the overlay shows "-" for none.
struct QualityMonitorData {
    std::optional<QString> speed;
    /// One number, or one per display separated by single blanks while all are shown.
    std::optional<QString> fps;
    std::optional<QString> delay;
    std::optional<QString> targetBitrate;
    std::optional<QString> codecFormat;
    std::optional<QString> chroma;

    bool operator==(const QualityMonitorData &) const = default;
};

class QualityMonitorModel : public QObject
{
    Q_OBJECT

public:
    explicit QualityMonitorModel(FFI &parent);

    bool show() const { return m_show; }
    const QualityMonitorData &data() const { return m_data; }

    /// Reads the session toggle "show-quality-monitor"; `showChanged` when that changed it.
    QFuture<void> checkShowQualityMonitor(const QUuid &sessionId);
    /// Takes the non-empty figures of an "update_quality_status" event. A bad "fps" text ends
    /// the update there, keeping the figures already taken, and notifies nothing.
    void updateQualityStatus(const QJsonObject &event);

Q_SIGNALS:
    void showChanged(bool show);
    /// The figures were updated.
    void dataChanged();

private:
    /// The frame rate shown for the "fps" object of an event; none keeps the previous one.
    std::optional<std::optional<QString>> fpsOf(const QString &text) const;

    QPointer<FFI> m_parent;
    bool m_show = false;
    QualityMonitorData m_data;
};
