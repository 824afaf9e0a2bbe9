/*
 * Keeps track of the dialogs shown over an overlay area and delivers each one's result through a
 * future. show registers a dialog, lets the builder create its view, places it in an overlay entry
 * and adds a back hook; button, mask, back action and overlay destruction all end in complete.
 * m_dialogs maps a tag to its newest dialog, while m_shown also holds those displaced by a later
 * dialog with the same tag. The rest is a loading dialog, dismissal by tag and the visibility of
 * the mobile actions overlay.
 */
#include "OverlayDialogManager.h"

#include <stdexcept>

#include <QApplication>
#include <QPromise>

#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/AppOptions.h"
#include "ui/dialogs/BackActionHooks.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogOverlayEntry.h"
#include "ui/dialogs/LoadingDialog.h"

using namespace Qt::StringLiterals;

namespace {
constexpr char kMobileActionsOption[] = "showMobileActions";
}

/// One shown dialog: its overlay entry and the promise of its result.
struct OpenDialog {
    QPointer<DialogOverlayEntry> entry;
    QPromise<QVariant> promise;
    QPointer<QWidget> previousFocus;
    bool completed = false;

    /// Completes the result once (later results are ignored) and takes the dialog off screen.
    void complete(const QVariant &result)
    {
        // Several routes can end the same dialog, and a promise must be finished once, so the
        // first result wins.
        if (!completed) {
            completed = true;
            promise.addResult(result);
            promise.finish();
        }
        if (!entry)
            return;
        // Read before hiding, because hiding a widget takes the focus away from its children.
        const bool hadFocus = entry->isAncestorOf(QApplication::focusWidget());
        entry->hide();
        // Deferred deletion, since the call often comes from a button inside this very dialog,
        // whose handler is still running.
        entry->deleteLater();
        entry = nullptr;
        // Focus goes back only if the dialog held it, so a widget focused elsewhere in the
        // meantime keeps it.
        if (hadFocus && previousFocus)
            previousFocus->setFocus(Qt::OtherFocusReason);
    }
};

void DialogCloser::operator()(const QVariant &result) const
{
    // A weak reference: once the manager has dropped the dialog from its lists the lock fails, and
    // a late or repeated call does nothing. While it succeeds, the local pointer keeps the dialog
    // alive through close.
    const std::shared_ptr<OpenDialog> dialog = m_dialog.lock();
    if (m_manager && dialog)
        m_manager->close(m_tag, dialog, result);
}

