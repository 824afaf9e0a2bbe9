/*
 * Holds the fixed tree of groups, subgroups and entries that names the shortcut actions, with two
 * walks over it: one flattens a tree into a plain list of entries, the other copies the tree while
 * leaving out what a platform does not offer. The tree is built once, on the first call of the
 * accessor, and handed out by const reference, so the filter works on copies and leaves the shared
 * table as it is. The filter returns the same group type that the flattening takes, so the two can
 * be chained to list just the entries a platform offers.
 */
#include "ShortcutActionTable.h"

using namespace Qt::StringLiterals;

namespace {

using Entry = KeyboardShortcutActionEntry;
using Subgroup = KeyboardShortcutActionSubgroup;

// Order matters here: both walks keep it, so moving a line moves the action in every list made
// from the table. Ids are unique across the table, but texts are not: "View Mode" is both a
// subgroup title and the label of toggle_view_only, so look actions up by id.
QList<KeyboardShortcutActionGroup> buildTable()
{
    // Children of a group are variants, so each one must say whether it is an Entry or a Subgroup;
    // inside a subgroup the element type is fixed and bare braces are enough.
    return {
        {u"Monitor"_s,
            {
                Entry {u"switch_display_next"_s, u"Switch to next display"_s},
                Entry {u"switch_display_prev"_s, u"Switch to previous display"_s},
                Entry {u"switch_display_all"_s, u"All monitors"_s},
            }},
        {u"Control Actions"_s,
            {
                Entry {u"send_clipboard_keystrokes"_s, u"Send clipboard keystrokes"_s},
                Entry {u"reset_canvas"_s, u"Reset canvas"_s},
                Entry {u"send_ctrl_alt_del"_s, u"Insert Ctrl + Alt + Del"_s},
                Entry {u"restart_remote"_s, u"Restart remote device"_s},
                Entry {u"insert_lock"_s, u"Insert Lock"_s},
                Entry {u"toggle_block_input"_s, u"Block user input"_s},
                Entry {u"switch_sides"_s, u"Switch Sides"_s},
                Entry {u"refresh"_s, u"Refresh"_s},
                Entry {u"toggle_recording"_s, u"Toggle session recording"_s},
                Entry {u"screenshot"_s, u"Take screenshot"_s},
            }},
        {u"Display"_s,
            {
                Subgroup {u"View Mode"_s,
                    {
                        {u"view_mode_original"_s, u"Scale original"_s},
                        {u"view_mode_adaptive"_s, u"Scale adaptive"_s},
                        {u"view_mode_custom"_s, u"Scale custom"_s},
                    }},
                Subgroup {u"Image Quality"_s,
                    {
                        {u"image_quality_best"_s, u"Good image quality"_s},
                        {u"image_quality_balanced"_s, u"Balanced"_s},
                        {u"image_quality_low"_s, u"Optimize reaction time"_s},
                    }},
                Subgroup {u"Codec"_s,
                    {
                        {u"codec_auto"_s, u"Auto"_s},
                        {u"codec_vp8"_s, u"VP8"_s},
                        {u"codec_vp9"_s, u"VP9"_s},
                        {u"codec_av1"_s, u"AV1"_s},
                        {u"codec_h264"_s, u"H264"_s},
                        {u"codec_h265"_s, u"H265"_s},
                    }},
                Subgroup {u"Virtual display"_s,
                    {
                        {u"plug_out_all_virtual_displays"_s, u"Plug out all"_s},
                    }},
                Entry {u"toggle_show_remote_cursor"_s, u"Show remote cursor"_s},
                Entry {u"toggle_follow_remote_cursor"_s, u"Follow remote cursor"_s},
                Entry {u"toggle_follow_remote_window"_s, u"Follow remote window focus"_s},
                Entry {u"toggle_zoom_cursor"_s, u"Zoom cursor"_s},
                Entry {u"toggle_quality_monitor"_s, u"Show quality monitor"_s},
                Entry {u"toggle_mute"_s, u"Mute"_s},
                Entry {u"toggle_enable_file_copy_paste"_s, u"Enable file copy and paste"_s},
                Entry {u"toggle_disable_clipboard"_s, u"Disable clipboard"_s},
                Entry {u"toggle_lock_after_session_end"_s, u"Lock after session end"_s},
                Entry {u"toggle_true_color"_s, u"True color (4:4:4)"_s},
                Subgroup {u"Privacy mode"_s,
                    {
                        {u"privacy_mode_1"_s, u"privacy_mode_impl_mag_tip"_s},
                        {u"privacy_mode_2"_s, u"privacy_mode_impl_virtual_display_tip"_s},
                    }},
            }},
        {u"Keyboard"_s,
            {
                Subgroup {u"Keyboard mode"_s,
                    {
                        {u"keyboard_mode_legacy"_s, u"Legacy mode"_s},
                        {u"keyboard_mode_map"_s, u"Map mode"_s},
                        {u"keyboard_mode_translate"_s, u"Translate mode"_s},
                    }},
                Entry {u"toggle_view_only"_s, u"View Mode"_s},
                Entry {u"toggle_show_my_cursor"_s, u"Show my cursor"_s},
                Entry {u"toggle_swap_ctrl_cmd"_s, u"Swap control-command key"_s},
                Entry {u"toggle_relative_mouse_mode"_s, u"Relative mouse mode"_s},
                Entry {u"toggle_reverse_mouse_wheel"_s, u"Reverse mouse wheel"_s},
                Entry {u"toggle_swap_left_right_mouse"_s, u"swap-left-right-mouse"_s},
            }},
        {u"Chat"_s,
            {
                Entry {u"toggle_chat"_s, u"Text chat"_s},
                Entry {u"toggle_voice_call"_s, u"Voice call"_s},
            }},
        {u"Other"_s,
            {
                Entry {u"pin_toolbar"_s, u"Pin Toolbar"_s},
                Entry {u"toggle_fullscreen"_s, u"Toggle fullscreen"_s},
                Entry {u"toggle_toolbar"_s, u"Toggle toolbar"_s},
                Entry {u"close_tab"_s, u"Close tab"_s},
                Entry {u"switch_tab_next"_s, u"Switch to next tab"_s},
                Entry {u"switch_tab_prev"_s, u"Switch to previous tab"_s},
            }},
    };
}

} // namespace

