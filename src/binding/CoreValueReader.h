/// Reading `CoreValue` records of the core into application-owned `WireValue`s.
#pragma once

#include "binding/WireValue.h"

struct CoreValue;

/// How a reader treats kind-8 lists, whose elements the receiver may keep.
enum class ExternalDataPolicy {
    /// The record stays the core's (a synchronous return): copy, never release.
    Borrow,
    /// The record was posted to us: copy, then hand the elements back through their release
    /// function, since we no longer use them.
    CopyAndRelease,
};

/// Reads a value tree. Throws CoreError with "Can't read invalid data type " and the kind, or
/// "Can't read invalid typed data type " and the element kind, on a record it cannot read
/// (also a null pointer, a negative length or a tree nested deeper than kMaxCoreValueDepth).
WireValue readCoreValue(const CoreValue *value, ExternalDataPolicy policy);

inline constexpr int kMaxCoreValueDepth = 64;
