#include "EnglishTexts.h"

#include <map>

namespace quorvane::core {

std::string englishText(const std::string &key)
{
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
    };
    if (const auto it = kTexts.find(key); it != kTexts.end())
        return it->second;
    // A key may carry one value in braces ("Install {Velthar} Printer"): its text is looked up
    // with empty braces and the value put back in their place.
    const auto open = key.find('{');
    const auto close = key.find('}', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return key;
    const std::string pattern = key.substr(0, open + 1) + key.substr(close);
    const auto it = kTexts.find(pattern);
    if (it == kTexts.end())
        return key;
    std::string text = it->second;
    if (const auto slot = text.find("{}"); slot != std::string::npos)
        text.replace(slot, 2, key.substr(open + 1, close - open - 1));
    return text;
}

} // namespace quorvane::core
