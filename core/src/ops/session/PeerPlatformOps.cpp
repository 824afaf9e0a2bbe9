// Session family: what the demo peer answers about its platform: its virtual displays, privacy
// mode, the codecs a session may use and whether the session is one of its windows per display.

#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"
#include "Versions.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// From this version on a peer serves one window per display.
constexpr const char *kMultiUiSessionVersion = "1.2.4";

} // namespace

void registerPeerPlatformOps(SessionFamily &f)
{
    onSession(f, op::session_toggle_virtual_display, [](Session &s, Call &c) {
        return refusedOr(s.peer().toggleVirtualDisplay(c.i32("index"), c.boolean("on")));
    });
    // The peer reports the new state with the usual event, which the application reads back.
    onSession(f, op::session_toggle_privacy_mode, [](Session &s, Call &c) {
        s.withTools([&](SessionTools &tools) {
            tools.privacyMode = c.boolean("on");
            tools.privacyModeImpl = c.boolean("on") ? c.text("implKey") : std::string();
        });
        s.events().postEvent(namedEvent("update_privacy_mode"));
        return Reply::ok();
    });
    onSession(f, op::session_alternative_codecs, [](Session &s, Call &) {
        return Value::text(jsonText(s.peer().config().platform.alternativeCodecs()));
    });
    // Frames stay raw pixels whatever the codec; the peer only reports the one it would use.
    onSession(f, op::session_change_prefer_codec, [&f](Session &s, Call &) {
        const std::string preference
            = f.settings.get(s.peerId(), "codec-preference").value_or("auto");
        s.peer().useCodec(s.peer().config().platform.codecInUse(preference));
        return Reply::ok();
    });
    onSession(f, op::session_get_platform,
        [](Session &s, Call &) { return Value::text(s.peer().config().platform.platform); });
    // A window per display once the peer can serve them and the session asked for them.
    onSession(
        f, op::session_is_multi_ui_session,
        [&f](Session &s, Call &) {
            const bool supported = versionToNumber(s.peer().config().version)
                >= versionToNumber(kMultiUiSessionVersion);
            return Value::boolean(
                supported && f.settings.get(s.peerId(), "displays_as_individual_windows") == "Y");
        },
        Value::boolean(false));
}

} // namespace quorvane::core
