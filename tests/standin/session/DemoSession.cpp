/*
 * Drives one session of the core and records what its streams deliver, so a test can ask
 * afterwards what arrived. A start opens a stream whose items are appended to a list; the query
 * methods rescan that list from its beginning, and the waits repeat such a query in the Qt event
 * loop until it is satisfied or time runs out. Frames take another route: a notice in the stream
 * announces one, the pixels are copied from the core's buffer, and nextFrame releases it. The
 * destructor closes a session still marked open.
 */
#include "DemoSession.h"

#include <QTest>

#include "TestCore.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

constexpr int kWaitMs = 5000;

SessionGetRgbaFn rgbaReader()
{
    return reinterpret_cast<SessionGetRgbaFn>(testcore::library().resolve("session_get_rgba"));
}

} // namespace

struct DemoSession::Stream {
    std::unique_ptr<CoreStream<EventToUI>> stream;
    QList<EventToUI> items;
    bool ended = false;
};

DemoSession::DemoSession(QuorvaneImpl &core, QString peerId, QUuid id)
    : m_core(core)
    , m_peerId(std::move(peerId))
    , m_id(id)
{
}

DemoSession::~DemoSession()
{
    if (m_open)
        close();
}

QString DemoSession::add(Kind kind, const QString &password)
{
    // Set before the call, so the destructor closes the session even if the core answers with an
    // error text.
    m_open = true;
    return m_core.sessionAddSync(m_id, m_peerId, kind == Kind::FileTransfer,
        kind == Kind::ViewCamera, kind == Kind::PortForward || kind == Kind::Rdp, kind == Kind::Rdp,
        kind == Kind::Terminal, QString(), false, password, false, std::nullopt, QString());
}

void DemoSession::listen(std::unique_ptr<CoreStream<EventToUI>> stream)
{
    m_open = true;
    auto kept = std::make_unique<Stream>();
    Stream *raw = kept.get();
    // The lambdas hold a plain pointer to the record. It lives on the heap, so moving its
    // unique_ptr into m_streams, or growing that vector, leaves the address unchanged.
    QObject::connect(
        stream.get(), &CoreStreamBase::closed, stream.get(), [raw] { raw->ended = true; });
    QObject::connect(
        stream.get(), &CoreStreamBase::failed, stream.get(), [raw] { raw->ended = true; });
    // Both end signals are connected by now, so an end reported as soon as listening begins is
    // still noted.
    stream->listen([raw](const EventToUI &item) { raw->items.append(item); });
    raw->stream = std::move(stream);
    m_streams.push_back(std::move(kept));
}

void DemoSession::start()
{
    listen(m_core.sessionStart(m_id, m_peerId));
}

void DemoSession::startWithDisplays(const QList<qint32> &displays)
{
    listen(m_core.sessionStartWithDisplays(m_id, m_peerId, displays));
}

void DemoSession::close()
{
    // Cleared first, so a later destructor does not close the session a second time.
    m_open = false;
    testcore::waitFor(m_core.sessionClose(m_id));
}

DemoSession::Stream &DemoSession::stream(int index) const
{
    // Negative indexes count from the newest: with three streams, -1 becomes 2 and -3 becomes 0.
    // An index still out of range makes at() throw.
    if (index < 0)
        index += int(m_streams.size());
    return *m_streams.at(std::size_t(index));
}

bool DemoSession::streamEnded(int index) const
{
    return stream(index).ended;
}

QList<json> DemoSession::events(std::string_view name, int index) const
{
    QList<json> found;
    for (const EventToUI &item : stream(index).items) {
        const auto *event = item.as<EventToUI::Event>();
        // The bare text "close" is no JSON object; closeEventSeen looks for it instead.
        if (!event || event->field0 == u"close"_s)
            continue;
        // With exceptions off, malformed text gives a discarded value, which is_object() turns
        // away.
        json parsed = json::parse(event->field0.toStdString(), nullptr, false);
        if (parsed.is_object() && parsed.value("name", "") == name)
            found.append(std::move(parsed));
    }
    return found;
}

json DemoSession::waitForEvent(std::string_view name, int nth, int index)
{
    (void)QTest::qWaitFor([&] { return events(name, index).size() >= nth; }, kWaitMs);
    // Queried again because the wait keeps no result. nth counts from 1, so nth 2 needs two
    // matches and returns found[1].
    const QList<json> found = events(name, index);
    return found.size() >= nth ? found.at(nth - 1) : json();
}

bool DemoSession::closeEventSeen(int index) const
{
    for (const EventToUI &item : stream(index).items) {
        if (const auto *event = item.as<EventToUI::Event>(); event && event->field0 == u"close"_s)
            return true;
    }
    return false;
}

int DemoSession::frameNotices(int display, int index) const
{
    int count = 0;
    for (const EventToUI &item : stream(index).items) {
        if (const auto *rgba = item.as<EventToUI::Rgba>(); rgba && rgba->field0 == display)
            ++count;
    }
    return count;
}

bool DemoSession::waitForFrameNotices(int display, int count, int index)
{
    return QTest::qWaitFor([&] { return frameNotices(display, index) >= count; }, kWaitMs);
}

int DemoSession::cursorImages(int index) const
{
    int count = 0;
    for (const EventToUI &item : stream(index).items)
        count += item.as<EventToUI::Cursor>() ? 1 : 0;
    return count;
}

QByteArray DemoSession::copyFrame(int display)
{
    const quint64 size = m_core.sessionGetRgbaSize(m_id, quint64(display));
    const uint8_t *pixels
        = rgbaReader()(m_id.toString(QUuid::WithoutBraces).toUtf8().constData(), display);
    if (size == 0 || !pixels)
        return {};
    return QByteArray(reinterpret_cast<const char *>(pixels), qsizetype(size));
}

void DemoSession::nextFrame(int display)
{
    m_core.sessionNextRgba(m_id, quint64(display));
}
