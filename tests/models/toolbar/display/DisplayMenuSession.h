/// A live session whose peer facts a test sets directly, for the display menu's builders: the
/// peer's platform, version, displays and additions, its permissions and privacy-mode state, and
/// the session toggles the core keeps.
#pragma once

#include <QJsonDocument>

#include "LiveSession.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarMenuItems.h"
#include "models/window/Translate.h"

class DisplayMenuSession : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        startSession();
        ASSERT_FALSE(HasFatalFailure());
        peer(QStringLiteral("Windows"), QStringLiteral("1.4.8"));
    }

public:
    // Public for the tables of cases that set a session up.

    PeerInfo &peerInfo() { return model().peerInfo(); }
    /// A peer of that platform and version with `displays` displays, showing `current`.
    void peer(const QString &platform, const QString &version, int displays = 1, int current = 0)
    {
        PeerInfo &info = peerInfo();
        info.platform = platform;
        info.version = version;
        info.isSet = true;
        info.displays.clear();
        for (int i = 0; i < displays; ++i)
            info.displays.append(PeerInfo::Display(1920.0 * i, 0, 1920, 1080));
        info.currentDisplay = current;
        info.isSupportMultiUiSession = false;
        info.platformAdditions = {};
    }
    void additions(const char *json)
    {
        peerInfo().platformAdditions = QJsonDocument::fromJson(json).object();
    }
    void setPrivacy(const QString &impl)
    {
        PrivacyModeState::set(context().registry(), kPeer, impl);
    }
    QString privacy() { return PrivacyModeState::find(context().registry(), kPeer)->value(); }
    /// Sets a session toggle in the core (which only flips them).
    void setCoreToggle(const QString &key, bool on)
    {
        if (sessionrequests::toggleOption(ffi(), key) != on)
            testcore::resultOf(ops().sessionToggleOption(ffi().sessionId(), key));
    }
    bool coreToggle(const QString &key) { return sessionrequests::toggleOption(ffi(), key); }
    QuorvaneSessionOps &ops() { return context().platformFFI().sessionOps(); }
    QString tr(const QString &key) { return translate(context(), key); }
    QString viewStyle()
    {
        return testcore::resultOf(ops().sessionGetViewStyle(ffi().sessionId())).value_or(QString());
    }
    QString imageQuality()
    {
        return testcore::resultOf(ops().sessionGetImageQuality(ffi().sessionId()))
            .value_or(QString());
    }

    template <class Entry> static QStringList labels(const QList<Entry> &entries)
    {
        QStringList children;
        for (const Entry &entry : entries)
            children.append(entry.child);
        return children;
    }
    /// The entry of that text; fails the test when there is none.
    template <class Entry> Entry entry(const QList<Entry> &entries, const QString &key)
    {
        for (const Entry &each : entries) {
            if (each.child == tr(key))
                return each;
        }
        ADD_FAILURE() << "no entry " << key.toStdString();
        return {};
    }
    QStringList translated(const QStringList &keys)
    {
        QStringList texts;
        for (const QString &key : keys)
            texts.append(tr(key));
        return texts;
    }
};
