/// The peer's mouse cursor in one session: where it stands on the peer's desktop, which shape
/// it shows (with the caches of decoded images and raw pixels behind it) and whether the peer
/// or the local user moved it last; maps view positions to remote ones for touch input. Owned
/// by the session's FFI; lives on its window's thread. Repaint on changed().
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>

#include "models/cursor/CursorData.h"
#include "models/cursor/CursorLinks.h"

class ModelContext;
class NativeCursors;
class WindowCursors;

class CursorModel : public QObject
{
    Q_OBJECT

public:
    /// Where a cursor never placed stands: out of sight.
    static constexpr double kUnplaced = -10000;
    /// How many decoded images are kept while the remote cursor is drawn, and how many
    /// switched-away shapes keep their pixels.
    static constexpr int kImageLimit = 64;
    static constexpr int kSwitchedAwayLimit = 64;
    /// The peer counts as in control for this long after it moved its cursor.
    static constexpr std::chrono::milliseconds kPeerControlProtection {1000};

    CursorModel(
        ModelContext &context, std::unique_ptr<CursorLinks> links, QObject *parent = nullptr);
    ~CursorModel() override;

    // Identity.
    const QString &peerId() const { return m_peerId; }
    void setPeerId(const QString &peerId) { m_peerId = peerId; }
    /// The current cursor id ("-1": none of the peer's is known yet).
    const QString &id() const { return m_id; }
    /// A new id also clears the unavailable mark.
    void setId(const QString &id);
    int instanceNumber() const { return m_instanceNumber; }
    int epoch() const { return m_epoch; }

    // Position, in remote coordinates.
    double x() const { return m_x; }
    double y() const { return m_y; }
    QPointF offset() const { return {m_x, m_y}; }
    double displayOriginX() const { return m_displayOriginX; }
    double displayOriginY() const { return m_displayOriginY; }
    /// The canvas's scale and device pixel ratio.
    double scale() const;
    double devicePixelRatio() const;

    /// A "cursor_position" event: the peer moved its cursor to "x", "y" (texts of numbers).
    void updateCursorPosition(const QJsonObject &event, const QString &peerId);
    /// Whether positions still belong to the first two seconds after the first one (the peer
    /// reporting where its cursor stands as the connection opens).
    bool isConnIn2Secs();
    /// Fewer than 1000 ms passed since the peer last moved its cursor.
    bool isPeerControlProtected() const;
    bool localControlRegained() const { return m_localControlRegained; }
    void setLocalControlRegained(bool regained) { m_localControlRegained = regained; }

    /// The part of the remote desktop the view shows, in remote coordinates.
    QRectF getVisibleRect() const;
    /// The remote point under a view position.
    QPointF getNewPos(double x, double y) const;
    /// The remote point under view position `p` when it lies in the visible part and in the
    /// displays in view (edges included).
    std::optional<QPointF> getRemotePosInRect(QPointF p) const;
    bool isInRemoteRect(QPointF p) const { return getRemotePosInRect(p).has_value(); }

    /// The touch gestures' absolute move: true (and the pointer moved) when (x, y) lies over
    /// the displays.
    QFuture<bool> move(double x, double y);
    /// Places the cursor at the remote point under the view's top-left corner.
    void moveLocal();
    /// A touch drag by `delta` (view pixels) with the finger at `position`.
    QFuture<void> updatePan(QPointF delta, QPointF position, bool touchMode);
    /// At the start of a one-finger drag: gathers the other remote windows on the next turn.
    void trySetRemoteWindowCoords();
    void clearRemoteWindowCoords();
    /// Whether a view position lies within this window's frame.
    bool isInCurrentWindow(double x, double y) const;
    /// The displays in view now start at (x, y); with `updateCursorPos` the cursor and the
    /// peer's pointer move there.
    void updateDisplayOrigin(double x, double y, bool updateCursorPos = true);

