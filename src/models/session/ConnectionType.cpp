/*
 * Keeps three texts that start at a shared marker and emits one change signal when a setter really
 * alters one; the first two double as parts of the icon's file name.
 */
#include "ConnectionType.h"

using namespace Qt::StringLiterals;

ConnectionType::ConnectionType(QObject *parent)
    : QObject(parent)
    , m_secure(QLatin1StringView(kInvalidValue))
    , m_direct(QLatin1StringView(kInvalidValue))
    , m_streamType(QLatin1StringView(kInvalidValue))
{
}

void ConnectionType::setSecure(bool secure)
{
    set(m_secure, secure ? u"secure"_s : u"insecure"_s);
}

void ConnectionType::setDirect(bool direct)
{
    set(m_direct, direct ? QString() : u"_relay"_s);
}

void ConnectionType::setStreamType(const QString &streamType)
{
    set(m_streamType, streamType);
}

bool ConnectionType::isValid() const
{
    const QLatin1StringView invalid(kInvalidValue);
    return m_secure != invalid && m_direct != invalid && m_streamType != invalid;
}

QString ConnectionType::iconPath() const
{
    // Secure and relayed gives assets/secure_relay.svg, secure and direct assets/secure.svg.
    // Before both are set the marker text lands in the path.
    return "assets/"_L1 + m_secure + m_direct + ".svg"_L1;
}

void ConnectionType::set(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}
