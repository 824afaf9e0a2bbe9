/// The tooltip of a session tab's security icon: how the connection runs (encrypted or not,
/// direct or relayed, the stream type), then the peer's key fingerprint, broken into lines short
/// enough for a tooltip. Pure functions.
#pragma once

#include <QString>

/// The fingerprint as the tooltip shows it: "N/A" when empty; otherwise lines of at most
/// `kFingerprintLineLength` characters, every character kept.
QString fingerprintLines(const QString &fingerprint);

inline constexpr int kFingerprintLineLength = 40;

/// `connectionText`, a line break, `fingerprintLabel` (the translated "Fingerprint"), ":", a
/// line break and the fingerprint's lines.
QString securityTooltip(
    const QString &connectionText, const QString &fingerprintLabel, const QString &fingerprint);
