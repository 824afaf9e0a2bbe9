/// Texts a peer sends to be shown (message boxes, toasts) are outside input of any size; laying
/// out megabytes of text would hold the UI thread for seconds. These bound them, the cut one
/// ending in a note that says how much was left out.
#pragma once

#include <QString>

struct PeerTextLimit {
    qsizetype characters;
    qsizetype lines;
};

/// A message box's text; its title; its link (an address, never cut with a note: cut, it would
/// lead elsewhere, so one too long is dropped); a toast's text.
inline constexpr PeerTextLimit kMessageTextLimit {2000, 40};
inline constexpr PeerTextLimit kMessageTitleLimit {200, 3};
inline constexpr qsizetype kMessageLinkLimit = 2048;
inline constexpr PeerTextLimit kToastTextLimit {300, 4};

/// `text` when it is within `limit`; else its start, cut between characters and before the line
/// past the limit, followed by a line "… (N more characters not shown)".
QString boundedPeerText(const QString &text, PeerTextLimit limit);
