/// What the peer reported about itself and its displays. For now: how many displays it has and
/// which one the session shows.
#pragma once

#include <QList>
#include <QRect>

struct PeerInfo {
    /// One of the peer's displays. (Nested: the windowing headers of Qt declare a global
    /// `Display` on X11.)
    struct Display {
        QRect rect;
    };

    QList<Display> displays;
    /// The display shown; -1 while all are shown in one view; 0 until the peer reports.
    int currentDisplay = 0;
};
