/*
 * Plays the remote end of a session: it gates the login, reports the peer and its displays, then
 * runs one FrameSource per shown display. connect(), login() and verifySecondFactor() lead to
 * establish() once nothing is missing from the login; establish() posts the opening events and
 * starts the frames, which come back through deliverFrame(). Sizes, shown displays and sources are
 * shared under m_mutex, which is not recursive, so helpers that lock it must be called without it.
 * stop() ends a round, after which connect() may begin another.
 */
#include "DemoPeer.h"

#include <algorithm>
#include <set>
#include <thread>

#include "Core.h"
#include "CoreLog.h"
#include "DemoCursorMotion.h"
#include "EventChannel.h"
#include "FrameGraveyard.h"
#include "FrameSource.h"
#include "PeerBook.h"
#include "TransferMemory.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

// resolutionsOf() adds a display's own sizes to these and sorts the result, so the order here
// carries no meaning.
const FrameSize kStandardSizes[] = {{3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 900},
    {1366, 768}, {1280, 720}, {1024, 768}, {800, 600}};

} // namespace

// m_sizes is filled from m_config because `config` has already been moved from; this needs
// m_config to stay declared before m_sizes.
DemoPeer::DemoPeer(const Uuid &session, DemoPeerConfig config, ConnKind kind,
    std::shared_ptr<Connection> connection, EventChannel &events, FrameGraveyard &graveyard)
    : m_session(session)
    , m_config(std::move(config))
    , m_kind(kind)
    , m_connection(std::move(connection))
    , m_events(events)
    , m_graveyard(graveyard)
    , m_sizes(
          kind == ConnKind::ViewCamera ? std::vector<FrameSize> {kCameraSize} : m_config.displays)
{
    if (kind == ConnKind::ViewCamera)
        return;
    // Virtual displays are numbered from 1 but take the positions after the physical ones. With
    // two physical and two virtual displays, positions 2 and 3 hold virtual displays 1 and 2.
    for (int index = 1; index <= m_config.platform.virtualDisplays; ++index) {
        m_virtualDisplays.push_back(index);
        m_sizes.push_back(kVirtualDisplaySize);
    }
}

DemoPeer::~DemoPeer()
{
    stop();
}

// Posts one question at a time, the password first. The answers are kept in the shared connection,
// which stop() leaves alone, so a reconnect does not ask for them again.
bool DemoPeer::askForMissingLogin()
{
    if (!m_connection->authorized) {
        m_events.postEvent(messageBox("input-password", "Password Required", ""));
        return true;
    }
    if (!m_config.secondFactor.empty() && !m_connection->secondFactorPassed) {
        m_events.postEvent(messageBox("input-2fa", "enter-2fa-title", ""));
        return true;
    }
    return false;
}

void DemoPeer::connect()
{
    // The session now waits for login() or verifySecondFactor(), which go straight to establish()
    // without the connecting box and its delay.
    if (askForMissingLogin())
        return;
    m_events.postEvent(
        messageBox("connecting", "Connecting...", "Connection in progress. Please wait."));
    // NB: on the session's worker: the session's other calls wait meanwhile, as they would
    // for a slow peer.
    std::this_thread::sleep_for(m_config.connectDelay);
    establish();
}

void DemoPeer::reattached()
{
    // The new window has not seen the question yet.
    if (askForMissingLogin())
        return;
    // The sources are copied so that m_mutex is free during renotify(): their callback,
    // deliverFrame(), locks it too. The copied pointers also keep each source alive meanwhile.
    std::vector<std::shared_ptr<FrameSource>> sources;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[display, source] : m_sources)
            sources.push_back(source);
    }
    for (const auto &source : sources)
        source->renotify();
}

bool DemoPeer::login(const std::string &password)
{
    if (!m_connection->authorized) {
        if (!m_config.acceptsPassword(password)) {
            m_events.postEvent(messageBox("re-input-password", "Password Error", "Wrong Password"));
            return false;
        }
        m_connection->authorized = true;
    }
    // A correct password still answers false while the second factor is open; that question has
    // then been posted.
    if (askForMissingLogin())
        return false;
    establishOnce();
    return true;
}

// The flag is read under the lock, but the lock must be gone before establish(), which takes it
// again. Check and start are therefore not one atomic step and rely on the session's worker making
// these calls one after another.
void DemoPeer::establishOnce()
{
    bool established = false;
    {
        std::lock_guard lock(m_mutex);
        established = m_established;
    }
    if (!established)
        establish();
}

