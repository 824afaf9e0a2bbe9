// What the demo peer does besides displays: the connection figures it reports, the print job
// it sends when configured, and the picture of its current frame for a screenshot.

#include <algorithm>

#include "DemoPeer.h"
#include "EventChannel.h"
#include "FramePainter.h"
#include "FrameSource.h"
#include "PngWriter.h"

namespace quorvane::core {

// Copies the shown displays and the codec under the lock, then builds and posts the event without
// it. The other figures are fixed texts.
void DemoPeer::postQualityStatus()
{
    std::map<int, uint64_t> counts;
    std::vector<int32_t> shown;
    std::string codec;
    {
        std::lock_guard lock(m_mutex);
        shown = m_shown;
        codec = m_codec;
    }
    nlohmann::ordered_json fps = nlohmann::ordered_json::object();
    for (const int32_t display : shown)
        fps[std::to_string(display)] = m_config.fps;
    nlohmann::ordered_json status = namedEvent("update_quality_status");
    status["speed"] = "1.25MB/s";
    // The rates travel as JSON text inside the event, not as a nested object: displays 0 and 1 at
    // 30 give {"0":30,"1":30} as a string.
    status["fps"] = fps.dump();
    status["delay"] = "12";
    status["target_bitrate"] = "4000";
    status["codec_format"] = codec;
    status["chroma"] = "4:4:4";
    m_events.postEvent(status);
}

void DemoPeer::postPrintJob() const
{
    nlohmann::ordered_json job = namedEvent("printer_request");
    // Raised before use, so the id and the file name carry the same number.
    job["id"] = ++m_printJobs;
    job["path"] = "demo-print-job-" + std::to_string(m_printJobs) + ".pdf";
    m_events.postEvent(job);
}

// Repaints the first shown display from its size and frame count instead of copying a live frame.
// The result is empty before the session is established, with no display shown, or when the shown
// index has no size.
std::vector<uint8_t> DemoPeer::screenshotPng() const
{
    FrameSize size;
    uint64_t frame = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_established || m_shown.empty())
            return {};
        const int32_t display = m_shown.front();
        if (display < 0 || std::size_t(display) >= m_sizes.size())
            return {};
        size = m_sizes[std::size_t(display)];
        const auto source = m_sources.find(display);
        // A display without a running source is drawn as frame 0.
        if (source != m_sources.end() && source->second)
            frame = source->second->handedOver();
    }
    // Both values were copied, so painting and encoding a full picture happen without holding the
    // lock.
    std::vector<uint8_t> pixels(size.bytes());
    FramePainter::paintBackground(pixels.data(), size, {0, 0, size.width, size.height});
    FramePainter::paintBox(pixels.data(), size, FramePainter::boxOf(frame, size), frame);
    return encodePng(pixels, size);
}

} // namespace quorvane::core
