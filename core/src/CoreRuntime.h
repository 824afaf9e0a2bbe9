/// What the generated wire_ entries call: argument decoding and the three call kinds.
#pragma once

#include "Call.h"
#include "QuorvaneAbi.h"

#define QUORVANE_EXPORT __attribute__((visibility("default")))

namespace quorvane::core {

// Each reads an argument buffer the application filled and frees it: the core owns the
// buffers from the call on.
Arg takeText(wire_uint_8_list *list);
Arg takeOptText(wire_uint_8_list *list);
Arg takeBytes(wire_uint_8_list *list);
Arg takeUuid(wire_uint_8_list *list);
Arg takeInt32List(wire_int_32_list *list);
inline Arg takeBool(bool value)
{
    return Arg(std::in_place_type<bool>, value);
}
inline Arg takeI32(int32_t value)
{
    return Arg(std::in_place_type<int32_t>, value);
}
inline Arg takeU32(uint32_t value)
{
    return Arg(std::in_place_type<uint32_t>, value);
}
inline Arg takeUSize(uintptr_t value)
{
    return Arg(std::in_place_type<uint64_t>, value);
}

/// A synchronous call, carried out on the calling thread; answers [value, ok].
WireSyncReturn runSync(OpId op, ArgList args);
/// An asynchronous call, carried out on its session's worker; posts one answer to `port`.
void runAsync(OpId op, int64_t port, ArgList args);
/// A stream, started on its session's worker; its handler posts to the stream's sink.
void runStream(OpId op, int64_t port, ArgList args);

} // namespace quorvane::core
