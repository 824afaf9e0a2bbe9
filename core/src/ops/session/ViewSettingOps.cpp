// Session family: the input and view settings of a session, kept per peer and read back as
// written; also the keyboard modes the demo peer offers.

#include <algorithm>
#include <charconv>

#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

enum class Form {
    Choice, ///< one of the row's texts
    Flag, ///< "Y" or "N"
    Number, ///< a 32-bit integer, read back as one
    NumberList, ///< a 32-bit integer, read back as a list of one
};

struct SettingRow {
    std::optional<OpId> get;
    OpId set;
    const char *key; ///< under which PeerSettings keeps it
    const char *argument; ///< of the set operation
    Form form;
    std::vector<std::string> choices = {};
    /// What a peer never set reads as (a new peer's settings start from these).
    const char *fallback = nullptr;
};

const std::vector<std::string> kKeyboardModes = {"map", "translate", "legacy"};

const SettingRow kSettings[] = {
    {op::session_get_keyboard_mode, op::session_set_keyboard_mode, "keyboard_mode", "value",
        Form::Choice, kKeyboardModes},
    {op::session_get_reverse_mouse_wheel_sync, op::session_set_reverse_mouse_wheel,
        "reverse_mouse_wheel", "value", Form::Flag},
    {op::session_get_trackpad_speed, op::session_set_trackpad_speed, "trackpad-speed", "value",
        Form::Number},
    {op::session_get_view_style, op::session_set_view_style, "view_style", "value", Form::Choice,
        {"original", "adaptive", "custom"}, "original"},
    {op::session_get_scroll_style, op::session_set_scroll_style, "scroll_style", "value",
        Form::Choice, {"scrollauto", "scrollbar", "scrolledge"}, "scrollauto"},
    {op::session_get_edge_scroll_edge_thickness, op::session_set_edge_scroll_edge_thickness,
        "edge-scroll-edge-thickness", "value", Form::Number},
    {op::session_get_image_quality, op::session_set_image_quality, "image_quality", "value",
        Form::Choice, {"best", "balanced", "low", "custom"}},
    {op::session_get_custom_image_quality, op::session_set_custom_image_quality,
        "custom_image_quality", "value", Form::NumberList},
    // Read back through the session option "custom-fps".
    {std::nullopt, op::session_set_custom_fps, "custom-fps", "fps", Form::Number},
    {op::session_get_displays_as_individual_windows, op::session_set_displays_as_individual_windows,
        "displays_as_individual_windows", "value", Form::Flag},
    {op::session_get_use_all_my_displays_for_the_remote_session,
        op::session_set_use_all_my_displays_for_the_remote_session,
        "use_all_my_displays_for_the_remote_session", "value", Form::Flag},
};

/// The stored text of a set call's argument, or nothing when the row refuses it.
std::optional<std::string> storedForm(const SettingRow &row, const Call &c)
{
    switch (row.form) {
    case Form::Choice:
    case Form::Flag: {
        const std::string &value = c.text(row.argument);
        const auto &allowed
            = row.form == Form::Flag ? std::vector<std::string> {"Y", "N"} : row.choices;
        if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
            return std::nullopt;
        return value;
    }
    case Form::Number:
    case Form::NumberList:
        return std::to_string(c.i32(row.argument));
    }
    return std::nullopt;
}

Value readForm(const SettingRow &row, std::optional<std::string> stored)
{
    if (!stored && row.fallback)
        stored = row.fallback;
    if (!stored)
        return Value::null();
    if (row.form == Form::Choice || row.form == Form::Flag)
        return Value::text(*stored);
    int32_t number = 0;
    const auto [end, error]
        = std::from_chars(stored->data(), stored->data() + stored->size(), number);
    if (error != std::errc() || end != stored->data() + stored->size())
        return Value::null();
    return row.form == Form::Number ? Value::integer(number) : Value::int32List({number});
}

} // namespace

void registerViewSettingOps(SessionFamily &f)
{
    for (const SettingRow &row : kSettings) {
        onSession(f, row.set, [&f, &row](Session &s, Call &c) {
            const std::optional<std::string> value = storedForm(row, c);
            if (!value)
                return Reply::failure(
                    "INVALID_ARGUMENT", "'" + c.text(row.argument) + "' is no value of " + row.key);
            f.settings.set(s.peerId(), row.key, *value);
            return Reply::ok();
        });
        if (row.get) {
            onSession(
                f, *row.get,
                [&f, &row](Session &s, Call &) {
                    return readForm(row, f.settings.get(s.peerId(), row.key));
                },
                Value::null());
        }
    }

    onSession(
        f, op::session_is_keyboard_mode_supported,
        [](Session &, Call &c) {
            return Value::boolean(
                std::find(kKeyboardModes.begin(), kKeyboardModes.end(), c.text("mode"))
                != kKeyboardModes.end());
        },
        Value::boolean(false));
}

} // namespace quorvane::core
