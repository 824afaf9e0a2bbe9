/*
 * Looks up display text for keys, in two steps over one constant table. The whole key is tried
 * first, then, for a key holding a value in braces, its pattern with the braces emptied. The value
 * cut out of the key is then put into the text found for that pattern. A key that matches neither
 * way comes back unchanged, so a missing entry shows up as its raw key and not as an error.
 */
#include "EnglishTexts.h"

#include <map>

namespace quorvane::core {

std::string englishText(const std::string &key)
{
    // Built on the first call and only read afterwards, so calls from several threads need no
    // lock. Should a key be listed twice, the map keeps the first entry and silently drops the
    // later one. An entry for a key with a value must be listed with empty braces, even where text
    // and key are the same: without "Install {} Printer" the lookup would fail and the user would
    // see the braces.
    static const std::map<std::string, std::string> kTexts = {
        {"desk_tip", "Your desktop can be accessed with this ID and password."},
        {"Enter Remote ID", "Enter Remote ID"},
        {"wait-remote-accept-nook", "Waiting for the remote side to accept your connection..."},
        {"rel-mouse-lock-failed-tip", "Failed to lock the cursor; relative mouse mode is off."},
        {"display_is_plugged_out_msg", "The display was unplugged; switched to the first display."},
        {"screenshot-merged-screen-not-supported-tip",
            "Screenshots of several displays at once are not supported; switch to one display."},
        {"screenshot-action-tip", "Save the screenshot as a file, or copy it to the clipboard."},
        {"print-incoming-job-confirm-tip",
            "The remote side sent a print job. Print it on this computer?"},
        {"identical_file_tip", "This file is identical with the peer's one."},
        {"one-way-file-transfer-tip", "One-way file transfer is enabled on the controlled side."},
        {"use-the-default-printer-tip", "Use the default printer"},
        {"use-the-selected-printer-tip", "Use the selected printer"},
        {"save-settings-tip", "Save settings"},
        {"dont-show-again-tip", "Don't show again"},
        {"wayland-keyboard-input-disabled-tip", "Keyboard input needs your consent"},
        {"wayland-keyboard-input-consent-tip",
            "The remote desktop runs Wayland, which asks its user before keystrokes are typed on "
            "it. "
            "Continue to type the clipboard as keystrokes?"},
        {"remember-wayland-keyboard-choice-tip", "Remember my choice for this device"},
        {"wayland-keyboard-input-reset-choice-tip", "Reset the keyboard input consent"},
        {"install-directory-not-empty-tip",
            "The installation folder is not empty: files in it may be replaced."},
        {"agreement_tip",
            "By starting the installation, you accept the end-user license agreement."},
        {"Install {} Printer", "Install {} Printer"},
        {"no_audio_input_device_tip", "No audio input device was found."},
        {"terminal-clipboard-write-tip",
            "A program in this terminal wants to write to your clipboard."},
        {"enter-2fa-title", "Two-factor authentication"},
        {"verify_quorvane_password_tip", "Please enter the password of the remote device."},
        {"terminal-admin-login-tip",
            "Enter the user name and password of an administrator account on the remote "
            "computer."},
        {"wait_accept_uac_tip",
            "Please wait for the remote user to accept the elevation (UAC) prompt."},
        {"relay_hint_tip", "A direct connection may not work; you can connect via relay."},
        {"request_elevation_tip",
            "You can also request elevation, which requires someone on the remote side."},
        {"still_click_uac_tip",
            "The remote user still has to click OK on the UAC window of the running program."},
        {"elevation_username_tip", "Enter user name or domain\\user name"},
        {"verification_tip", "A verification code has been sent to your e-mail; enter it here."},
        {"invalid_http", "must start with http:// or https://"},
        {"input_source_1_tip", "Input source 1"},
        {"input_source_2_tip", "Input source 2"},
        {"swap-left-right-mouse", "Swap left and right mouse buttons"},
        {"resolution_original_tip", "Original resolution"},
        {"resolution_fit_local_tip", "Fit local resolution"},
        {"resolution_custom_tip", "Custom resolution"},
        {"privacy_mode_impl_mag_tip", "Mode 1"},
        {"privacy_mode_impl_virtual_display_tip", "Mode 2"},
        {"rel-mouse-exit-{Ctrl+Alt}-tip", "Press Ctrl+Alt to leave relative mouse mode"},
        {"rel-mouse-not-ready-tip", "Relative mouse mode is not ready yet; try again."},
        {"rel-mouse-not-supported-peer-tip",
            "The remote side does not support relative mouse mode."},
        {"rel-mouse-permission-lost-tip",
            "The keyboard permission was revoked; relative mouse mode is off."},
    };
    // The exact match has to come first because braces can also be a fixed part of a key.
    // "rel-mouse-exit-{Ctrl+Alt}-tip" is listed whole; reduced to "rel-mouse-exit-{}-tip" it would
    // not be found.
    if (const auto it = kTexts.find(key); it != kTexts.end())
        return it->second;
    // A key may carry one value in braces ("Install {Velthar} Printer"): its text is looked up
    // with empty braces and the value put back in their place.
    const auto open = key.find('{');
    // The search starts at the opening brace, so a stray closing brace before it is passed over
    // and close is never smaller than open.
    const auto close = key.find('}', open == std::string::npos ? 0 : open);
    // Both positions must be real before the key is cut: substr throws std::out_of_range when it
    // starts at npos.
    if (open == std::string::npos || close == std::string::npos)
        return key;
    // Both braces are kept and only what lies between them goes. In "Install {Velthar} Printer"
    // open is 8 and close is 16, so "Install {" and "} Printer" join to "Install {} Printer".
    const std::string pattern = key.substr(0, open + 1) + key.substr(close);
    const auto it = kTexts.find(pattern);
    // The caller gets its own key back with the value still in it, not the emptied pattern.
    if (it == kTexts.end())
        return key;
    // A copy, since the table is shared by all calls and must keep its empty braces.
    std::string text = it->second;
    // Just the first "{}" is filled; a text without one is returned as it stands and the value is
    // dropped. In the example the value is the 7 characters from position 9, and they replace the
    // 2 characters of "{}".
    if (const auto slot = text.find("{}"); slot != std::string::npos)
        text.replace(slot, 2, key.substr(open + 1, close - open - 1));
    return text;
}

} // namespace quorvane::core
