/// The one listener a session page tells when the pointer enters or leaves its image (the
/// toolbar's, to show itself): registering replaces the one before, removing needs the key it
/// was registered with, and the listener's own failure never stops the page.
#pragma once

#include <functional>

#include <QString>

class ImageListenerSlot
{
public:
    using Listener = std::function<void(bool entered)>;

    void set(const QString &key, Listener listener);
    void remove(const QString &key);
    /// Tells the listener, if any; its errors are logged under `tag` and swallowed.
    void call(bool entered, const char *tag) const;

private:
    QString m_key;
    Listener m_listener;
};
