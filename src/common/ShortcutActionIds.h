/// The ids of the session actions a keyboard shortcut can run ("switch_display_next",
/// "close_tab", ...): the shared vocabulary of the "keyboard-shortcuts" option, of the
/// "shortcut_triggered" event and of the handlers the session and its toolbar register.
/// In the order of the action table. Pure; Qt-free.
#pragma once

#include <array>
#include <string_view>

namespace shortcutactions {

/// Not offered where the platform cannot reset the canvas.
inline constexpr std::string_view kResetCanvas = "reset_canvas";

inline constexpr std::array<std::string_view, 55> kAllIds = {
    // Monitor
    "switch_display_next",
    "switch_display_prev",
    "switch_display_all",
    // Control actions
    "send_clipboard_keystrokes",
    "reset_canvas",
    "send_ctrl_alt_del",
    "restart_remote",
    "insert_lock",
    "toggle_block_input",
    "switch_sides",
    "refresh",
    "toggle_recording",
    "screenshot",
    // Display
    "view_mode_original",
    "view_mode_adaptive",
    "view_mode_custom",
    "image_quality_best",
    "image_quality_balanced",
    "image_quality_low",
    "codec_auto",
    "codec_vp8",
    "codec_vp9",
    "codec_av1",
    "codec_h264",
    "codec_h265",
    "plug_out_all_virtual_displays",
    "toggle_show_remote_cursor",
    "toggle_follow_remote_cursor",
    "toggle_follow_remote_window",
    "toggle_zoom_cursor",
    "toggle_quality_monitor",
    "toggle_mute",
    "toggle_enable_file_copy_paste",
    "toggle_disable_clipboard",
    "toggle_lock_after_session_end",
    "toggle_true_color",
    "privacy_mode_1",
    "privacy_mode_2",
    // Keyboard
    "keyboard_mode_legacy",
    "keyboard_mode_map",
    "keyboard_mode_translate",
    "toggle_view_only",
    "toggle_show_my_cursor",
    "toggle_swap_ctrl_cmd",
    "toggle_relative_mouse_mode",
    "toggle_reverse_mouse_wheel",
    "toggle_swap_left_right_mouse",
    // Chat
    "toggle_chat",
    "toggle_voice_call",
    // Other
    "pin_toolbar",
    "toggle_fullscreen",
    "toggle_toolbar",
    "close_tab",
    "switch_tab_next",
    "switch_tab_prev",
};

/// Whether the action table lists `id`.
constexpr bool isKnown(std::string_view id)
{
    for (std::string_view known : kAllIds) {
        if (known == id)
            return true;
    }
    return false;
}

} // namespace shortcutactions
