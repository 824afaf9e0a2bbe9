// The host channel's "bumpMouse": which arguments count, and a move that cannot overflow.

#include "HostChannelCalls.h"

#include <climits>
#include <gtest/gtest.h>

using namespace runner;

namespace {

// Follows a "bumpMouse" call from its loosely typed arguments to a pointer move: first the reading
// of the delta alone, then the whole call, then the clamped addition alone. FakePointer answers a
// position that a test can set or empty, and it records the moves asked of it without changing
// that position. Successive calls therefore start from the same point, not from where the last
// move led.
class FakePointer : public SystemPointer
{
public:
    std::optional<PointerPosition> at = PointerPosition {100, 200};
    std::vector<PointerPosition> moves;

    std::optional<PointerPosition> position() override { return at; }
    void moveTo(PointerPosition position) override { moves.push_back(position); }
};

HostValue text(const char *value)
{
    return {std::string(value)};
}

HostValue map(std::initializer_list<HostMapEntry> entries)
{
    return {HostMap(entries)};
}

} // namespace

TEST(HostChannelCalls, OnlyThirtyTwoBitIntegersCountAsCoordinates)
{
    // Each coordinate is judged by itself: in "64-bit values" dx is dropped to 0 while the dy of 2
    // still counts.
    const struct {
        const char *name;
        HostValue arguments;
        PointerDelta delta;
    } cases[] = {
        {"a map", map({{text("dx"), {int32_t {5}}}, {text("dy"), {int32_t {-3}}}}), {5, -3}},
        {"a map with dx only", map({{text("dx"), {int32_t {5}}}}), {5, 0}},
        {"a list", {HostList {{int32_t {5}}, {int32_t {-3}}}}, {5, -3}},
        {"a list of one", {HostList {{int32_t {5}}}}, {5, 0}},
        {"an empty list", {HostList {}}, {0, 0}},
        {"64-bit values", map({{text("dx"), {int64_t {1} << 40}}, {text("dy"), {int32_t {2}}}}),
            {0, 2}},
        {"reals and texts", {HostList {{1.5}, text("7")}}, {0, 0}},
        {"keys that are not texts", map({{{int32_t {0}}, {int32_t {5}}}}), {0, 0}},
        {"no arguments", {}, {0, 0}},
        {"a number", {int32_t {5}}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBumpMouseArguments(c.arguments), c.delta);
    }
}

TEST(HostChannelCalls, BumpMouseMovesThePointerAndAnswersWhetherItCould)
{
    FakePointer pointer;
    HostReply reply = handleHostChannelCall(
        "bumpMouse", map({{text("dx"), {int32_t {5}}}, {text("dy"), {int32_t {-3}}}}), pointer);
    EXPECT_TRUE(reply.implemented);
    EXPECT_EQ(std::get<bool>(reply.result.value), true);
    // 100 + 5 gives 105 and 200 - 3 gives 197.
    EXPECT_EQ(pointer.moves, (std::vector<PointerPosition> {{105, 197}}));

    // Unusable arguments still move by (0, 0).
    reply = handleHostChannelCall("bumpMouse", text("x"), pointer);
    EXPECT_EQ(std::get<bool>(reply.result.value), true);
    EXPECT_EQ(pointer.moves.back(), (PointerPosition {100, 200}));

    pointer.at.reset();
    reply = handleHostChannelCall("bumpMouse", {HostList {{int32_t {1}}}}, pointer);
    EXPECT_EQ(std::get<bool>(reply.result.value), false);
    // Still the two moves from before: without a known position no move is asked for.
    EXPECT_EQ(pointer.moves.size(), 2u);

    EXPECT_FALSE(handleHostChannelCall("moveMouse", {}, pointer).implemented);
}

TEST(HostChannelCalls, RelativeMovesAreClampedInsteadOfWrapping)
{
    // Plain int addition would overflow here, so each axis must stop at its own limit.
    EXPECT_EQ(relativeTarget({INT_MAX - 1, INT_MIN + 1}, {10, -10}),
        (PointerPosition {INT_MAX, INT_MIN}));
    EXPECT_EQ(relativeTarget({-5, 5}, {INT_MIN, INT_MAX}), (PointerPosition {INT_MIN, INT_MAX}));
    EXPECT_EQ(relativeTarget({-5, 5}, {3, -3}), (PointerPosition {-2, 2}));
}
