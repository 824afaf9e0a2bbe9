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
    };
    const auto it = kTexts.find(key);
    return it == kTexts.end() ? key : it->second;
}

} // namespace quorvane::core
