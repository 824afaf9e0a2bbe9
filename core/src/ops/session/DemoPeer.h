/// The remote end of one session, as far as displays go: it logs the user in (asking for the
/// password when one is configured), reports itself and its displays, and hands over generated
/// frames and its cursor. Owned by the Session; its methods run on the session's worker, the
/// frame reads on the application's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "DemoPeerConfig.h"
#include "DemoScreenInput.h"
#include "PixelbufferTextures.h"
#include "SessionTypes.h"
#include "Uuid.h"

namespace quorvane::core {

class DemoCursorMotion;
class EventChannel;
class FrameGraveyard;
class FrameSource;

class DemoPeer
{
public:
    /// The display index that stands for all displays (-1 as an unsigned size).
    static constexpr uint64_t kAllDisplays = std::numeric_limits<uint64_t>::max();
    /// The size of every virtual display (it has no native resolution of its own).
    static constexpr FrameSize kVirtualDisplaySize {1920, 1080};

    DemoPeer(const Uuid &session, DemoPeerConfig config, ConnKind kind,
        std::shared_ptr<Connection> connection, EventChannel &events, FrameGraveyard &graveyard);
    ~DemoPeer();

    const DemoPeerConfig &config() const { return m_config; }

    /// The stream opened: lets the user in, or asks for the password.
    void connect();
    /// A new stream replaced the old one: asks again for the password, or announces again the
    /// frames still handed out.
    void reattached();
    /// Answers the password box; true when the user is in.
    bool login(const std::string &password);
    /// Answers the second-factor box; true when the user is in.
    bool verifySecondFactor(const std::string &code);
    /// Drops and makes the connection again.
    void reconnect();
    /// The peer restarts: the connection drops until the application reconnects.
    void restart();

    // Each answers the empty text, or why it refused.
    std::string showDisplays(const std::vector<int32_t> &displays);
    std::string changeResolution(int32_t display, int32_t width, int32_t height);
    std::string refresh(uint64_t display);
    std::string requestInitMessages(uint64_t display);

    /// Plugs virtual display `index` in or out (our own driver: 1 … 4; the other driver: 0 for
    /// any one; -1 with `on` false: all of them), then reports its displays again. Answers the
    /// empty text, or why it refused.
    std::string toggleVirtualDisplay(int32_t index, bool on);
    /// The peer now encodes with `codec` ("VP9", …) and reports it with its figures.
    void useCodec(const std::string &codec);

    /// Its physical displays, then the virtual ones plugged in.
    int displayCount() const;
    std::vector<int32_t> shownDisplays() const;
    /// Frames handed over per shown display, for tests.
    std::map<int, uint64_t> handedOver() const;
    /// Per shown display, whether its source sleeps until its frame is released.
    std::map<int, bool> awaitingRelease() const;

    // The frame hand-over, from the application's thread.
    uint8_t *frame(uint64_t display) const;
    std::size_t frameSize(uint64_t display) const;
    /// False when the display hands out nothing here (its source may be in the graveyard).
    bool releaseFrame(uint64_t display) const;

    /// Stops the frames; the handed-out ones stay readable for a grace time.
    void stop();

    /// The connection figures of the shown displays, as "update_quality_status".
    void postQualityStatus();
    /// Sends this machine a print job ("printer_request").
    void postPrintJob() const;
    /// The current frame of the shown display as a PNG file image; empty before the frames.
    std::vector<uint8_t> screenshotPng() const;
    /// The input the peer's user sees drawn over the screens.
    DemoScreenInput &screenInput() { return *m_screenInput; }

    /// The textures the application draws displays through.
    PixelbufferTextures &textures() { return m_textures; }

    /// Tests: the peer reports itself again ("peer_info"), its displays ("sync_peer_info") or
    /// the display it now sends ("switch_display", with "display"); false for anything else or
    /// a display it does not have.
    bool announce(const std::string &event, int display);

private:
    /// Asks what is missing before the user is in: the password, then the second factor.
    /// False when nothing is.
    bool askForMissingLogin();
    void establish();
    /// Establishes the session unless it is already.
    void establishOnce();
    void startFrames();
    void buryFrames(std::vector<std::shared_ptr<FrameSource>> sources);
    std::shared_ptr<FrameSource> source(uint64_t display) const;
    std::string checkDisplays(const std::vector<int32_t> &displays) const;
    /// Offers the jobs a closed session to this peer left unfinished ("load_last_job").
    void offerInterruptedJobs();
    void postCursor();
    void startCursorMotion();
    /// A frame of the display is ready: into its texture, else announced on the stream.
    void deliverFrame(int display);
    bool drawIntoTexture(int display);

    nlohmann::ordered_json peerInfo() const;
    nlohmann::ordered_json displayList() const;
    /// "sync_peer_info" with the display list as its JSON text.
    nlohmann::ordered_json syncPeerInfoEvent() const;
    nlohmann::ordered_json switchDisplayEvent(int display) const;
    std::string resolutionsOf(int display) const;
    /// The displays again after virtual ones came or went; the first one is shown when the
    /// shown one went.
    void virtualDisplaysChanged();
    nlohmann::ordered_json platformAdditions() const;

    const Uuid m_session;
    const DemoPeerConfig m_config;
    const ConnKind m_kind;
    const std::shared_ptr<Connection> m_connection;
    EventChannel &m_events;
    FrameGraveyard &m_graveyard;

    mutable std::mutex m_mutex;
    std::vector<FrameSize> m_sizes; // current size per display; guarded by m_mutex
    std::vector<int> m_virtualDisplays; // indexes plugged in, ascending; guarded by m_mutex
    std::string m_codec = "VP9"; // guarded by m_mutex
    std::vector<int32_t> m_shown {0}; // guarded by m_mutex
    std::map<int, std::shared_ptr<FrameSource>> m_sources; // shown displays; guarded by m_mutex
    bool m_established = false; // guarded by m_mutex
    std::chrono::steady_clock::time_point m_firstFrameAt; // guarded by m_mutex
    std::unique_ptr<DemoCursorMotion> m_cursorMotion; // guarded by m_mutex
    PixelbufferTextures m_textures;
    mutable std::atomic<int> m_printJobs {0};
    /// Frames to deliver before a configured print job is sent (0: none to send).
    std::atomic<int> m_framesUntilPrintJob {0};
    // Shared with the frame threads, which may outlive a peer being replaced.
    const std::shared_ptr<DemoScreenInput> m_screenInput = std::make_shared<DemoScreenInput>();
};

} // namespace quorvane::core
