/// The posting end of a session's event stream as the demo peer and the handlers use it. A tab
/// that moves to another window re-attaches the session to a new stream: the old stream ends and
/// only the new one receives. Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "FramePainter.h"
#include "Poster.h"

namespace quorvane::core {

/// A named session event: {"name": name}, to which the caller adds its keys.
nlohmann::ordered_json namedEvent(const char *name);
/// A message box event of the given type.
nlohmann::ordered_json messageBox(const char *type, const char *title, const char *text);

class EventChannel
{
public:
    /// Makes `sink` the session's stream and ends the one it replaces. False (and `sink` is
    /// left alone) once the session ended.
    bool attach(std::shared_ptr<StreamSink> sink);
    bool isAttached() const;

    /// A named event: [0, its JSON text].
    bool postEvent(const nlohmann::ordered_json &event);
    /// A frame of the display can be read: [1, display].
    bool postFrameReady(int display);
    /// [3, id, hotx, hoty, width, height, colors].
    bool postCursor(const CursorImage &cursor);
    /// [0, text] with any text, JSON or not: what tests post as the peer.
    bool postEventText(const std::string &text);
    /// The display is drawn through its GPU texture (true) or its pixel-buffer texture:
    /// [2, display, gpu].
    bool postTexture(int display, bool gpu);

    /// Posts the text "close", then ends the stream. Nothing is posted after it.
    void end();
    bool hasEnded() const;

private:
    bool post(Value item);

    mutable std::mutex m_mutex;
    std::shared_ptr<StreamSink> m_sink; // guarded by m_mutex
    bool m_ended = false; // guarded by m_mutex
};

} // namespace quorvane::core
