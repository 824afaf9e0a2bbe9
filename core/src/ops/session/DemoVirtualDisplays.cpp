// The demo peer's virtual displays and the codec it encodes with.

#include <algorithm>

#include "DemoPeer.h"
#include "EventChannel.h"
#include "FrameSource.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// The plugged indexes after the change; none when the change is refused (`why` says why).
std::optional<std::vector<int>> afterToggle(
    DemoPlatform::Driver driver, std::vector<int> plugged, int32_t index, bool on, std::string &why)
{
    const int max = DemoPlatform::kMaxVirtualDisplays;
    if (driver == DemoPlatform::Driver::none) {
        why = "the peer has no virtual display driver";
        return std::nullopt;
    }
    // Index -1 with off unplugs everything, whichever driver is present; -1 with on falls through
    // and is refused below.
    if (index == -1 && !on)
        return std::vector<int>();
    if (driver == DemoPlatform::Driver::other) {
        // This driver only counts its displays.
        if (index != 0) {
            why = "the driver plugs displays in by count only";
            return std::nullopt;
        }
        // The new entry is only a running number: {1,2} becomes {1,2,3}. Plugging in at the limit
        // or unplugging with none left returns the list unchanged, which counts as success, not as
        // a refusal.
        if (on && int(plugged.size()) < max)
            plugged.push_back(int(plugged.size()) + 1);
        else if (!on && !plugged.empty())
            plugged.pop_back();
        return plugged;
    }
    if (index < 1 || index > max) {
        why = "no virtual display " + std::to_string(index);
        return std::nullopt;
    }
    const auto at = std::find(plugged.begin(), plugged.end(), index);
    // Keeps the list sorted and free of duplicates: adding 2 to {1,3} inserts before the 3 and
    // gives {1,2,3}. Repeating a change that already holds alters nothing.
    if (on && at == plugged.end())
        plugged.insert(std::upper_bound(plugged.begin(), plugged.end(), index), index);
    else if (!on && at != plugged.end())
        plugged.erase(at);
    return plugged;
}

} // namespace

// Returns an empty text on success and the reason otherwise. A refused change leaves the lists
// untouched and posts no events.
std::string DemoPeer::toggleVirtualDisplay(int32_t index, bool on)
{
    if (m_kind == ConnKind::ViewCamera)
        return "a camera has no virtual displays";
    std::string why;
    {
        std::lock_guard lock(m_mutex);
        const auto plugged
            = afterToggle(m_config.platform.driver, m_virtualDisplays, index, on, why);
        if (!plugged)
            return why;
        m_virtualDisplays = *plugged;
        // Virtual displays follow the configured ones: two configured and {1,3} plugged in make
        // four sizes, at positions 2 and 3 for the virtual ones. The fill size applies only to
        // entries being added; existing ones keep theirs.
        m_sizes.resize(m_config.displays.size() + plugged->size(), kVirtualDisplaySize);
    }
    // Called after the scope above has ended, because it takes the same mutex itself.
    virtualDisplaysChanged();
    return {};
}

// Brings the shown displays and their frame sources in line with m_sizes, then tells the session.
// The sizes must be updated before this runs.
void DemoPeer::virtualDisplaysChanged()
{
    std::vector<std::shared_ptr<FrameSource>> gone;
    bool shownWent = false;
    bool established = false;
    {
        std::lock_guard lock(m_mutex);
        established = m_established;
        const auto count = int32_t(m_sizes.size());
        // Display indexes start at 0, so with three sizes left a shown 3 no longer exists. One
        // such index is enough to fall back to display 0 alone.
        shownWent = std::any_of(
            m_shown.begin(), m_shown.end(), [count](int32_t shown) { return shown >= count; });
        if (shownWent) {
            m_shown = {0};
            for (auto it = m_sources.begin(); it != m_sources.end();) {
                if (it->first != 0) {
                    // The source is moved out before its entry is erased, so it stays alive until
                    // buryFrames() receives it outside the lock.
                    gone.push_back(std::move(it->second));
                    it = m_sources.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    buryFrames(std::move(gone));
    // Before the session is established the state is still corrected above, but no events go out
    // and no frames start.
    if (!established)
        return;
    nlohmann::ordered_json additions = namedEvent("sync_platform_additions");
    additions["platform_additions"] = jsonText(platformAdditions());
    m_events.postEvent(additions);
    m_events.postEvent(syncPeerInfoEvent());
    // The new display list is posted first, then frames start for display 0 and the session is
    // told to switch to it. If everything shown still exists, the running frames are left alone.
    if (shownWent) {
        startFrames();
        m_events.postEvent(switchDisplayEvent(0));
    }
}

void DemoPeer::useCodec(const std::string &codec)
{
    {
        std::lock_guard lock(m_mutex);
        m_codec = codec;
    }
    // Posted after the lock is released, since postQualityStatus() locks the same mutex to read
    // the codec just stored.
    postQualityStatus();
}

} // namespace quorvane::core
