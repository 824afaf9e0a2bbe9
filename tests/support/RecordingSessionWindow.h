/// Test doubles of what a window does for its sessions: a dialog layer per session that records
/// what it was asked to show and dismiss, and window actions that record their calls.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"

class RecordingSessionDialogs : public SessionDialogs
{
public:
    struct Box {
        MsgBoxRequest request;
        MsgBoxActions actions;
    };

    QList<Box> boxes;
    QStringList loadings;
    int dismissedAll = 0;
    QStringList dismissedTags;
    /// Tags `existing` answers true for.
    QSet<QString> open;

    void msgBox(const MsgBoxRequest &request, MsgBoxActions actions) override
    {
        ++dismissedAll;
        boxes.append({request, std::move(actions)});
    }
    QString showLoading(const QString &text, std::function<void()>) override
    {
        loadings.append(text);
        return text;
    }
    void dismissAll() override
    {
        ++dismissedAll;
        open.clear();
    }
    void dismissByTag(const QString &tag) override
    {
        dismissedTags.append(tag);
        open.remove(tag);
    }
    bool existing(const QString &tag) const override { return open.contains(tag); }
};

class RecordingSessionWindow : public SessionWindowServices
{
public:
    /// The dialog layer made for each session, by session id; owned by its session object.
    QHash<QUuid, RecordingSessionDialogs *> dialogs;
    /// Each closeConnection call: the peer id, or "" for the selected tab.
    QStringList closedConnections;
    QStringList links;
    /// What handleUriLink answers.
    bool linkHandled = true;
    int subWindowsClosed = 0;
    int windowsClosed = 0;
    int windowsOnTop = 0;

    std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &sessionId) override
    {
        auto layer = std::make_unique<RecordingSessionDialogs>();
        dialogs.insert(sessionId, layer.get());
        return layer;
    }
    void closeConnection(const std::optional<QString> &peerId) override
    {
        closedConnections.append(peerId.value_or(QString()));
    }
    bool handleUriLink(const QString &uri) override
    {
        links.append(uri);
        return linkHandled;
    }
    QFuture<void> closeAllSubWindows() override
    {
        ++subWindowsClosed;
        return QtFuture::makeReadyFuture();
    }
    void closeWindow() override { ++windowsClosed; }
    void windowOnTop() override { ++windowsOnTop; }
};