bool DemoPeer::verifySecondFactor(const std::string &code)
{
    if (!m_connection->authorized)
        return false;
    if (!m_config.secondFactor.empty() && !m_connection->secondFactorPassed) {
        // A wrong code leaves the password's approval in place, so only the code has to be given
        // again.
        if (code != m_config.secondFactor) {
            m_events.postEvent(messageBox("error", "Connection Error", "Wrong 2FA Code"));
            return false;
        }
        m_connection->secondFactorPassed = true;
    }
    establishOnce();
    return true;
}

void DemoPeer::reconnect()
{
    // The old sources must go first, since startFrames() skips a display that already has one.
    stop();
    connect();
}

void DemoPeer::restart()
{
    // This clears m_established, so a showDisplays() call before the reconnect only records its
    // choice and starts no frames.
    stop();
    m_events.postEvent(
        messageBox("restarting", "Restarting remote device", "remote_restarting_tip"));
}

void DemoPeer::establish()
{
    nlohmann::ordered_json ready = namedEvent("connection_ready");
    ready["secure"] = "true";
    ready["direct"] = "true";
    ready["stream_type"] = "demo";
    m_events.postEvent(ready);

    nlohmann::ordered_json permission = namedEvent("permission");
    for (const char *name : {"keyboard", "clipboard", "audio", "file", "restart", "recording",
             "block_input", "privacy_mode"})
        permission[name] = "true";
    m_events.postEvent(permission);
    const nlohmann::ordered_json info = peerInfo();
    m_events.postEvent(info);
    // The peer joins this machine's recent sessions with what it reported.
    // The session goes on when the peer book cannot be written; the store reports why.
    runLogged("remembering the peer", [&] {
        PeerBook(Core::instance().store("peers"))
            .remember(m_connection->peerId,
                {{"username", info["username"]}, {"hostname", info["hostname"]},
                    {"platform", info["platform"]}});
    });

    {
        // Must be set before startFrames() below, which does nothing for a session that is not
        // established.
        std::lock_guard lock(m_mutex);
        m_established = true;
    }
    if (m_kind == ConnKind::FileTransfer)
        offerInterruptedJobs();
    // Sessions of a kind without displays end here: no cursor, frames or quality figures.
    if (!showsDisplays(m_kind))
        return;
    m_events.postEvent(messageBox("success", "Successful", "Connected, waiting for image..."));
    // A camera has no pointer of its own.
    if (m_kind != ConnKind::ViewCamera) {
        postCursor();
        startCursorMotion();
    }
    {
        std::lock_guard lock(m_mutex);
        m_firstFrameAt = std::chrono::steady_clock::now() + m_config.firstFrameDelay;
    }
    // A second's frames in, so the job does not come with the first picture. Counted from
    // before the frames start: the first one may be handed over at once.
    m_framesUntilPrintJob = m_config.printJob ? std::max(m_config.fps, 1) : 0;
    startFrames();
    postQualityStatus();
}

void DemoPeer::offerInterruptedJobs()
{
    // "remote" is always the peer's path and "to" this machine's, whatever the direction.
    for (const TransferRequest &job :
        TransferMemory::instance().takeInterrupted(m_connection->peerId)) {
        // For a job with path "/a" and target "/b", a remote one is saved as remote "/a" and to
        // "/b", a local one as remote "/b" and to "/a".
        const nlohmann::ordered_json saved
            = {{"id", job.id}, {"remote", job.isRemote ? job.path : job.to},
                {"to", job.isRemote ? job.to : job.path}, {"show_hidden", job.includeHidden},
                {"file_num", job.fileNum}, {"is_remote", job.isRemote}, {"auto_start", false}};
        nlohmann::ordered_json offer = namedEvent("load_last_job");
        offer["value"] = jsonText(saved);
        m_events.postEvent(offer);
    }
}

// The image goes out before the event that selects it by id, so the receiver already has the
// picture the id refers to.
void DemoPeer::postCursor()
{
    m_events.postCursor(demoCursor());
    nlohmann::ordered_json cursorId = namedEvent("cursor_id");
    cursorId["id"] = demoCursor().id;
    m_events.postEvent(cursorId);
}

void DemoPeer::startCursorMotion()
{
    // front() relies on m_shown never being empty: it starts as {0}, and checkDisplays() refuses
    // an empty choice. Both helpers lock m_mutex, so they are called before the lock below.
    const nlohmann::ordered_json shown = displayList()[std::size_t(shownDisplays().front())];
    auto motion = std::make_unique<DemoCursorMotion>(m_events, m_config.cursorPeriod);
    motion->start({shown["x"].get<int>(), shown["y"].get<int>(), shown["width"].get<int>(),
        shown["height"].get<int>()});
    std::lock_guard lock(m_mutex);
    std::swap(m_cursorMotion, motion); // a replaced one stops as `motion` goes, outside the lock
}

