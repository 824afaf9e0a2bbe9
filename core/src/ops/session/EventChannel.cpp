/*
 * Builds session events and posts them to whichever stream is attached at that moment. Each kind
 * of event becomes a list led by its CoreSessionEvent code and goes through post, which returns
 * false when there is no stream. attach can swap the stream repeatedly, but end is final. The
 * mutex guards only the two fields; calls that post to or close a stream run outside it.
 */
#include "EventChannel.h"

#include "WireText.h"

namespace quorvane::core {

nlohmann::ordered_json namedEvent(const char *name)
{
    nlohmann::ordered_json event;
    event["name"] = name;
    return event;
}

nlohmann::ordered_json messageBox(const char *type, const char *title, const char *text)
{
    nlohmann::ordered_json event = namedEvent("msgbox");
    event["type"] = type;
    event["title"] = title;
    event["text"] = text;
    event["link"] = "";
    // This is text, not a boolean: the demoSend command sets it to "true" to offer a retry.
    event["hasRetry"] = "";
    return event;
}

bool EventChannel::attach(std::shared_ptr<StreamSink> sink)
{
    std::shared_ptr<StreamSink> replaced;
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return false;
        replaced = std::exchange(m_sink, std::move(sink));
    }
    // Closed after the lock is released, so a slow close holds up no other caller.
    if (replaced)
        replaced->close();
    return true;
}

bool EventChannel::isAttached() const
{
    std::lock_guard lock(m_mutex);
    return m_sink && m_sink->isOpen();
}

bool EventChannel::post(Value item)
{
    std::shared_ptr<StreamSink> sink;
    {
        std::lock_guard lock(m_mutex);
        // The copied pointer keeps the stream alive even if attach or end drops it before the post
        // below.
        sink = m_sink;
    }
    return sink && sink->post(std::move(item));
}

bool EventChannel::postEvent(const nlohmann::ordered_json &event)
{
    return post(
        Value::list({Value::integer(CoreSessionEvent_Event), Value::text(jsonText(event))}));
}

bool EventChannel::postFrameReady(int display)
{
    return post(Value::list({Value::integer(CoreSessionEvent_Rgba), Value::integer(display)}));
}

bool EventChannel::postCursor(const CursorImage &cursor)
{
    return post(Value::list({Value::integer(CoreSessionEvent_Cursor), Value::text(cursor.id),
        Value::integer(cursor.hotx), Value::integer(cursor.hoty), Value::integer(cursor.width),
        Value::integer(cursor.height), Value::bytes(cursor.colors)}));
}

bool EventChannel::postEventText(const std::string &text)
{
    return post(Value::list({Value::integer(CoreSessionEvent_Event), Value::text(text)}));
}

bool EventChannel::postTexture(int display, bool gpu)
{
    return post(Value::list(
        {Value::integer(CoreSessionEvent_Texture), Value::integer(display), Value::boolean(gpu)}));
}

void EventChannel::end()
{
    std::shared_ptr<StreamSink> sink;
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        // Set under the same lock that takes the stream, so no later attach can succeed and a
        // second end posts nothing.
        m_ended = true;
        sink = std::exchange(m_sink, nullptr);
    }
    if (!sink)
        return;
    sink->post(Value::list({Value::integer(CoreSessionEvent_Event), Value::text("close")}));
    sink->close();
}

// Turns true before the text "close" is posted.
bool EventChannel::hasEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

} // namespace quorvane::core
