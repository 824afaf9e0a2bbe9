/// The process-wide routing of port numbers to their receivers, and the host post function the
/// core calls. The post function carries no user data, so the hub is the one process-wide
/// object it can reach; it is made on first use and never destroyed, so a core thread that
/// posts while the process shuts down still finds it.
///
/// Ports live in a table of slots; a port number names a slot and the generation of its
/// occupant, so a number that outlived its port finds a newer generation and is refused. A post
/// takes no lock: it claims the slot with one atomic step and hands the record to the
/// receiver, which copies it, all on the posting thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

#include "QuorvaneAbi.h"
#include "binding/WireValue.h"

/// One message as it arrived: its value, or why it could not be read.
struct PortMessage {
    WireValue value;
    QString readError; ///< non-empty when the posted record could not be read

    /// Reads a posted record, which stays the core's; its kind-8 elements are released.
    static PortMessage read(const CoreValue *record);
};

/// What a port number leads to.
class PortReceiver
{
public:
    /// Takes one message, on the posting thread, outside every lock of the hub: the record is
    /// the core's until this returns, so the receiver copies what it keeps. The hub does not
    /// let the port close (so the receiver does not go away) until this returns.
    virtual void receive(const CoreValue *record) = 0;
    /// The port was closed by PortHub::closeAllOf before any message came: free yourself.
    virtual void discard() { }

protected:
    virtual ~PortReceiver() = default;
};

class PortHub
{
public:
    enum class Kind {
        Stream, ///< takes messages until closed
        OneShot, ///< its first message closes it: every later post is refused
    };

    static PortHub &instance();

    /// The host post function handed to the core: hands the message to the port's receiver
    /// and answers true, or answers false for an unknown or closed port. Safe from any thread.
    static bool post(int64_t port, CoreValue *message) noexcept;

    /// A new port for `receiver`; `owner` tags it for closeAllOf.
    qint64 open(PortReceiver *receiver, Kind kind, const void *owner = nullptr);
    /// Refuses further posts and waits until no post is inside the receiver. True when this
    /// call closed the port; false when it was closed already or (one-shot) a message claimed
    /// it, in which case that message's receiver call has returned.
    bool close(qint64 number);
    /// Closes every open port tagged with `owner`, calling `discard` on its receiver, and waits
    /// until no post is inside any receiver of that owner.
    void closeAllOf(const void *owner);

    /// Number of open ports; for tests and leak checks.
    int openPortCount() const { return m_openCount.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<uint64_t> state {0}; ///< generation, open and one-shot flags, posts inside
        std::atomic<PortReceiver *> receiver {nullptr};
        std::atomic<const void *> owner {nullptr};
    };
    static constexpr uint32_t kChunkSize = 1024;
    static constexpr uint32_t kMaxChunks = 4096;

    PortHub() = default;
    bool deliver(int64_t number, const CoreValue *message);
    /// The slot a port number names (null for none), its index, and the generation the number
    /// expects to find there.
    struct Named {
        Slot *slot = nullptr;
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    Named find(qint64 number) const;
    Slot *slotOf(uint32_t index) const;
    void freeSlot(uint32_t index, Slot &slot);
    static void waitUntilIdle(Slot &slot, uint32_t generation);

    std::array<std::atomic<Slot *>, kMaxChunks> m_chunks {};
    std::atomic<uint32_t> m_slotCount {0};
    std::atomic<int> m_openCount {0};

    std::mutex m_freeMutex;
    std::vector<uint32_t> m_freeSlots; // guarded by m_freeMutex
};
