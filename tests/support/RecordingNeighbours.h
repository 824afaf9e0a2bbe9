/// Test doubles of the models a session hands events to (chat, files, the incoming-side file
/// log, terminals): each records its calls as short texts, "receive(-1, hello)" and the like.
#pragma once

#include <QJsonDocument>
#include <QStringList>

#include "models/chat/SessionChat.h"
#include "models/cm/CmFileLog.h"
#include "models/files/SessionFiles.h"
#include "models/terminal/SessionTerminal.h"

namespace recording {

// Formats an event call as the name with compact JSON, such as receiveFileDir({"id":3}).
// QJsonObject keeps its keys sorted, so the expected text does not depend on the order in which
// the event was filled.
inline QString call(const char *name, const QJsonObject &event)
{
    return QString::fromLatin1(name) + u'('
        + QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) + u')';
}

} // namespace recording

// Records chat calls in the order they arrive. The voice call status is separate from the record:
// the test sets it, and the onVoiceCall methods leave it as it is.
class RecordingChat : public SessionChat
{
public:
    QStringList calls;
    VoiceCallStatus status = VoiceCallStatus::notStarted;

    VoiceCallStatus voiceCallStatus() const override { return status; }
    // Lets a test play a status change. The field is set before the signal, so a slot that asks
    // voiceCallStatus() already sees the new value; the signal is sent even when the status stays
    // the same.
    void setVoiceCallStatus(VoiceCallStatus to)
    {
        status = to;
        Q_EMIT voiceCallStatusChanged(to);
    }

    void resetClientMode() override { calls.append(QStringLiteral("resetClientMode")); }
    void close() override { calls.append(QStringLiteral("close")); }
    void receive(int id, const QString &text) override
    {
        calls.append(QStringLiteral("receive(%1, %2)").arg(id).arg(text));
    }
    // Only the call is noted; a test that needs the matching status must also call
    // setVoiceCallStatus().
    void onVoiceCallWaiting() override { calls.append(QStringLiteral("onVoiceCallWaiting")); }
    void onVoiceCallStarted() override { calls.append(QStringLiteral("onVoiceCallStarted")); }
    void onVoiceCallClosed() override { calls.append(QStringLiteral("onVoiceCallClosed")); }
    void onVoiceCallIncoming() override { calls.append(QStringLiteral("onVoiceCallIncoming")); }
    void changeCurrentKey(const MessageKey &key) override
    {
        calls.append(QStringLiteral("changeCurrentKey(%1, %2)").arg(key.peerId).arg(key.connId));
    }
    // A point (10, 20) is recorded as "toggleChatOverlay(10, 20)" and no point as
    // "toggleChatOverlay()". The flag is left out of the text, so a test cannot check it here.
    void toggleChatOverlay(std::optional<QPoint> at, bool) override
    {
        calls.append(at ? QStringLiteral("toggleChatOverlay(%1, %2)").arg(at->x()).arg(at->y())
                        : QStringLiteral("toggleChatOverlay()"));
    }
};

// Records file events with their whole JSON, so a test can compare both the order and the content
// of what was handed on.
class RecordingFiles : public SessionFiles
{
public:
    QStringList calls;
    /// What jobDone answers.
    std::optional<bool> refreshAfterJob = true;

    void onReady() override { calls.append(QStringLiteral("onReady")); }
    void receiveFileDir(const QJsonObject &e) override
    {
        calls.append(recording::call("receiveFileDir", e));
    }
    void receiveEmptyDirs(const QJsonObject &e) override
    {
        calls.append(recording::call("receiveEmptyDirs", e));
    }
    void handleJobError(const QJsonObject &e) override
    {
        calls.append(recording::call("handleJobError", e));
    }
    void postOverrideFileConfirm(const QJsonObject &e) override
    {
        calls.append(recording::call("postOverrideFileConfirm", e));
    }
    void refreshAll() override { calls.append(QStringLiteral("refreshAll")); }
    void tryUpdateJobProgress(const QJsonObject &e) override
    {
        calls.append(recording::call("tryUpdateJobProgress", e));
    }
    void loadLastJob(const QJsonObject &e) override
    {
        calls.append(recording::call("loadLastJob", e));
    }
    void updateFolderFiles(const QJsonObject &e) override
    {
        calls.append(recording::call("updateFolderFiles", e));
    }
    // The future is already finished when returned, so no event loop is needed for the answer. It
    // holds the value of refreshAfterJob at the time of the call; a later change affects later
    // calls only.
    QFuture<std::optional<bool>> jobDone(const QJsonObject &e) override
    {
        calls.append(recording::call("jobDone", e));
        return QtFuture::makeReadyFuture(refreshAfterJob);
    }
};

class RecordingCmFileLog : public CmFileLog
{
public:
    QStringList calls;

    void onFileTransferLog(const QJsonObject &e) override
    {
        calls.append(recording::call("onFileTransferLog", e));
    }
};

// Records terminal calls without opening or freeing anything, so it can still be used and read
// after dispose().
class RecordingTerminal : public SessionTerminal
{
public:
    QStringList calls;

    void dispose() override { calls.append(QStringLiteral("dispose")); }
    void handleTerminalResponse(const QJsonObject &e) override
    {
        calls.append(recording::call("handleTerminalResponse", e));
    }
    QFuture<void> openTerminal(bool force) override
    {
        // The flag is formatted as a number: openTerminal(true) is recorded as "openTerminal(1)",
        // false as "openTerminal(0)".
        calls.append(QStringLiteral("openTerminal(%1)").arg(force));
        return QtFuture::makeReadyFuture();
    }
};