// Creates only the sources that are missing, so it can be called after each change of the shown
// displays; running ones keep their state.
void DemoPeer::startFrames()
{
    std::lock_guard lock(m_mutex);
    if (!m_established || !showsDisplays(m_kind))
        return;
    for (const int32_t display : m_shown) {
        auto &source = m_sources[display];
        if (source)
            continue;
        source = std::make_shared<FrameSource>(display, m_sizes[std::size_t(display)], m_config.fps,
            [this](int d) { deliverFrame(d); });
        if (m_kind == ConnKind::ViewCamera) {
            // The camera's own picture, without the screen's pointer ring and typed text.
            source->setScene(FrameScene::camera);
        } else {
            // The user's input, as this display shows it (desktop to display coordinates).
            int originX = 0;
            // Displays stand side by side, so the origin is the summed width of those to the left.
            // With widths 1920 and 1280, display 2 begins at 3200 and a pointer at x 3300 is drawn
            // at 100. All stand at y 0, so y needs no shift.
            for (int32_t i = 0; i < display; ++i)
                originX += m_sizes[std::size_t(i)].width;
            source->setOverlay([input = m_screenInput, originX] {
                DemoScreenInput::Snapshot seen = input->snapshot();
                FrameSource::Overlay overlay {std::nullopt, std::move(seen.text)};
                if (seen.pointer)
                    overlay.pointer
                        = std::make_pair(seen.pointer->first - originX, seen.pointer->second);
                return overlay;
            });
        }
        // m_firstFrameAt is a point in time, so a display opened later waits only for what is
        // left. With a delay of 500 ms, one opened after 200 ms waits 300 ms; one opened after 600
        // ms would get -100 ms, which is raised to 0.
        source->start(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   m_firstFrameAt - std::chrono::steady_clock::now()),
            std::chrono::milliseconds(0)));
    }
}

void DemoPeer::deliverFrame(int display)
{
    // Several displays in one view are always drawn through their textures, as a real core does.
    const bool throughTexture = m_config.useTextureRender || shownDisplays().size() > 1;
    // When the texture does not take the frame, it stays unreleased and is announced instead, and
    // the application has to release it.
    if (!throughTexture || !drawIntoTexture(display))
        m_events.postFrameReady(display);
    // One counter serves all displays: from 30, the thirtieth frame delivered sends the job,
    // whichever display it belongs to. The decrement is atomic, so just one thread sees it reach
    // 0, and the test before it ends the counting.
    if (m_framesUntilPrintJob > 0 && --m_framesUntilPrintJob == 0)
        postPrintJob();
}

// On success the frame is released here, as its pixels are already in the texture. On failure it
// must stay held, because deliverFrame() then announces it for the application to read.
bool DemoPeer::drawIntoTexture(int display)
{
    const std::shared_ptr<FrameSource> shown = source(uint64_t(display));
    if (!shown)
        return false;
    FrameSize size;
    {
        std::lock_guard lock(m_mutex);
        size = m_sizes[std::size_t(display)];
    }
    // Asked before write(), after which the display would count as written; the texture is
    // announced only with its first frame.
    const bool first = !m_textures.hasWritten(display);
    uint8_t *pixels = shown->frame();
    const std::size_t bytes = shown->frameSize();
    // A frame painted before a resize is announced the usual way.
    if (!pixels || bytes != size.bytes() || !m_textures.write(display, pixels, bytes, size))
        return false;
    shown->release();
    if (first)
        m_events.postTexture(display, false);
    return true;
}

void DemoPeer::buryFrames(std::vector<std::shared_ptr<FrameSource>> sources)
{
    if (!sources.empty())
        m_graveyard.bury(m_session, std::move(sources));
}

// `motion` and `sources` are declared outside the locked block, so the cursor thread is stopped
// and the sources are buried without holding m_mutex. A second call finds nothing and does no
// harm. m_shown and m_sizes are kept, so a reconnect shows the same displays at the same
// resolutions.
void DemoPeer::stop()
{
    std::vector<std::shared_ptr<FrameSource>> sources;
    std::unique_ptr<DemoCursorMotion> motion;
    {
        std::lock_guard lock(m_mutex);
        m_established = false;
        motion = std::move(m_cursorMotion);
        for (auto &[display, source] : m_sources)
            sources.push_back(std::move(source));
        m_sources.clear();
    }
    buryFrames(std::move(sources));
}

