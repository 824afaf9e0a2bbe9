/*
 * Turns a slot number into a native entry address, resolving its name once and then answering from
 * the table.
 */
#include "QuorvaneWire.h"

#include <string>

#include "QuorvaneOpTable.h"
#include "binding/CoreLibrary.h"

QuorvaneWire::QuorvaneWire(CoreSymbolSource &symbols)
    : m_symbols(symbols)
{
}

void *QuorvaneWire::address(std::size_t slot)
{
    if (void *known = m_addresses[slot])
        return known;
    std::string symbol;
    if (slot < quorvane::kOpSlotCount) {
        symbol = "wire_";
        symbol += quorvane::descriptor(quorvane::OpId(slot)).name;
    } else {
        // Helper slots follow the operations in Helper order: kOpSlotCount + 1 is NewInt32List and
        // takes the second name.
        symbol = quorvane::kHelperEntryNames[slot - quorvane::kOpSlotCount];
    }
    void *found = m_symbols.resolve(symbol.c_str()); // throws and leaves the slot empty
    m_addresses[slot] = found;
    return found;
}
