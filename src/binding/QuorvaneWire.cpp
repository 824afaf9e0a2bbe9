#include "QuorvaneWire.h"

#include <string>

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
    if (slot < quorvane::kOpCount) {
        symbol = "wire_";
        symbol += quorvane::kOpTable[slot].name;
    } else {
        symbol = quorvane::kHelperEntryNames[slot - quorvane::kOpCount];
    }
    void *found = m_symbols.resolve(symbol.c_str()); // throws and leaves the slot empty
    m_addresses[slot] = found;
    return found;
}
