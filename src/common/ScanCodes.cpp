#include "ScanCodes.h"

#include <array>

#include "HidKeyNames.h"

namespace scancodes {

namespace {

struct Entry {
    uint16_t evdev;
    uint16_t usage;
};

// Linux input event codes to USB HID keyboard usage ids.
constexpr std::array kTable = std::to_array<Entry>({
    {1, 0x29}, // Escape
    {2, 0x1E}, {3, 0x1F}, {4, 0x20}, {5, 0x21}, {6, 0x22}, {7, 0x23}, {8, 0x24}, {9, 0x25},
    {10, 0x26}, {11, 0x27}, // 1 … 9, 0
    {12, 0x2D}, {13, 0x2E}, {14, 0x2A}, {15, 0x2B}, // minus, equal, backspace, tab
    {16, 0x14}, {17, 0x1A}, {18, 0x08}, {19, 0x15}, {20, 0x17}, {21, 0x1C}, {22, 0x18}, {23, 0x0C},
    {24, 0x12}, {25, 0x13}, // q w e r t y u i o p
    {26, 0x2F}, {27, 0x30}, {28, 0x28}, // brackets, enter
    {29, 0xE0}, // left control
    {30, 0x04}, {31, 0x16}, {32, 0x07}, {33, 0x09}, {34, 0x0A}, {35, 0x0B}, {36, 0x0D}, {37, 0x0E},
    {38, 0x0F}, // a s d f g h j k l
    {39, 0x33}, {40, 0x34}, {41, 0x35}, // semicolon, apostrophe, grave
    {42, 0xE1}, // left shift
    {43, 0x31}, // backslash
    {44, 0x1D}, {45, 0x1B}, {46, 0x06}, {47, 0x19}, {48, 0x05}, {49, 0x11}, {50, 0x10},
    // z x c v b n m
    {51, 0x36}, {52, 0x37}, {53, 0x38}, // comma, dot, slash
    {54, 0xE5}, // right shift
    {55, 0x55}, // keypad *
    {56, 0xE2}, // left alt
    {57, 0x2C}, // space
    {58, 0x39}, // caps lock
    {59, 0x3A}, {60, 0x3B}, {61, 0x3C}, {62, 0x3D}, {63, 0x3E}, {64, 0x3F}, {65, 0x40}, {66, 0x41},
    {67, 0x42}, {68, 0x43}, // F1 … F10
    {69, 0x53}, {70, 0x47}, // num lock, scroll lock
    {71, 0x5F}, {72, 0x60}, {73, 0x61}, {74, 0x56}, {75, 0x5C}, {76, 0x5D}, {77, 0x5E}, {78, 0x57},
    {79, 0x59}, {80, 0x5A}, {81, 0x5B}, {82, 0x62}, {83, 0x63}, // keypad
    {86, 0x64}, // the key beside left shift on ISO keyboards
    {87, 0x44}, {88, 0x45}, // F11, F12
    {89, 0x87}, {90, 0x92}, {91, 0x93}, {92, 0x8A}, {93, 0x88}, {94, 0x8B}, {95, 0x8C},
    {96, 0x58}, // keypad enter
    {97, 0xE4}, // right control
    {98, 0x54}, // keypad /
    {99, 0x46}, // print screen
    {100, 0xE6}, // right alt
    {102, 0x4A}, {103, 0x52}, {104, 0x4B}, {105, 0x50}, {106, 0x4F}, {107, 0x4D}, {108, 0x51},
    {109, 0x4E}, {110, 0x49}, {111, 0x4C}, // home … delete
    {113, 0x7F}, {114, 0x81}, {115, 0x80}, {116, 0x66}, // mute, volume, power
    {117, 0x67}, {119, 0x48}, {121, 0x85}, // keypad =, pause, keypad ,
    {122, 0x90}, {123, 0x91}, {124, 0x89}, // hangeul, hanja, yen
    {125, 0xE3}, {126, 0xE7}, // left and right Windows keys
    {127, 0x65}, // menu
    {183, 0x68}, {184, 0x69}, {185, 0x6A}, {186, 0x6B}, {187, 0x6C}, {188, 0x6D}, {189, 0x6E},
    {190, 0x6F}, {191, 0x70}, {192, 0x71}, {193, 0x72}, {194, 0x73}, // F13 … F24
});

} // namespace

std::optional<uint32_t> usbHidFromEvdev(uint32_t evdevCode)
{
    for (const Entry &entry : kTable) {
        if (entry.evdev == evdevCode)
            return hidkeys::usage(hidkeys::kKeyboardPage, entry.usage);
    }
    return std::nullopt;
}

std::optional<uint32_t> usbHidFromX11Keycode(uint32_t keycode)
{
    if (keycode < kX11Offset)
        return std::nullopt;
    return usbHidFromEvdev(keycode - kX11Offset);
}

} // namespace scancodes
