/// The truth rules of option texts: which texts read as true for a key, and what text stores
/// true or false for it. Every option is a text; truth values are "Y", "N" or the empty text,
/// where the empty text stands for the key's default.
#pragma once

#include <QString>

namespace options {

enum class KeyClass {
    Enable, ///< "enable-…": on unless "N"; on is stored as the build's default yes
    EnablePunch, ///< "enable-udp-punch", "enable-ipv6-punch", "enable-webrtc": stored "Y"/"N"
    Allow, ///< "allow-…", "stop-service", "direct-server", "force-always-relay": on only for "Y"
    Other, ///< anything else: on unless "N"
};

KeyClass classify(const QString &key);

/// "Y" in a custom client, else the empty text (which reads as the default of an "enable-" key).
QString defaultOptionYes(bool customClient);
/// "N" in a custom client, else the empty text (which reads as the default of an "allow-" key).
QString defaultOptionNo(bool customClient);

bool option2bool(const QString &key, const QString &text);
QString bool2option(const QString &key, bool value, bool customClient);

} // namespace options
