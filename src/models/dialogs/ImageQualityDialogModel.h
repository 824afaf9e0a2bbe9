/// The custom image quality dialog's state for one session: which controls the peer and the
/// server allow (the frame rate from peer version 1.2.0, qualities above 100 % from 1.2.2, neither
/// over the public server on a relayed connection), the values it opens with, and sending them.
/// The first change, or closing the dialog, hands the core the quality and the frame rate (when
/// shown) once; after that only what changed is sent. The dialog owns it. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

class FFI;

class ImageQualityDialogModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultQuality = 50;
    static constexpr int kMinQuality = 10;
    static constexpr int kMaxQuality = 100;
    static constexpr int kMaxMoreQuality = 2000;
    static constexpr int kDefaultFps = 30;
    static constexpr int kMinFps = 5;
    static constexpr int kMaxFps = 120;

    ImageQualityDialogModel(FFI &session, const QString &peerId, QObject *parent = nullptr);

    /// Reads the gates and the initial values; the getters below hold them once it finished.
    QFuture<void> load();

    bool hideFps() const { return m_hideFps; }
    bool hideMore() const { return m_hideMore; }
    double initialQuality() const { return m_initialQuality; }
    double initialFps() const { return m_initialFps; }

    /// Sends what is given (the fraction dropped), then whatever was never sent yet.
    QFuture<void> setCustomValues(
        std::optional<double> quality = std::nullopt, std::optional<double> fps = std::nullopt);

    /// `quality` when it lies in the allowed range, else the default.
    static double clampedQuality(double quality, bool moreOffered);
    static double clampedFps(double fps);

private:
    QFuture<void> sendQuality(double quality);
    QFuture<void> sendFps(double fps);

    QPointer<FFI> m_session;
    QString m_peerId;
    bool m_hideFps = false;
    bool m_hideMore = false;
    double m_initialQuality = kDefaultQuality;
    double m_initialFps = kDefaultFps;
    bool m_qualitySent = false;
    bool m_fpsSent = false;
};
