// Session family: session options, per-peer options, UI options, toggles and the common values.
// Options and toggles persist per peer (PeerSettings); privacy mode and blocked input are the
// state of the running session.

#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

// UI options share the peer's store with the session options; the prefix keeps a UI option "x"
// ("ui:x") from overwriting a session option "x".
constexpr const char *kUiPrefix = "ui:";

/// A toggle's state: the session's own for privacy mode and blocked input, else the peer's
/// stored "Y"/"N"; nothing when it was never set.
std::optional<bool> toggleState(SessionFamily &f, Session &s, const std::string &name)
{
    // Session state comes first, so a value stored under either of these two names is not
    // consulted.
    if (name == "privacy-mode")
        return s.withTools([](SessionTools &tools) { return tools.privacyMode; });
    if (name == "block-input")
        return s.withTools([](SessionTools &tools) { return tools.blockInput; });
    const std::optional<std::string> stored = f.settings.get(s.peerId(), name);
    if (!stored)
        return std::nullopt;
    // Anything stored other than exactly "Y" reads as off.
    return *stored == "Y";
}

// The two block names set a definite state, so repeating one changes nothing but still posts its
// event. Privacy mode and stored toggles flip on each call instead.
void toggle(SessionFamily &f, Session &s, const std::string &name)
{
    if (name == "block-input" || name == "unblock-input") {
        const bool block = name == "block-input";
        s.withTools([&](SessionTools &tools) { tools.blockInput = block; });
        nlohmann::ordered_json event = namedEvent("update_block_input_state");
        event["input_state"] = block ? "on" : "off";
        s.events().postEvent(event);
    } else if (name == "privacy-mode") {
        s.withTools([](SessionTools &tools) { tools.privacyMode = !tools.privacyMode; });
        s.events().postEvent(namedEvent("update_privacy_mode"));
    } else {
        // A toggle never set counts as off: the first call stores "Y", the second "N", the third
        // "Y" again.
        f.settings.set(s.peerId(), name, toggleState(f, s, name).value_or(false) ? "N" : "Y");
    }
}

// Null tells the caller the option was never set, which an empty text could not.
Value optionalText(const std::optional<std::string> &text)
{
    return text ? Value::text(*text) : Value::null();
}

} // namespace

// The handlers keep a reference to `f`, so it must outlive their registration.
void registerOptionOps(SessionFamily &f)
{
    onSession(
        f, op::session_get_option,
        [&f](Session &s, Call &c) {
            // The implementation chosen when privacy mode was switched on wins over the stored
            // option. Switching it off through session_toggle_privacy_mode clears it, and the
            // lookup then falls through to the settings.
            if (c.text("arg") == "privacy-mode-impl-key") {
                const std::string impl
                    = s.withTools([](SessionTools &tools) { return tools.privacyModeImpl; });
                if (!impl.empty())
                    return Value::text(impl);
            }
            return optionalText(f.settings.get(s.peerId(), c.text("arg")));
        },
        Value::null());
    // An empty value removes the option, and a name containing "password" stays in memory only;
    // both follow from PeerSettings::set.
    onSession(f, op::session_peer_option, [&f](Session &s, Call &c) {
        f.settings.set(s.peerId(), c.text("name"), c.text("value"));
        return Reply::ok();
    });
    onSession(f, op::session_get_peer_option, [&f](Session &s, Call &c) {
        // Unlike session_get_option, an unset option comes back as empty text, not null.
        return Value::text(f.settings.get(s.peerId(), c.text("name")).value_or(""));
    });
    onSession(
        f, op::session_get_ui_option,
        [&f](Session &s, Call &c) {
            return optionalText(f.settings.get(s.peerId(), kUiPrefix + c.text("k")));
        },
        Value::null());
    onSession(f, op::session_set_ui_option, [&f](Session &s, Call &c) {
        f.settings.set(s.peerId(), kUiPrefix + c.text("k"), c.text("v"));
        return Reply::ok();
    });

    onSession(f, op::session_toggle_option, [&f](Session &s, Call &c) {
        // Refused before toggle(), which would otherwise store a "Y" under an empty key.
        if (c.text("value").empty())
            return Reply::failure("INVALID_ARGUMENT", "no toggle named");
        toggle(f, s, c.text("value"));
        return Reply::ok();
    });
    onSession(
        f, op::session_get_toggle_option,
        [&f](Session &s, Call &c) {
            // Three answers are possible here: true, false, and null for a toggle never set.
            const std::optional<bool> state = toggleState(f, s, c.text("arg"));
            return state ? Value::boolean(*state) : Value::null();
        },
        Value::null());
    onSession(
        f, op::session_get_toggle_option_sync,
        [&f](Session &s, Call &c) {
            // This variant has no null, so a toggle never set reads as false.
            return Value::boolean(toggleState(f, s, c.text("arg")).value_or(false));
        },
        Value::boolean(false));

    onSession(
        f, op::session_get_common_sync,
        [](Session &s, Call &c) {
            const std::string &key = c.text("key");
            if (key == "is_screenshot_supported")
                return Value::text("true");
            // An empty login method falls through to null, the same answer an unknown key gets.
            if (key == "login_method" && !s.facts().loginMethod.empty())
                return Value::text(s.facts().loginMethod);
            return Value::null();
        },
        Value::null());
    // The demo connection is always secure: nothing asks to continue an insecure one.
    onSession(f, op::session_set_common, [](Session &, Call &) { return Reply::ok(); });
    onSession(
        f, op::session_get_remember,
        [&f](Session &s, Call &) {
            // Tells only whether a password is stored, not its text. That key is a secret one,
            // held in memory, so the answer is false again after a restart.
            return Value::boolean(f.settings.get(s.peerId(), "password").has_value());
        },
        Value::null());
    onSession(
        f, op::session_get_enable_trusted_devices,
        [](Session &, Call &) { return Value::boolean(false); }, Value::boolean(false));
}

} // namespace quorvane::core
