#pragma once

#include <QFuture>

class HostChannel;

/// The application's side of the host channel; only the main window has a host channel, other
/// windows ask the main window.
class QvPlatformChannel
{
public:
    explicit QvPlatformChannel(HostChannel *channel)
        : m_channel(channel)
    {
    }

    /// Moves the system pointer by (dx, dy); false when it could not, or without an answer.
    QFuture<bool> bumpMouse(int dx, int dy);

private:
    HostChannel *m_channel;
};