int DemoPeer::displayCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sizes.size());
}

std::vector<int32_t> DemoPeer::shownDisplays() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

// The counts belong to the sources: a display hidden and shown again has a new source, and the
// frames of the old one are no longer included.
std::map<int, uint64_t> DemoPeer::handedOver() const
{
    std::lock_guard lock(m_mutex);
    std::map<int, uint64_t> counts;
    for (const auto &[display, source] : m_sources)
        counts[display] = source->handedOver();
    return counts;
}

std::map<int, bool> DemoPeer::awaitingRelease() const
{
    std::lock_guard lock(m_mutex);
    std::map<int, bool> parked;
    for (const auto &[display, source] : m_sources)
        parked[display] = source->awaitsRelease();
    return parked;
}

// Locks through displayCount(), so it must not be called with m_mutex held. {0, 1, 0} is refused
// because display 0 comes twice.
std::string DemoPeer::checkDisplays(const std::vector<int32_t> &displays) const
{
    if (displays.empty())
        return "no display chosen";
    std::set<int32_t> seen;
    for (const int32_t display : displays) {
        if (display < 0 || display >= displayCount())
            return "the peer has no display " + std::to_string(display);
        if (!seen.insert(display).second)
            return "display " + std::to_string(display) + " is chosen twice";
    }
    return {};
}

std::string DemoPeer::showDisplays(const std::vector<int32_t> &displays)
{
    if (std::string why = checkDisplays(displays); !why.empty())
        return why;
    std::vector<std::shared_ptr<FrameSource>> hidden;
    bool established = false;
    {
        // Going from {0, 1} to {1, 2} takes out source 0, leaves source 1 running and lets
        // startFrames() add source 2. Choice and removal share one lock, so no other thread sees
        // the new list with the old sources.
        std::lock_guard lock(m_mutex);
        m_shown = displays;
        established = m_established;
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            if (std::find(displays.begin(), displays.end(), it->first) == displays.end()) {
                hidden.push_back(std::move(it->second));
                it = m_sources.erase(it);
            } else {
                ++it;
            }
        }
    }
    buryFrames(std::move(hidden));
    startFrames();
    // Before the session is established no event is needed, since peer_info will name the current
    // display. A choice of several displays sends no switch event.
    if (established && displays.size() == 1)
        m_events.postEvent(switchDisplayEvent(displays.front()));
    return {};
}

std::string DemoPeer::changeResolution(int32_t display, int32_t width, int32_t height)
{
    if (display < 0 || display >= displayCount())
        return "the peer has no display " + std::to_string(display);
    if (!DemoPeerConfig::fits({width, height}))
        return "unsupported resolution " + std::to_string(width) + "x" + std::to_string(height);
    std::shared_ptr<FrameSource> shown;
    {
        std::lock_guard lock(m_mutex);
        // Stored even for a display that is not shown, whose source will start at this size. It is
        // set before the event is built, because switchDisplayEvent() reads it; the configured
        // size in m_config stays as the original resolution.
        m_sizes[std::size_t(display)] = {width, height};
        if (auto it = m_sources.find(display); it != m_sources.end())
            shown = it->second;
    }
    if (shown)
        shown->resize({width, height});
    m_events.postEvent(switchDisplayEvent(display));
    return {};
}

std::string DemoPeer::refresh(uint64_t display)
{
    // kAllDisplays is the largest value of its type and would fail the range test, so it is let
    // through first. A display that exists but is not shown matches no source and still counts as
    // success.
    if (display != kAllDisplays && display >= uint64_t(displayCount()))
        return "the peer has no display " + std::to_string(display);
    std::lock_guard lock(m_mutex);
    for (const auto &[index, source] : m_sources) {
        if (display == kAllDisplays || uint64_t(index) == display)
            source->refresh();
    }
    return {};
}

std::string DemoPeer::requestInitMessages(uint64_t display)
{
    if (display != kAllDisplays && display >= uint64_t(displayCount()))
        return "the peer has no display " + std::to_string(display);
    m_events.postEvent(syncPeerInfoEvent());
    if (m_kind == ConnKind::Default)
        postCursor();
    return refresh(display);
}

bool DemoPeer::announce(const std::string &event, int display)
{
    if (event == "peer_info") {
        m_events.postEvent(peerInfo());
    } else if (event == "sync_peer_info") {
        m_events.postEvent(syncPeerInfoEvent());
    } else if (event == "switch_display" && display >= 0 && display < displayCount()) {
        m_events.postEvent(switchDisplayEvent(display));
    } else {
        return false;
    }
    return true;
}

