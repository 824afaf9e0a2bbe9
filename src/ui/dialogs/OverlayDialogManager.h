/// The open dialogs of one window or one session, by tag. Each dialog shows over its overlay
/// area (a session page's, else the window's) behind a veil; `show` answers with the dialog's
/// result once it closes (an invalid QVariant when it closed without one). A manager closes
/// every dialog it showed when it goes, so nothing of a closed session lingers, and every
/// delayed show is bound to it. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "ui/dialogs/DialogServices.h"

class DialogOverlayEntry;
class OverlayDialogManager;
struct OpenDialog;

/// How a dialog shows.
struct DialogShowOptions {
    /// Empty: the manager's running number.
    QString tag;
    /// A click on the veil, outside the dialog, closes it.
    bool clickMaskDismiss = false;
    /// The window's back action closes it (it is always consumed while the dialog is open).
    bool backDismiss = false;

    static DialogShowOptions tagged(const QString &tag)
    {
        DialogShowOptions options;
        options.tag = tag;
        return options;
    }
};

/// The close function a dialog builder gets: closes that dialog with a result (none by default).
/// Calling it again, or after the dialog was dismissed, does nothing.
class DialogCloser
{
public:
    void operator()(const QVariant &result = {}) const;

private:
    friend class OverlayDialogManager;
    QPointer<OverlayDialogManager> m_manager;
    QString m_tag;
    std::weak_ptr<OpenDialog> m_dialog;
};

class OverlayDialogManager : public QObject
{
    Q_OBJECT

public:
    /// Builds the dialog's view (usually a CustomAlertDialog); the manager takes ownership.
    using Builder = std::function<QWidget *(const DialogCloser &close)>;

    static constexpr char kNoOverlayError[]
        = "[OverlayDialogManager] Failed to show dialog, _overlayState is null, call "
          "[setOverlayState] first";

    explicit OverlayDialogManager(DialogServices services, QObject *parent = nullptr);
    ~OverlayDialogManager() override;

    /// Where this manager's dialogs show (a session page's overlay area).
    void setOverlayState(QWidget *overlay);
    /// Where they show while the own area is not set or gone (the window's).
    void setWindowOverlay(QWidget *overlay);
    /// The area the next dialog shows in; null when there is none.
    QWidget *overlay() const;

    const DialogServices &services() const { return m_services; }

    /// Shows a dialog under `options.tag`, replacing (and no longer tracking) one open under
    /// the same tag. Fails with kNoOverlayError when there is no overlay area; nothing changes
    /// then.
    QFuture<QVariant> show(Builder builder, DialogShowOptions options = {});
    /// Runs `showDialog` after `delay`, unless this manager is gone by then.
    void showAfter(std::chrono::milliseconds delay, std::function<void()> showDialog);
    /// A progress dialog with the translated `text` and a "Cancel" button that dismisses every
    /// dialog and then runs `onCancel`. Returns its tag.
    QString showLoading(const QString &text, std::function<void()> onCancel = {});

    /// Closes every dialog without a result.
    void dismissAll();
    void dismissByTag(const QString &tag);
    bool existing(const QString &tag) const;
    /// The open tags, oldest first.
    QStringList tags() const;
    /// Some dialog is open, tagged or not.
    bool hasOpenDialogs() const { return !m_shown.isEmpty(); }
    /// The view shown under `tag`; null when none.
    QWidget *dialog(const QString &tag) const;

    /// Whether a session page shows the action bar for mobile peers (stored as the local UI
    /// option "showMobileActions").
    bool mobileActionsOverlayVisible() const { return m_mobileActionsOverlayVisible; }
    void setMobileActionsOverlayVisible(bool visible, bool store = true);
    void loadMobileActionsOverlayVisible();
    /// Removes the action bar's overlay entry, when there is one, and marks it hidden.
    void hideMobileActionsOverlay(bool store = true);
    void setMobileActionsOverlayEntry(QWidget *entry) { m_mobileActionsOverlayEntry = entry; }

Q_SIGNALS:
    void mobileActionsOverlayVisibleChanged(bool visible);

private:
    friend class DialogCloser;

    void close(
        const QString &tag, const std::shared_ptr<OpenDialog> &dialog, const QVariant &result);
    void forget(const QString &tag, const std::shared_ptr<OpenDialog> &dialog);
    QString backHookName(const QString &tag) const;
    std::shared_ptr<OpenDialog> find(const QString &tag) const;

    DialogServices m_services;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_windowOverlay;
    QList<std::pair<QString, std::shared_ptr<OpenDialog>>> m_dialogs;
    /// Every dialog shown and not yet closed, tracked by tag or not.
    QList<std::shared_ptr<OpenDialog>> m_shown;
    int m_tagCounter = 0;
    QString m_hookPrefix;
    QPointer<QWidget> m_mobileActionsOverlayEntry;
    bool m_mobileActionsOverlayVisible = true;
};