    // Shapes and images.
    /// A shape from the peer or the core. A shape that fails the checks counts as one that
    /// cannot be decoded.
    void updateCursorData(const QString &id, qint64 hotx, qint64 hoty, qint64 width, qint64 height,
        const QByteArray &colors);
    /// Makes the current id's shape current, fetching it when its image is gone.
    void updateCursorId();
    /// The current cursor's image (null: draw the default cursor). Fetches the shape again
    /// when the current id has data but no cached image (evicted); until it arrives the
    /// previous image keeps showing.
    QImage image();
    double hotx() const { return m_hotx; }
    double hoty() const { return m_hoty; }
    const CursorDataPtr &currentCursorData() const { return m_currentCursorData; }
    CursorDataPtr cachedData(const QString &id) const { return m_cursorDataCache.value(id); }
    /// The current id when its shape could not be obtained.
    const std::optional<QString> &unavailableId() const { return m_unavailableId; }
    /// Fetches the current id's shape from the core (once at a time, not once unavailable).
    void restorePixels(const QString &id);
    bool isFetching(const QString &id) const { return m_fetchingIds.contains(id); }
    /// The decoded images kept: 64 while the remote cursor is drawn, else 1.
    int imageLimit() const;
    bool showsRemoteCursor() const;
    /// Cached image ids, least recently used first.
    QStringList cachedImageIds() const;
    /// Switched-away ids whose pixels are kept, oldest first.
    const QStringList &switchedAwayIds() const { return m_switchedAwayIds; }

    // Native cursors (see CustomCursor.h).
    NativeCursors &nativeCursors();
    /// This model's key for `data` at `scale` (applies the scale to `data`).
    QString nativeKey(CursorData &data, double scale);
    bool hasKey(const QString &key) const { return m_registeredKeys.contains(key); }
    void addKey(const QString &key) { m_registeredKeys.insert(key); }
    /// A native registration holds `data`'s pixels now.
    void registered(const CursorDataPtr &data);
    bool isRegistered(const QString &id) const { return m_registeredIds.contains(id); }
    void forgetRegistration(const QString &id) { m_registeredIds.remove(id); }
    /// `key` was handed to the view for `data` (the forbidden sign is not remembered).
    void shown(const CursorData &data, const QString &key);
    const std::optional<QString> &lastShownKey() const { return m_lastShownKey; }

    // Life.
    /// The session closed: forgets the shapes, deletes the native cursors and drops work still
    /// running; the id, peer id and display origin stay.
    void clear();
    /// Forgets every decoded image.
    void disposeImages();

Q_SIGNALS:
    /// Anything shown changed: position, shape or image.
    void changed();

private:
    struct ImageEntry {
        QString id;
        QImage image;
        double hotx = 0;
        double hoty = 0;
    };

    std::chrono::milliseconds now() const;
    bool moveLocalIfInRemoteRect(double x, double y);
    QFuture<void> handleTouchMode(QPointF delta, QPointF position);
    std::optional<ImageEntry> takeImage(const QString &id);
    bool updateCurData();
    void evictImages();
    void switchedAway(const CursorDataPtr &data);
    void markUnavailable(int epoch, const QString &id);
    void onShapeFetched(int epoch, const QString &id, QFuture<std::optional<CursorShape>> fetch);
    void deleteNativeCursors();
    void notify();

    ModelContext &m_context;
    QPointer<WindowCursors> m_windowCursors; // the window's; gone only as the window closes
    std::unique_ptr<CursorLinks> m_links;

    QImage m_image;
    std::vector<ImageEntry> m_imageCache; // least recently used first
    CursorDataPtr m_currentCursorData;
    QHash<QString, CursorDataPtr> m_cursorDataCache;
    QSet<QString> m_registeredKeys;
    double m_x = kUnplaced;
    double m_y = kUnplaced;
    QString m_id;
    double m_hotx = 0;
    double m_hoty = 0;
    double m_displayOriginX = 0;
    double m_displayOriginY = 0;
    std::optional<std::chrono::milliseconds> m_firstPositionTime;
    std::optional<QRectF> m_currentWindowFrame;
    bool m_localControlRegained = true;
    std::chrono::milliseconds m_lastPeerMouse;
    QString m_peerId;
    QSet<QString> m_fetchingIds;
    int m_instanceNumber;
    QSet<QString> m_registeredIds;
    QStringList m_switchedAwayIds;
    std::optional<QString> m_lastShownKey;
    std::optional<QString> m_unavailableId;
    int m_epoch = 0;
};
