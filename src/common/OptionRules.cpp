/*
 * Maps option texts to truth values and back; both directions pick their rule through classify(),
 * so they agree on a key.
 */
#include "OptionRules.h"

using namespace Qt::StringLiterals;

namespace options {

KeyClass classify(const QString &key)
{
    // Tested before the "enable-" prefix below, which these names match too.
    if (key == "enable-udp-punch"_L1 || key == "enable-ipv6-punch"_L1 || key == "enable-webrtc"_L1)
        return KeyClass::EnablePunch;
    if (key.startsWith("enable-"_L1))
        return KeyClass::Enable;
    if (key.startsWith("allow-"_L1) || key == "stop-service"_L1 || key == "direct-server"_L1
        || key == "force-always-relay"_L1)
        return KeyClass::Allow;
    return KeyClass::Other;
}

QString defaultOptionYes(bool customClient)
{
    return customClient ? u"Y"_s : QString();
}

QString defaultOptionNo(bool customClient)
{
    return customClient ? u"N"_s : QString();
}

bool option2bool(const QString &key, const QString &text)
{
    if (classify(key) == KeyClass::Allow)
        return text == "Y"_L1;
    // Anything but an exact "N" is on, so the empty text and "n" read as true.
    return text != "N"_L1;
}

QString bool2option(const QString &key, bool value, bool customClient)
{
    switch (classify(key)) {
    case KeyClass::Enable:
        // Outside a custom client, true is stored as the empty text, which option2bool() reads
        // back as true.
        return value ? defaultOptionYes(customClient) : u"N"_s;
    case KeyClass::Allow:
        return value ? u"Y"_s : defaultOptionNo(customClient);
    case KeyClass::EnablePunch:
    case KeyClass::Other:
        break;
    }
    return value ? u"Y"_s : u"N"_s;
}

} // namespace options
