/*
 * Forwards option reads and writes to the core and converts between stored texts and truth values.
 * A truth value is read as text from its store and then judged by option2bool(); writing goes
 * through bool2option(), which also needs the custom-client flag. That flag and the application
 * name are fetched on first use, which is why their getters are not const.
 */
#include "AppOptions.h"

#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/OptionRules.h"

AppOptions::AppOptions(PlatformFFI &ffi)
    : m_ffi(ffi)
{
}

bool AppOptions::isCustomClient()
{
    // The optional keeps "not asked yet" apart from a cached false.
    if (!m_customClient)
        m_customClient = m_ffi.flagOps().isCustomClient();
    return *m_customClient;
}

QString AppOptions::appName()
{
    // An empty name counts as not fetched, so the core is asked again on the next call.
    if (m_appName.isEmpty())
        m_appName = m_ffi.mainOps().mainGetAppNameSync();
    return m_appName;
}

QString AppOptions::defaultOptionYes()
{
    return options::defaultOptionYes(isCustomClient());
}

QString AppOptions::defaultOptionNo()
{
    return options::defaultOptionNo(isCustomClient());
}

bool AppOptions::option2bool(const QString &key, const QString &text) const
{
    return options::option2bool(key, text);
}

QString AppOptions::bool2option(const QString &key, bool value)
{
    return options::bool2option(key, value, isCustomClient());
}

QString AppOptions::localOption(const QString &key)
{
    return m_ffi.mainOps().mainGetLocalOption(key);
}

QFuture<void> AppOptions::setLocalOption(const QString &key, const QString &value)
{
    return m_ffi.mainOps().mainSetLocalOption(key, value);
}

QString AppOptions::localUiOption(const QString &key)
{
    return m_ffi.generalOps().getLocalUiOption(key);
}

QFuture<void> AppOptions::setLocalUiOption(const QString &key, const QString &value)
{
    return m_ffi.generalOps().setLocalUiOption(key, value);
}

QString AppOptions::peerOption(const QString &peerId, const QString &key)
{
    return m_ffi.mainOps().mainGetPeerOptionSync(peerId, key);
}

QString AppOptions::buildinOption(const QString &key)
{
    return m_ffi.mainOps().mainGetBuildinOption(key);
}

bool AppOptions::mainGetLocalBoolOptionSync(const QString &key)
{
    return option2bool(key, localOption(key));
}

QFuture<void> AppOptions::mainSetLocalBoolOption(const QString &key, bool value)
{
    // The same key serves the conversion and the store, as in mainGetLocalBoolOptionSync(), so
    // writing and reading follow the same option rule.
    return setLocalOption(key, bool2option(key, value));
}

QFuture<bool> AppOptions::mainGetBoolOption(const QString &key)
{
    // The lambda captures the key but not this object, so a late answer does not depend on its
    // lifetime.
    return m_ffi.mainOps().mainGetOption(key).then(QtFuture::Launch::Sync,
        [key](const QString &text) { return options::option2bool(key, text); });
}

bool AppOptions::mainGetPeerBoolOptionSync(const QString &peerId, const QString &key)
{
    return option2bool(key, peerOption(peerId, key));
}

bool AppOptions::isOptionFixed(const QString &key)
{
    return m_ffi.mainOps().mainIsOptionFixed(key);
}
