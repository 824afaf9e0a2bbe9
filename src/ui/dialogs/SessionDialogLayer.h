/// A session's dialog layer as the window shows it: the session's own OverlayDialogManager,
/// whose dialogs show over the session page once the page hands in its overlay area
/// (manager().setOverlayState) and over the window's area until then. The session object owns
/// it, so its dialogs go when the session goes. GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "models/services/SessionDialogs.h"

class OverlayDialogManager;
class QWidget;
struct DialogServices;

class SessionDialogLayer final : public SessionDialogs
{
public:
    /// Closes the tab of a peer's session.
    using CloseConnection = std::function<void(const QString &peerId)>;

    SessionDialogLayer(const DialogServices &services, QWidget *windowOverlay,
        CloseConnection closeConnection = {});
    ~SessionDialogLayer() override;

    OverlayDialogManager &manager() { return *m_manager; }
    /// The dialog manager of `session`; null when its dialogs are not shown by a layer like this.
    static OverlayDialogManager *managerOf(FFI &session);

    void msgBox(const MsgBoxRequest &request, MsgBoxActions actions = {}) override;
    QString showLoading(const QString &text, std::function<void()> onCancel = {}) override;
    void dismissAll() override;
    void dismissByTag(const QString &tag) override;
    bool existing(const QString &tag) const override;
    void showDialog(const SessionDialog &dialog) override;

    void enterPasswordDialog(FFI &session) override;
    void wrongPasswordDialog(FFI &session, const MsgBoxRequest &box) override;
    void enter2FaDialog(FFI &session) override;
    void enterUserLoginDialog(FFI &session, bool waitForAccept) override;
    void enterUserLoginAndPasswordDialog(FFI &session) override;
    void showWaitAcceptDialog(FFI &session, const MsgBoxRequest &box) override;
    void showWaitUacDialog(FFI &session, const QString &type) override;
    void showOnBlockDialog(FFI &session, const MsgBoxRequest &box) override;
    void showElevationError(FFI &session, const MsgBoxRequest &box) override;
    void showWindowsSessionsDialog(
        FFI &session, const QString &title, const QString &text, const QString &sessions) override;
    void showRequestElevationDialog(FFI &session) override;
    void customImageQualityDialog(FFI &session, const QString &peerId) override;

    void showScreenshotDialog(const ScreenshotDialogActions &actions) override;
    QFuture<std::optional<QString>> saveFileDialog(const SaveFileRequest &request) override;
    void showPrinterDialog(std::unique_ptr<PrinterDialogModel> model) override;
    void showWaylandKeyboardConsent(std::unique_ptr<WaylandConsentDialogModel> model) override;
    void showSetOSPassword(std::unique_ptr<OsPasswordDialogModel> model) override;
    void showKbLayoutTypeChooser(FFI &session, const QString &localPlatform) override;
    void trackpadSpeedDialog(FFI &session) override;
    QFuture<FileConfirmAnswer> showFileConfirmDialog(const FileConfirmQuestion &question) override;

private:
    std::function<void()> closerOf(FFI &session) const;

    std::unique_ptr<OverlayDialogManager> m_manager;
    CloseConnection m_closeConnection;
};