std::shared_ptr<FrameSource> DemoPeer::source(uint64_t display) const
{
    // Checked before the cast: 4294967296 would shrink to 0 and wrongly name the first display.
    if (display > uint64_t(std::numeric_limits<int>::max()))
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto it = m_sources.find(int(display));
    return it == m_sources.end() ? nullptr : it->second;
}

uint8_t *DemoPeer::frame(uint64_t display) const
{
    // `shown` keeps the source alive only during this call. Afterwards the returned pointer
    // depends on the reference in m_sources or, once the display is hidden, on the graveyard.
    const auto shown = source(display);
    return shown ? shown->frame() : nullptr;
}

std::size_t DemoPeer::frameSize(uint64_t display) const
{
    const auto shown = source(display);
    return shown ? shown->frameSize() : 0;
}

bool DemoPeer::releaseFrame(uint64_t display) const
{
    const auto shown = source(display);
    if (shown)
        shown->release();
    return shown != nullptr;
}

nlohmann::ordered_json DemoPeer::displayList() const
{
    std::lock_guard lock(m_mutex);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Places the displays from left to right: widths 1920, 1280 and 1920 give x 0, 1920 and 3200.
    // Changing one width therefore moves every display after it.
    int x = 0;
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        const FrameSize size = m_sizes[i];
        const bool physical = i < m_config.displays.size();
        const FrameSize original = physical ? m_config.displays[i] : FrameSize {0, 0};
        list.push_back({{"x", x}, {"y", 0}, {"width", size.width}, {"height", size.height},
            {"cursor_embedded", 0}, {"original_width", original.width},
            {"original_height", original.height}, {"scaled_width", size.width}});
        x += size.width;
    }
    return list;
}

nlohmann::ordered_json DemoPeer::syncPeerInfoEvent() const
{
    nlohmann::ordered_json sync = namedEvent("sync_peer_info");
    sync["displays"] = jsonText(displayList());
    return sync;
}

std::string DemoPeer::resolutionsOf(int display) const
{
    FrameSize current;
    {
        std::lock_guard lock(m_mutex);
        current = m_sizes[std::size_t(display)];
    }
    std::vector<FrameSize> sizes(std::begin(kStandardSizes), std::end(kStandardSizes));
    sizes.push_back(current);
    if (std::size_t(display) < m_config.displays.size())
        sizes.push_back(m_config.displays[std::size_t(display)]);
    // unique() drops only neighbouring duplicates, so the sort must compare height as well as
    // width. A display configured as 1920x1200 and now at 1280x720 makes ten entries, of which
    // nine remain, with 1920x1200 ahead of 1920x1080.
    std::sort(sizes.begin(), sizes.end(), [](FrameSize a, FrameSize b) {
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FrameSize size : sizes)
        list.push_back({{"width", size.width}, {"height", size.height}});
    return jsonText(nlohmann::ordered_json {{"resolutions", list}});
}

// Holds no lock of its own, because the helpers it calls each take m_mutex. The lists inside are
// sent as JSON text in string fields, not as nested objects.
nlohmann::ordered_json DemoPeer::peerInfo() const
{
    const int current = shownDisplays().front();
    nlohmann::ordered_json info = namedEvent("peer_info");
    info["username"] = "demo";
    info["hostname"] = "velthar-demo";
    info["platform"] = m_config.platform.platform;
    info["sas_enabled"] = m_config.platform.sasEnabled ? "true" : "false";
    info["version"] = m_config.version;
    info["current_display"] = std::to_string(current);
    info["displays"] = jsonText(displayList());
    info["features"] = jsonText(m_config.platform.features());
    info["resolutions"] = resolutionsOf(current);
    info["platform_additions"] = jsonText(platformAdditions());
    return info;
}

nlohmann::ordered_json DemoPeer::platformAdditions() const
{
    std::lock_guard lock(m_mutex);
    return m_config.platform.additions(m_virtualDisplays);
}

nlohmann::ordered_json DemoPeer::switchDisplayEvent(int display) const
{
    // The index is not checked here; showDisplays(), changeResolution() and announce() do so
    // before calling.
    const nlohmann::ordered_json shown = displayList()[std::size_t(display)];
    nlohmann::ordered_json event = namedEvent("switch_display");
    event["display"] = std::to_string(display);
    for (const char *key :
        {"x", "y", "width", "height", "cursor_embedded", "original_width", "original_height"})
        event[key] = std::to_string(shown[key].get<int>());
    event["resolutions"] = resolutionsOf(display);
    return event;
}

} // namespace quorvane::core