const QList<KeyboardShortcutActionGroup> &keyboardShortcutActionGroups()
{
    // A function-local static is initialised once even when several threads make the first call
    // together, and it avoids depending on the initialisation order of other globals.
    static const QList<KeyboardShortcutActionGroup> table = buildTable();
    return table;
}

// Takes the groups as a parameter, so it serves the full table and a filtered one alike. The
// Display group, for example, has 15 children but yields 25 entries, because its five subgroups
// are replaced by their 15 entries beside the 10 direct ones.
QList<KeyboardShortcutActionEntry> allActionEntries(
    const QList<KeyboardShortcutActionGroup> &groups)
{
    QList<KeyboardShortcutActionEntry> entries;
    for (const KeyboardShortcutActionGroup &group : groups) {
        for (const KeyboardShortcutActionGroupChild &child : group.children) {
            // The variant has just two alternatives, so whatever is not an entry must be a
            // subgroup. With a third alternative this would still compile, but std::get would
            // throw at run time.
            if (const auto *entry = std::get_if<KeyboardShortcutActionEntry>(&child))
                entries.append(*entry);
            else
                entries.append(std::get<KeyboardShortcutActionSubgroup>(child).entries);
        }
    }
    return entries;
}

// Rebuilds the tree from the bottom up: each subgroup and group starts as an empty copy with its
// title, collects the children that pass, and is added to its parent only if something was
// collected. The result is built anew on each call and belongs to the caller.
QList<KeyboardShortcutActionGroup> filterKeyboardShortcutActionGroupsForPlatform(
    const ShortcutPlatformCapabilities &capabilities)
{
    QList<KeyboardShortcutActionGroup> filtered;
    for (const KeyboardShortcutActionGroup &group : keyboardShortcutActionGroups()) {
        KeyboardShortcutActionGroup kept {group.title, {}};
        for (const KeyboardShortcutActionGroupChild &child : group.children) {
            if (const auto *entry = std::get_if<KeyboardShortcutActionEntry>(&child)) {
                // The id alone decides. With offersCanvasReset off, for instance, Control Actions
                // keeps nine of its ten entries, without reset_canvas.
                if (capabilities.offers(entry->id))
                    kept.children.append(*entry);
                // Entries are finished here, dropped or kept; going on would reach the std::get
                // below, which throws for an entry.
                continue;
            }
            const auto &subgroup = std::get<KeyboardShortcutActionSubgroup>(child);
            KeyboardShortcutActionSubgroup keptSub {subgroup.title, {}};
            for (const KeyboardShortcutActionEntry &entry : subgroup.entries) {
                if (capabilities.offers(entry.id))
                    keptSub.entries.append(entry);
            }
            // Tested before the move, since keptSub must not be relied on afterwards. Excluding
            // plug_out_all_virtual_displays empties "Virtual display", so its title goes too.
            if (!keptSub.entries.isEmpty())
                kept.children.append(std::move(keptSub));
        }
        // This test has to follow the loop over the children, because a group can lose its last
        // child through an emptied subgroup as well as through its own entries.
        if (!kept.children.isEmpty())
            filtered.append(std::move(kept));
    }
    return filtered;
}
