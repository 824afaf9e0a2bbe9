/// A session with the demo peer, driven through the binding as a window drives it: added,
/// started (again, for a moved tab), its streams' items kept in arrival order, frames read
/// through the core's session_get_rgba. Closes the session in the core when it goes.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include "TestCore.h"
#include "binding/CoreErrors.h"
#include "binding/QuorvaneImpl.h"

class DemoSession
{
public:
    /// The connection kinds, in the core's numbering.
    enum class Kind { RemoteControl, FileTransfer, PortForward, Rdp, ViewCamera, Terminal };

    explicit DemoSession(QuorvaneImpl &core, QString peerId = QStringLiteral("demo-peer"),
        QUuid id = QUuid::createUuid());
    ~DemoSession();

    const QUuid &id() const { return m_id; }
    const QString &peerId() const { return m_peerId; }

    /// session_add_sync; its answer.
    QString add(Kind kind = Kind::RemoteControl, const QString &password = {});
    /// Opens a stream for the session: the first starts it, a later one re-attaches it.
    void start();
    void startWithDisplays(const QList<qint32> &displays);
    void close();

    /// Streams opened so far; -1 below is the newest.
    int streamCount() const { return int(m_streams.size()); }
    bool streamEnded(int stream = -1) const;
    /// The named events of a stream, in order.
    QList<nlohmann::json> events(std::string_view name, int stream = -1) const;
    /// Waits for the `nth` event of that name on a stream; null after the time-out.
    nlohmann::json waitForEvent(std::string_view name, int nth = 1, int stream = -1);
    /// Whether the text "close" came on a stream.
    bool closeEventSeen(int stream = -1) const;
    int frameNotices(int display, int stream = -1) const;
    bool waitForFrameNotices(int display, int count, int stream = -1);
    int cursorImages(int stream = -1) const;

    /// The frame handed out for the display, copied; empty when there is none.
    QByteArray copyFrame(int display);
    void nextFrame(int display);

private:
    struct Stream;
    Stream &stream(int index) const;
    void listen(std::unique_ptr<CoreStream<EventToUI>> stream);

    QuorvaneImpl &m_core;
    QString m_peerId;
    QUuid m_id;
    bool m_open = false;
    std::vector<std::unique_ptr<Stream>> m_streams;
};

/// Waits for the future and answers the text of its error; empty when it succeeded.
template <class T> QString failureOf(QFuture<T> future)
{
    const std::exception_ptr error = testcore::errorOf(future);
    return error ? coreErrorText(error) : QString();
}
