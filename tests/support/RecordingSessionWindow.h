/// Test doubles of what a window does for its sessions: a dialog layer per session that records
/// what it was asked to show and dismiss, and window actions that record their calls.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QHash>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include "common/Async.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/services/FileConfirmQuestion.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"

using namespace Qt::StringLiterals;

class RecordingSessionDialogs : public SessionDialogs
{
public:
    struct Box {
        MsgBoxRequest request;
        MsgBoxActions actions;
    };

    QList<Box> boxes;
    /// Dialogs of their own (relay hint, waiting for the image), oldest first.
    QList<SessionDialog> shownDialogs;
    /// Each connection dialog asked for: its name, then the type where it has one
    /// ("enterPasswordDialog", "wrongPasswordDialog re-input-password", …).
    QStringList connectionDialogs;
    /// What the connection-end note answers (true: the user cancelled the close).
    bool noteCancels = false;
    QStringList loadings;
    QList<std::function<void()>> loadingCancels;
    int dismissedAll = 0;
    QStringList dismissedTags;
    /// Tags `existing` answers true for.
    QSet<QString> open;

    void msgBox(const MsgBoxRequest &request, MsgBoxActions actions) override
    {
        ++dismissedAll;
        boxes.append({request, std::move(actions)});
    }
    void showDialog(const SessionDialog &dialog) override
    {
        shownDialogs.append(dialog);
        open.insert(dialog.tag);
    }
    QString showLoading(const QString &text, std::function<void()> onCancel) override
    {
        loadings.append(text);
        loadingCancels.append(std::move(onCancel));
        return text;
    }
    void enterPasswordDialog(FFI &) override { connectionDialogs.append(u"enterPasswordDialog"_s); }
    void wrongPasswordDialog(FFI &, const MsgBoxRequest &box) override
    {
        connectionDialogs.append(u"wrongPasswordDialog "_s + box.type);
    }
    void enter2FaDialog(FFI &) override { connectionDialogs.append(u"enter2FaDialog"_s); }
    void enterUserLoginDialog(FFI &, bool waitForAccept) override
    {
        connectionDialogs.append(
            u"enterUserLoginDialog "_s + (waitForAccept ? u"waiting"_s : u"not waiting"_s));
    }
    void enterUserLoginAndPasswordDialog(FFI &) override
    {
        connectionDialogs.append(u"enterUserLoginAndPasswordDialog"_s);
    }
    void showWaitAcceptDialog(FFI &, const MsgBoxRequest &box) override
    {
        connectionDialogs.append(u"showWaitAcceptDialog "_s + box.type);
    }
    void showWaitUacDialog(FFI &, const QString &type) override
    {
        connectionDialogs.append(u"showWaitUacDialog "_s + type);
    }
    void showOnBlockDialog(FFI &, const MsgBoxRequest &box) override
    {
        connectionDialogs.append(u"showOnBlockDialog "_s + box.type);
    }
    void showElevationError(FFI &, const MsgBoxRequest &box) override
    {
        connectionDialogs.append(u"showElevationError "_s + box.type);
    }
    void showWindowsSessionsDialog(
        FFI &, const QString &title, const QString &, const QString &sessions) override
    {
        connectionDialogs.append(u"showWindowsSessionsDialog "_s + title + u' ' + sessions);
    }
    void showKbLayoutTypeChooser(FFI &, const QString &localPlatform) override
    {
        connectionDialogs.append(u"showKbLayoutTypeChooser "_s + localPlatform);
    }
    void trackpadSpeedDialog(FFI &) override { connectionDialogs.append(u"trackpadSpeedDialog"_s); }
    QFuture<bool> showConnEndAuditDialogCloseCanceled(FFI &, const MsgBoxRequest &box) override
    {
        connectionDialogs.append(u"showConnEndAuditDialogCloseCanceled "_s + box.type);
        return QtFuture::makeReadyFuture(noteCancels);
    }
    /// The peers whose custom image quality dialog was asked for.
    QStringList customImageQualityPeers;
    void customImageQualityDialog(FFI &, const QString &peerId) override
    {
        customImageQualityPeers.append(peerId);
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

    QList<ScreenshotDialogActions> screenshots;
    QList<SaveFileRequest> saveRequests;
    /// What the next save-file dialog answers (none: cancelled).
    std::optional<QString> savePath;
    /// The dialogs' models, kept as the dialogs would keep them.
    std::vector<std::unique_ptr<PrinterDialogModel>> printers;
    std::vector<std::unique_ptr<WaylandConsentDialogModel>> consents;
    std::vector<std::unique_ptr<OsPasswordDialogModel>> osPasswords;

    void showScreenshotDialog(const ScreenshotDialogActions &actions) override
    {
        screenshots.append(actions);
    }
    QFuture<std::optional<QString>> saveFileDialog(const SaveFileRequest &request) override
    {
        saveRequests.append(request);
        return QtFuture::makeReadyFuture(savePath);
    }
    void showPrinterDialog(std::unique_ptr<PrinterDialogModel> model) override
    {
        printers.push_back(std::move(model));
    }
    void showWaylandKeyboardConsent(std::unique_ptr<WaylandConsentDialogModel> model) override
    {
        consents.push_back(std::move(model));
    }
    void showSetOSPassword(std::unique_ptr<OsPasswordDialogModel> model) override
    {
        osPasswords.push_back(std::move(model));
    }
    void showRequestElevationDialog(FFI &) override
    {
        connectionDialogs.append(u"showRequestElevationDialog"_s);
    }
    void showAuditDialog(FFI &) override { connectionDialogs.append(u"showAuditDialog"_s); }

    /// The overwrite questions asked, oldest first; each waits until answerFileQuestion.
    QList<FileConfirmQuestion> fileQuestions;
    QList<std::shared_ptr<QPromise<FileConfirmAnswer>>> pendingFileAnswers;
    QFuture<FileConfirmAnswer> showFileConfirmDialog(const FileConfirmQuestion &question) override
    {
        fileQuestions.append(question);
        auto answer = std::make_shared<QPromise<FileConfirmAnswer>>();
        answer->start();
        pendingFileAnswers.append(answer);
        return answer->future();
    }
    /// Answers the oldest open overwrite question.
    void answerFileQuestion(std::optional<bool> decision, bool forAll = false)
    {
        const auto answer = pendingFileAnswers.takeFirst();
        answer->addResult(FileConfirmAnswer {decision, forAll});
        answer->finish();
    }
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
    /// What screenRects answers.
    QList<QRectF> screens;
    /// What otherRemoteWindowCoords answers (none: it fails), and how often it was asked.
    std::optional<QStringList> otherWindowCoords = QStringList();
    int otherWindowCoordsAsked = 0;
    /// What windowFrame answers.
    std::optional<QRectF> frame;
    QList<QRectF> fullscreenOn;
    /// Each display asked to open elsewhere: "<display> of <count> on <screen or none>".
    QStringList monitorsOpened;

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
    QFuture<QList<QRectF>> screenRects() override { return QtFuture::makeReadyFuture(screens); }
    QFuture<QStringList> otherRemoteWindowCoords() override
    {
        ++otherWindowCoordsAsked;
        if (!otherWindowCoords)
            return async::failedWith<QStringList>(
                std::make_exception_ptr(std::runtime_error("the main window did not answer")));
        return QtFuture::makeReadyFuture(*otherWindowCoords);
    }
    std::optional<QRectF> windowFrame() const override { return frame; }
    QFuture<void> moveToScreenAndSetFullscreen(const QRectF &screen) override
    {
        fullscreenOn.append(screen);
        return QtFuture::makeReadyFuture();
    }
    void openMonitorInNewTabOrWindow(int display, const QString &, int displayCount,
        const std::optional<QRectF> &screen) override
    {
        monitorsOpened.append(
            u"%1 of %2 on %3"_s.arg(display)
                .arg(displayCount)
                .arg(screen ? u"%1,%2"_s.arg(screen->x()).arg(screen->y()) : u"none"_s));
    }
};