// The prefix contains the manager's address in hexadecimal: for address 5a0 and tag "3" the hook
// is named "dialogs-5a0-3".
OverlayDialogManager::OverlayDialogManager(DialogServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    // Back hooks are the window's: names must not clash between the window's and its sessions'.
    , m_hookPrefix(u"dialogs-%1-"_s.arg(quintptr(this), 0, 16))
{
}

OverlayDialogManager::~OverlayDialogManager()
{
    const auto dialogs = std::exchange(m_dialogs, {});
    for (const auto &[tag, dialog] : dialogs) {
        if (m_services.backHooks)
            m_services.backHooks->remove(backHookName(tag));
    }
    // Goes through m_shown rather than m_dialogs, so displaced dialogs also get their result and
    // leave the screen.
    for (const auto &dialog : std::exchange(m_shown, {}))
        dialog->complete({});
}

void OverlayDialogManager::setOverlayState(QWidget *overlay)
{
    m_overlay = overlay;
}

void OverlayDialogManager::setWindowOverlay(QWidget *overlay)
{
    m_windowOverlay = overlay;
}

// The overlay from setOverlayState takes precedence; the window's serves as fallback when that one
// is unset or destroyed. Null means that nothing can be shown.
QWidget *OverlayDialogManager::overlay() const
{
    return m_overlay ? m_overlay.data() : m_windowOverlay.data();
}

std::shared_ptr<OpenDialog> OverlayDialogManager::find(const QString &tag) const
{
    for (const auto &[shownTag, dialog] : m_dialogs) {
        if (shownTag == tag)
            return dialog;
    }
    return nullptr;
}

QString OverlayDialogManager::backHookName(const QString &tag) const
{
    return m_hookPrefix + tag;
}

// Returns a future for the dialog's result. With no overlay area the builder is not run and the
// future already holds an exception; with a builder that yields no view it finishes with an empty
// value.
QFuture<QVariant> OverlayDialogManager::show(Builder builder, DialogShowOptions options)
{
    QWidget *host = overlay();
    if (!host) {
        qCDebug(lcWindows) << kNoOverlayError;
        QPromise<QVariant> failed;
        failed.start();
        failed.setException(std::make_exception_ptr(std::runtime_error(kNoOverlayError)));
        failed.finish();
        return failed.future();
    }
    // Running numbers come from the counter that showLoading uses too, so the two do not hand out
    // the same number.
    const QString tag = options.tag.isEmpty() ? QString::number(m_tagCounter++) : options.tag;
    auto dialog = std::make_shared<OpenDialog>();
    dialog->promise.start();
    const QFuture<QVariant> result = dialog->promise.future();
    // Taken before the builder runs, as creating the dialog may already move the focus.
    dialog->previousFocus = QApplication::focusWidget();

    // A dialog already open under this tag stays on screen, no longer tracked.
    auto tracked = std::find_if(m_dialogs.begin(), m_dialogs.end(),
        [&tag](const auto &entry) { return entry.first == tag; });
    if (tracked != m_dialogs.end())
        tracked->second = dialog;
    else
        m_dialogs.append({tag, dialog});
    m_shown.append(dialog);

    // Filled in after registration, so the builder may use it at once: the dialog is already in
    // both lists.
    DialogCloser close;
    close.m_manager = this;
    close.m_tag = tag;
    close.m_dialog = dialog;

    auto *entry = new DialogOverlayEntry(host);
    dialog->entry = entry;
    QWidget *view = builder ? builder(close) : nullptr;
    if (!view) {
        qCWarning(lcWindows).noquote() << "dialog" << tag << "has no view; not shown";
        // Undoes the registration above. The qualifier is needed because the local DialogCloser
        // hides the method of the same name.
        this->close(tag, dialog, {});
        return result;
    }
    entry->setDialog(view);
    if (options.clickMaskDismiss)
        connect(entry, &DialogOverlayEntry::maskClicked, this, [close] { close(); });
    // The overlay area may go first (its page or window closed): the dialog ends with it.
    // NB: a widget announces its end while it is half destroyed: forget it before closing.
    connect(entry, &QObject::destroyed, this, [close, shown = std::weak_ptr(dialog)] {
        if (const auto open = shown.lock())
            open->entry = nullptr;
        close();
    });
    entry->show();
    entry->raise();

    if (m_services.backHooks) {
        const bool backDismiss = options.backDismiss;
        // Returns true even when backDismiss is off; the dialog then simply stays open.
        m_services.backHooks->add(backHookName(tag), [close, backDismiss] {
            if (backDismiss)
                close();
            return true;
        });
    }
    return result;
}

// Ends one dialog. `dialog` must be a reference to a pointer held outside both lists, since
// removing it from them may drop the others before complete runs.
void OverlayDialogManager::close(
    const QString &tag, const std::shared_ptr<OpenDialog> &dialog, const QVariant &result)
{
    // NB: only the dialog itself leaves the registry; a newer dialog under its tag stays
    // tracked, so that dismissAll still reaches it.
    const bool tracked = find(tag) == dialog;
    // Hooks are named by tag, so forgetting a displaced dialog would remove its successor's hook.
    // If A and then B are shown under "x", closing A leaves B and its hook alone.
    if (tracked)
        forget(tag, dialog);
    m_shown.removeAll(dialog);
    // Comes last, so code run by the result already finds the manager without this dialog.
    dialog->complete(result);
}

void OverlayDialogManager::forget(const QString &tag, const std::shared_ptr<OpenDialog> &dialog)
{
    m_dialogs.removeIf(
        [&](const auto &entry) { return entry.first == tag && entry.second == dialog; });
    if (m_services.backHooks)
        m_services.backHooks->remove(backHookName(tag));
}

void OverlayDialogManager::showAfter(
    std::chrono::milliseconds delay, std::function<void()> showDialog)
{
    m_services.timers().singleShot(delay, this, std::move(showDialog));
}

// Returns the tag under which the loading dialog can be dismissed. It is drawn before show, whose
// future does not reveal it.
QString OverlayDialogManager::showLoading(const QString &text, std::function<void()> onCancel)
{
    const QString tag = QString::number(m_tagCounter++);
    QPointer<OverlayDialogManager> self(this);
    auto cancel = [self, onCancel = std::move(onCancel)] {
        // Cancelling closes the other tracked dialogs as well, and does so before onCancel, so a
        // dialog opened by that callback survives. The callback runs even if the manager is gone.
        if (self)
            self->dismissAll();
        if (onCancel)
            onCancel();
    };
    show([this, text, cancel](
             const DialogCloser &) -> QWidget * { return loadingDialog(m_services, text, cancel); },
        DialogShowOptions::tagged(tag));
    return tag;
}

// Reaches the tracked dialogs, each with an empty result. One displaced by a later dialog under
// its tag is not in m_dialogs and stays on screen.
void OverlayDialogManager::dismissAll()
{
    // Completing a result may run code that opens or closes dialogs: work on a copy.
    const auto dialogs = std::exchange(m_dialogs, {});
    for (const auto &[tag, dialog] : dialogs) {
        if (m_services.backHooks)
            m_services.backHooks->remove(backHookName(tag));
        m_shown.removeAll(dialog);
        dialog->complete({});
    }
}

void OverlayDialogManager::dismissByTag(const QString &tag)
{
    if (const auto dialog = find(tag))
        close(tag, dialog, {});
    else if (m_services.backHooks)
        m_services.backHooks->remove(backHookName(tag));
}

bool OverlayDialogManager::existing(const QString &tag) const
{
    return find(tag) != nullptr;
}

QStringList OverlayDialogManager::tags() const
{
    QStringList tags;
    for (const auto &entry : m_dialogs)
        tags.append(entry.first);
    return tags;
}

// Null when the tag is unknown or when its overlay entry has already been destroyed.
QWidget *OverlayDialogManager::dialog(const QString &tag) const
{
    const auto dialog = find(tag);
    return dialog && dialog->entry ? dialog->entry->dialog() : nullptr;
}

void OverlayDialogManager::setMobileActionsOverlayVisible(bool visible, bool store)
{
    // Stored before the check for a change, so the choice is written even if the current
    // visibility already matches it.
    if (store && m_services.options)
        m_services.options->setLocalUiOption(
            QString::fromLatin1(kMobileActionsOption), visible ? u"Y"_s : u"N"_s);
    if (visible == m_mobileActionsOverlayVisible)
        return;
    m_mobileActionsOverlayVisible = visible;
    Q_EMIT mobileActionsOverlayVisibleChanged(visible);
}

void OverlayDialogManager::loadMobileActionsOverlayVisible()
{
    // Visible by default: only a stored "N" hides the overlay, and missing options count as
    // visible.
    const bool visible = !m_services.options
        || m_services.options->localUiOption(QString::fromLatin1(kMobileActionsOption)) != "N"_L1;
    // Passing false keeps loading from writing the value straight back.
    setMobileActionsOverlayVisible(visible, false);
}

void OverlayDialogManager::hideMobileActionsOverlay(bool store)
{
    // Without an entry nothing happens at all: the flag stays as it is and no option is stored.
    if (!m_mobileActionsOverlayEntry)
        return;
    m_mobileActionsOverlayEntry->deleteLater();
    m_mobileActionsOverlayEntry = nullptr;
    setMobileActionsOverlayVisible(false, store);
}
