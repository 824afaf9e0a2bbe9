/// The table of the core's native entries: one slot per operation id plus the four helper entries,
/// each looked up by name on first use and kept. A failed lookup leaves its slot empty, so the
/// next use tries again; it touches nothing else.
#pragma once

#include <array>

#include "QuorvaneAbi.h"
#include "QuorvaneOpTypes.h"

class CoreSymbolSource;

class QuorvaneWire
{
public:
    enum class Helper { NewUint8List, NewInt32List, FreeWireSyncReturn, StoreHostPostObject };

    explicit QuorvaneWire(CoreSymbolSource &symbols);

    /// The entry of an operation, cast to its native signature (`quorvane::wire::Fn_<op>`).
    template <class Fn> Fn entry(quorvane::OpId op)
    {
        return reinterpret_cast<Fn>(address(quorvane::slotOf(op)));
    }

    NewUint8ListFn newUint8List() { return helper<NewUint8ListFn>(Helper::NewUint8List); }
    NewInt32ListFn newInt32List() { return helper<NewInt32ListFn>(Helper::NewInt32List); }
    FreeWireSyncReturnFn freeWireSyncReturn()
    {
        return helper<FreeWireSyncReturnFn>(Helper::FreeWireSyncReturn);
    }
    StoreHostPostObjectFn storeHostPostObject()
    {
        return helper<StoreHostPostObjectFn>(Helper::StoreHostPostObject);
    }

    /// Whether the slot has been filled; for tests of the lazy lookup.
    bool isResolved(quorvane::OpId op) const
    {
        return m_addresses[quorvane::slotOf(op)] != nullptr;
    }

private:
    template <class Fn> Fn helper(Helper which)
    {
        return reinterpret_cast<Fn>(
            address(quorvane::kOpSlotCount + static_cast<std::size_t>(which)));
    }

    void *address(std::size_t slot);

    CoreSymbolSource &m_symbols;
    std::array<void *, quorvane::kOpSlotCount + quorvane::kHelperEntryNames.size()> m_addresses {};
};
