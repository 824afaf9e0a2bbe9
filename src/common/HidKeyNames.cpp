/*
 * Maps a keyboard usage to a fixed name. The page is checked first; the id is then tried against
 * three contiguous runs, each indexing its own table, and last against a list of single keys. The
 * names are views of string literals, so a returned view stays valid while the program runs.
 */
#include "HidKeyNames.h"

#include <array>

namespace hidkeys {

namespace {

constexpr uint32_t kFirstLetter = 4; // a
constexpr uint32_t kLastLetter = 29; // z
constexpr uint32_t kDigit1 = 30;
constexpr uint32_t kDigit9 = 38;
// The id of 0 follows that of 9 instead of preceding that of 1, so it lies outside the digit run
// and stands in kSingles.
constexpr uint32_t kDigit0 = 39;
constexpr uint32_t kF1 = 58;
constexpr uint32_t kF12 = 69;

constexpr std::array<std::string_view, 26> kLetters = {
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
};
constexpr std::array<std::string_view, 9> kDigits = {
    "digit1",
    "digit2",
    "digit3",
    "digit4",
    "digit5",
    "digit6",
    "digit7",
    "digit8",
    "digit9",
};
constexpr std::array<std::string_view, 12> kFunctionKeys = {
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
};

struct NamedKey {
    uint32_t id;
    std::string_view name;
};

constexpr NamedKey kSingles[] = {
    {kDigit0, "digit0"}, {40, "enter"}, {42, "backspace"}, {43, "tab"}, {44, "space"},
    {73, "insert"}, {74, "home"}, {75, "page_up"}, {76, "delete"}, {77, "end"}, {78, "page_down"},
    {79, "arrow_right"}, {80, "arrow_left"}, {81, "arrow_down"}, {82, "arrow_up"},
    {88, "enter"}, // keypad Enter names the same key as the main one
};

// The lookup indexes each table by id minus the run's first id; equal lengths keep that index
// inside the table.
static_assert(kLastLetter - kFirstLetter + 1 == kLetters.size());
static_assert(kDigit9 - kDigit1 + 1 == kDigits.size());
static_assert(kF12 - kF1 + 1 == kFunctionKeys.size());

} // namespace

std::optional<std::string_view> physicalKeyName(uint32_t hidUsage)
{
    if ((hidUsage >> 16) != kKeyboardPage)
        return std::nullopt;
    // 0x0007001E, for example, has page 7 and id 30, which is index 0 of kDigits: "digit1".
    const uint32_t id = hidUsage & 0xffffu;
    if (id >= kFirstLetter && id <= kLastLetter)
        return kLetters[id - kFirstLetter];
    if (id >= kDigit1 && id <= kDigit9)
        return kDigits[id - kDigit1];
    if (id >= kF1 && id <= kF12)
        return kFunctionKeys[id - kF1];
    for (const NamedKey &key : kSingles) {
        if (key.id == id)
            return key.name;
    }
    return std::nullopt;
}

} // namespace hidkeys
