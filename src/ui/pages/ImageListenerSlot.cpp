/*
 * Holds one callback together with the key it was set under, and turns a std::exception thrown by
 * it into a log warning.
 */
#include "ImageListenerSlot.h"

#include <exception>

#include "common/Logging.h"

void ImageListenerSlot::set(const QString &key, Listener listener)
{
    m_key = key;
    m_listener = std::move(listener);
}

void ImageListenerSlot::remove(const QString &key)
{
    // A late removal by a replaced owner must not drop the newer listener.
    if (key != m_key)
        return;
    m_key.clear();
    m_listener = nullptr;
}

void ImageListenerSlot::call(bool entered, const char *tag) const
{
    if (!m_listener)
        return;
    try {
        m_listener(entered);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << tag << "the toolbar's image listener failed:" << error.what();
    }
}
