/*
 * Posts the cursor's position once at start and, when the period is positive, runs a thread that
 * waits a period, switches the shape and moves the cursor a quarter circle, over and over.
 * Stopping sets a flag under the mutex and wakes the thread from its pause. The flag stays set, so
 * a later start posts a position but makes no thread.
 */
#include "DemoCursorMotion.h"

#include <cmath>
#include <numbers>

#include "CoreLog.h"
#include "DemoCursors.h"
#include "EventChannel.h"

namespace quorvane::core {

namespace {

using namespace std::chrono_literals;

constexpr int kSteps = 12;
constexpr auto kStepInterval = 40ms;

} // namespace

// The shape from demoCursor counts as sent already, so switchShape posts its id without the image.
DemoCursorMotion::DemoCursorMotion(EventChannel &events, std::chrono::milliseconds period)
    : m_events(events)
    , m_period(period)
    , m_sentImages {demoCursor().id}
{
}

DemoCursorMotion::~DemoCursorMotion()
{
    stop();
}

void DemoCursorMotion::start(FrameRect area)
{
    postPosition(area.x + area.width / 2, area.y + area.height / 2);
    std::lock_guard lock(m_mutex);
    // Assigning over a joinable std::thread would terminate the process, so a second start leaves
    // the running one alone.
    if (m_period.count() > 0 && !m_thread.joinable() && !m_stopping)
        m_thread = std::thread(
            [this, area] { runLogged("moving the demo cursor", [this, area] { run(area); }); });
}

void DemoCursorMotion::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined after the mutex is released, since the thread needs it to leave sleep; a thread
    // cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool DemoCursorMotion::sleep(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    // True after the full delay, false as soon as stopping is set.
    return !m_wake.wait_for(lock, delay, [this] { return m_stopping; });
}

void DemoCursorMotion::run(FrameRect area)
{
    const double centreX = area.x + area.width / 2.0;
    const double centreY = area.y + area.height / 2.0;
    const double radius = std::min(area.width, area.height) / 4.0;
    double angle = 0;
    while (sleep(m_period)) {
        switchShape();
        for (int step = 0; step < kSteps; ++step) {
            // Twelve steps of 7.5 degrees; the angle carries over, so four rounds close the
            // circle.
            angle += std::numbers::pi / 2 / kSteps;
            postPosition(
                int(centreX + radius * std::cos(angle)), int(centreY + radius * std::sin(angle)));
            if (!sleep(kStepInterval))
                return;
        }
    }
}

void DemoCursorMotion::switchShape()
{
    const std::vector<CursorImage> &shapes = demoCursors();
    const CursorImage &shape = shapes[m_next % shapes.size()];
    ++m_next;
    // True only the first time an id is inserted, so an image is posted once, ahead of the event
    // that names it.
    if (m_sentImages.insert(shape.id).second)
        m_events.postCursor(shape);
    nlohmann::ordered_json cursorId = namedEvent("cursor_id");
    cursorId["id"] = shape.id;
    m_events.postEvent(cursorId);
}

void DemoCursorMotion::postPosition(int x, int y)
{
    nlohmann::ordered_json position = namedEvent("cursor_position");
    position["x"] = std::to_string(x);
    position["y"] = std::to_string(y);
    m_events.postEvent(position);
}

} // namespace quorvane::core
