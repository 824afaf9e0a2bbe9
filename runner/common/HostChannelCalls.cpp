/*
 * Turns a decoded channel call into a single pointer move. The arguments become a delta, the delta
 * is added to the position read from the SystemPointer, and the sum goes back through moveTo.
 * Unusable arguments still make a handled call with a zero delta, so the reply's value tells only
 * whether the position could be read.
 */
#include "HostChannelCalls.h"

#include <algorithm>
#include <limits>

namespace runner {

namespace {

// Null stands for an absent entry, so callers pass lookup results on unchecked. An int64_t or
// double also gives 0 rather than a converted number.
int32_t bumpCoordinate(const HostValue *value)
{
    if (!value)
        return 0;
    const auto *number = std::get_if<int32_t>(&value->value);
    return number ? *number : 0;
}

const HostValue *mapValue(const HostMap &map, std::string_view key)
{
    // Keys that are not strings are skipped, and the first match wins.
    for (const auto &[entryKey, entryValue] : map) {
        const auto *text = std::get_if<std::string>(&entryKey.value);
        if (text && *text == key)
            return &entryValue;
    }
    return nullptr;
}

int32_t clampedSum(int32_t from, int32_t delta)
{
    // Widening one operand first makes the addition 64-bit: 2147483647 + 1 reaches 2147483648 and
    // is then clamped to 2147483647 instead of overflowing.
    const int64_t sum = int64_t {from} + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(
        sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

PointerDelta readBumpMouseArguments(const HostValue &arguments)
{
    if (const auto *map = std::get_if<HostMap>(&arguments.value))
        return {bumpCoordinate(mapValue(*map, "dx")), bumpCoordinate(mapValue(*map, "dy"))};
    if (const auto *list = std::get_if<HostList>(&arguments.value)) {
        return {bumpCoordinate(list->size() > 0 ? &(*list)[0] : nullptr),
            bumpCoordinate(list->size() > 1 ? &(*list)[1] : nullptr)};
    }
    return {};
}

PointerPosition relativeTarget(PointerPosition from, PointerDelta delta)
{
    return {clampedSum(from.x, delta.dx), clampedSum(from.y, delta.dy)};
}

bool moveCursorRelative(SystemPointer &pointer, PointerDelta delta)
{
    const std::optional<PointerPosition> from = pointer.position();
    if (!from)
        return false;
    pointer.moveTo(relativeTarget(*from, delta));
    return true;
}

HostReply handleHostChannelCall(
    std::string_view method, const HostValue &arguments, SystemPointer &pointer)
{
    if (method != kBumpMouseMethod)
        return {};
    return {true, {moveCursorRelative(pointer, readBumpMouseArguments(arguments))}};
}

} // namespace runner
