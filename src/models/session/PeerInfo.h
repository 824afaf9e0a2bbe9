/// What the peer reported about itself and its displays. For now: its version and platform,
/// its displays, which one the session shows and the platform additions it sent.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

struct PeerInfo {
    /// One of the peer's displays. (Nested: the windowing headers of Qt declare a global
    /// `Display` on X11.)
    struct Display {
        QRect rect;
    };

    QString version;
    QString platform;
    QList<Display> displays;
    /// The display shown; -1 while all are shown in one view; 0 until the peer reports.
    int currentDisplay = 0;
    /// Extra facts about the peer's platform ("is_wayland", "idd_impl", …) as it sent them.
    QJsonObject platformAdditions;
    /// True once peer information was handled.
    bool isSet = false;
};
