/// Reading `CoreValue` records of the core into application-owned `WireValue`s, at once or by
/// way of a copy.
#pragma once

#include <cstddef>
#include <vector>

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

/// Posted records copied into bytes the application owns. The posting thread copies a record
/// (checked as readCoreValue checks it, its kind-8 elements released) into a buffer that keeps
/// its capacity, so it allocates nothing once the buffer is large enough; the receiving thread
/// builds the values from the copies later, and so allocates and frees them itself.
class CoreValueCopies
{
public:
    /// Copies a posted record; one that cannot be read is kept as the text of why.
    void append(const CoreValue *value);
    bool isEmpty() const { return m_bytes.empty(); }
    /// Forgets every copy and keeps the buffer.
    void clear() { m_bytes.clear(); }
    void swap(CoreValueCopies &other) noexcept { m_bytes.swap(other.m_bytes); }

    /// Reads the copies in the order they were made.
    class Cursor
    {
    public:
        bool atEnd() const { return m_at == m_end; }
        /// The next copy's value; throws CoreError with the text of why a record could not be
        /// read. Either way the cursor moves on.
        WireValue next();

    private:
        friend class CoreValueCopies;
        Cursor(const std::byte *begin, const std::byte *end)
            : m_at(begin)
            , m_end(end)
        {
        }
        const std::byte *m_at;
        const std::byte *m_end;
    };
    Cursor cursor() const { return {m_bytes.data(), m_bytes.data() + m_bytes.size()}; }
    /// Where `cursor` (one of this buffer's) stands, and a cursor from there on: a reader can
    /// stop after any copy and go on later.
    std::size_t offsetOf(const Cursor &cursor) const
    {
        return std::size_t(cursor.m_at - m_bytes.data());
    }
    Cursor cursorFrom(std::size_t offset) const
    {
        return {m_bytes.data() + offset, m_bytes.data() + m_bytes.size()};
    }

private:
    std::vector<std::byte> m_bytes;
};
