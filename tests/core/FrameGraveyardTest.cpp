// The frame sources of closed sessions: freed at once unless their frame is handed out, else
// when the application releases it or, failing that, once the grace time is over.

#include "ops/session/FrameGraveyard.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

#include "ops/session/FrameSource.h"

using namespace quorvane::core;

namespace {

/// A started source whose first frame is handed out: its notice came and nothing released it;
/// `read` lends it to the reader. At one frame a second the next one is not due while a test
/// runs.
std::shared_ptr<FrameSource> handingOut(int display, bool read = true)
{
    struct Notice {
        std::mutex mutex;
        std::condition_variable came;
        bool seen = false;
    };
    auto notice = std::make_shared<Notice>();
    auto source = std::make_shared<FrameSource>(display, FrameSize {64, 48}, 1, [notice](int) {
        std::lock_guard lock(notice->mutex);
        notice->seen = true;
        notice->came.notify_all();
    });
    source->start();
    std::unique_lock lock(notice->mutex);
    notice->came.wait(lock, [&] { return notice->seen; });
    if (read) {
        EXPECT_NE(source->frame(), nullptr);
    }
    return source;
}

Uuid session(uint8_t n)
{
    Uuid id;
    id.bytes[15] = n;
    return id;
}

} // namespace

TEST(FrameGraveyard, KeepsOnlyHandedOutFramesUntilReleasedOrTheGraceTimeIsOver)
{
    FrameGraveyard graveyard;

    // Nothing handed out; handed out but never read; read and released: freed with the burial.
    auto neverStarted = std::make_shared<FrameSource>(0, FrameSize {64, 48}, 1, [](int) {});
    auto unread = handingOut(1, false);
    auto released = handingOut(2);
    released->release();
    const std::weak_ptr<FrameSource> goneNow[] = {neverStarted, unread, released};
    graveyard.bury(session(1), {std::move(neverStarted), std::move(unread), std::move(released)});
    EXPECT_EQ(graveyard.size(), 0u);
    for (const auto &source : goneNow)
        EXPECT_TRUE(source.expired());

    // Handed out: kept, each until its own release.
    auto readA = handingOut(0);
    auto readB = handingOut(0);
    const std::weak_ptr<FrameSource> a = readA;
    const std::weak_ptr<FrameSource> b = readB;
    graveyard.bury(session(2), {std::move(readA)});
    graveyard.bury(session(3), {std::move(readB)});
    EXPECT_EQ(graveyard.size(), 2u);
    EXPECT_FALSE(graveyard.release(session(2), 1)) << "another display of the session";
    EXPECT_FALSE(graveyard.release(session(4), 0)) << "another session";
    EXPECT_TRUE(graveyard.release(session(2), 0));
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(graveyard.size(session(3)), 1u);

    // Never released: kept for the grace time only.
    const auto buried = FrameGraveyard::Clock::now();
    graveyard.sweep(buried);
    EXPECT_FALSE(b.expired());
    graveyard.sweep(buried + FrameGraveyard::kGrace + std::chrono::seconds(1));
    EXPECT_TRUE(b.expired());
    EXPECT_EQ(graveyard.size(), 0u);
}
