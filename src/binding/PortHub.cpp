#include "PortHub.h"

#include <thread>

#include "binding/CoreErrors.h"
#include "binding/CoreValueReader.h"

namespace {

// A slot's state: the occupant's generation in the high 32 bits, then the open and one-shot
// flags, then the number of posts inside its receiver. A port number is the generation
// shifted left by 32 bits plus the slot index; generations run from 1 to 2^31 - 1, so every
// port number is positive and none is 0.
constexpr uint64_t kOpen = uint64_t(1) << 31;
constexpr uint64_t kOneShot = uint64_t(1) << 30;
constexpr uint64_t kInsideMask = kOneShot - 1;
constexpr uint32_t kMaxGeneration = (uint32_t(1) << 31) - 1;

uint32_t generationOf(uint64_t state)
{
    return uint32_t(state >> 32);
}

uint64_t postsInside(uint64_t state)
{
    return state & kInsideMask;
}

qint64 numberOf(uint32_t index, uint32_t generation)
{
    return qint64((uint64_t(generation) << 32) | index);
}

} // namespace

PortMessage PortMessage::read(const CoreValue *record)
{
    PortMessage received;
    try {
        received.value = readCoreValue(record, ExternalDataPolicy::CopyAndRelease);
    } catch (const std::exception &error) {
        received.readError = QString::fromUtf8(error.what());
    }
    return received;
}

PortHub &PortHub::instance()
{
    static PortHub *hub = new PortHub; // never destroyed, see the class comment
    return *hub;
}

bool PortHub::post(int64_t port, CoreValue *message) noexcept
{
    return instance().deliver(port, message);
}

PortHub::Slot *PortHub::slotOf(uint32_t index) const
{
    if (index >= m_slotCount.load(std::memory_order_acquire))
        return nullptr;
    Slot *chunk = m_chunks[index / kChunkSize].load(std::memory_order_acquire);
    return chunk ? &chunk[index % kChunkSize] : nullptr;
}

PortHub::Named PortHub::find(qint64 number) const
{
    if (number <= 0)
        return {};
    const auto index = uint32_t(uint64_t(number));
    return {slotOf(index), index, uint32_t(uint64_t(number) >> 32)};
}

bool PortHub::deliver(int64_t number, const CoreValue *message)
{
    const auto [slot, index, generation] = find(number);
    if (!slot)
        return false;
    // Claim the slot: count this post inside it, and close a one-shot port on the way.
    uint64_t state = slot->state.load(std::memory_order_acquire);
    uint64_t claimed = 0;
    do {
        if (generationOf(state) != generation || !(state & kOpen))
            return false;
        claimed = state + 1;
        if (state & kOneShot)
            claimed &= ~kOpen;
    } while (!slot->state.compare_exchange_weak(
        state, claimed, std::memory_order_acq_rel, std::memory_order_acquire));
    const bool oneShot = state & kOneShot;
    if (oneShot)
        m_openCount.fetch_sub(1, std::memory_order_relaxed);

    // Outside every lock: the receiver copies the record, which stays the core's.
    slot->receiver.load(std::memory_order_relaxed)->receive(message);

    const uint64_t after = slot->state.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // A claimed one-shot slot has no other post inside and nobody else frees it.
    if (oneShot && postsInside(after) == 0)
        freeSlot(index, *slot);
    return true;
}

qint64 PortHub::open(PortReceiver *receiver, Kind kind, const void *owner)
{
    uint32_t index = 0;
    {
        std::lock_guard lock(m_freeMutex);
        if (!m_freeSlots.empty()) {
            index = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            index = m_slotCount.load(std::memory_order_relaxed);
            const uint32_t chunk = index / kChunkSize;
            if (chunk >= kMaxChunks)
                throw CoreError(QStringLiteral("too many open ports"));
            if (index % kChunkSize == 0)
                m_chunks[chunk].store(new Slot[kChunkSize], std::memory_order_release);
            m_slotCount.store(index + 1, std::memory_order_release);
        }
    }
    Slot &slot = *slotOf(index);
    uint32_t generation = generationOf(slot.state.load(std::memory_order_relaxed)) + 1;
    if (generation > kMaxGeneration)
        generation = 1;
    slot.receiver.store(receiver, std::memory_order_relaxed);
    slot.owner.store(owner, std::memory_order_relaxed);
    uint64_t state = (uint64_t(generation) << 32) | kOpen;
    if (kind == Kind::OneShot)
        state |= kOneShot;
    m_openCount.fetch_add(1, std::memory_order_relaxed);
    slot.state.store(state, std::memory_order_release); // publishes receiver and owner
    return numberOf(index, generation);
}

bool PortHub::close(qint64 number)
{
    const auto [slot, index, generation] = find(number);
    if (!slot)
        return false;
    uint64_t state = slot->state.load(std::memory_order_acquire);
    for (;;) {
        if (generationOf(state) != generation)
            return false; // freed long ago
        if (!(state & kOpen)) {
            waitUntilIdle(*slot, generation); // a one-shot message may still be on its way in
            return false;
        }
        if (slot->state.compare_exchange_weak(
                state, state & ~kOpen, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    m_openCount.fetch_sub(1, std::memory_order_relaxed);
    waitUntilIdle(*slot, generation);
    freeSlot(index, *slot);
    return true;
}

void PortHub::closeAllOf(const void *owner)
{
    if (!owner)
        return;
    const uint32_t count = m_slotCount.load(std::memory_order_acquire);
    for (uint32_t index = 0; index < count; ++index) {
        Slot &slot = *slotOf(index);
        const uint64_t state = slot.state.load();
        // The owner read belongs to this occupant only if the state did not change around it.
        if (slot.owner.load() != owner || slot.state.load() != state)
            continue;
        const uint32_t generation = generationOf(state);
        const qint64 number = numberOf(index, generation);
        PortReceiver *receiver = slot.receiver.load(std::memory_order_relaxed);
        if ((state & kOpen) && close(number))
            receiver->discard();
        else
            waitUntilIdle(slot, generation);
    }
}

void PortHub::waitUntilIdle(Slot &slot, uint32_t generation)
{
    // Posts stay inside a receiver only while they read one record and queue it.
    for (;;) {
        const uint64_t state = slot.state.load(std::memory_order_acquire);
        if (generationOf(state) != generation || postsInside(state) == 0)
            return;
        std::this_thread::yield();
    }
}

void PortHub::freeSlot(uint32_t index, Slot &slot)
{
    const uint64_t state = slot.state.load(std::memory_order_relaxed);
    slot.receiver.store(nullptr, std::memory_order_relaxed);
    slot.owner.store(nullptr, std::memory_order_relaxed);
    slot.state.store(uint64_t(generationOf(state)) << 32, std::memory_order_release);
    std::lock_guard lock(m_freeMutex);
    m_freeSlots.push_back(index);
}
