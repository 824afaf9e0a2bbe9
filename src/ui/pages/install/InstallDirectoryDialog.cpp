/*
 * Asks a yes-or-no question, or shows an error, in a dialog laid over the given widget, and
 * returns the answer as a future. The buttons, the cancel and submit handlers, a click on the mask
 * and the overlay's destruction all lead to one shared InstallDialogAnswer, where the first answer
 * wins. Only Continue gives true.
 */
#include "InstallDirectoryDialog.h"

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QPromise>
#include <QPushButton>

#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/DialogContent.h"
#include "ui/dialogs/DialogOverlayEntry.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/MsgBox.h"

using namespace Qt::StringLiterals;

namespace {

/// The dialog's one answer: given once, then the veil goes and the focus returns.
struct InstallDialogAnswer {
    QPromise<bool> promise;
    QPointer<DialogOverlayEntry> entry;
    QPointer<QWidget> previousFocus;
    bool given = false;

    void give(bool answer)
    {
        // Deleting the entry below fires its destroyed signal, which calls give again; without
        // this guard the promise would be answered twice.
        if (std::exchange(given, true))
            return;
        promise.addResult(answer);
        promise.finish();
        // The answer may come from a button inside the entry, so deletion waits for the event
        // loop.
        if (entry)
            entry->deleteLater();
        if (previousFocus)
            previousFocus->setFocus();
    }
};

QWidget *installDialogMessage(const QString &message)
{
    auto *label = new DialogTextLabel;
    label->setObjectName(u"installDirectoryMessage"_s);
    // Characters such as "<" in the message appear literally instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setPlainSource(message);
    label->setText(message);
    return label;
}

} // namespace

QFuture<bool> showInstallDirectoryDialog(
    QWidget *overlay, const DialogServices &services, const QString &message, bool isError)
{
    auto answer = std::make_shared<InstallDialogAnswer>();
    answer->promise.start();
    QFuture<bool> result = answer->promise.future();
    // Without an overlay the caller gets a future that has already finished with false.
    if (!overlay) {
        answer->give(false);
        return result;
    }
    // Must be read before the dialog takes the focus below.
    answer->previousFocus = QApplication::focusWidget();

    auto *entry = new DialogOverlayEntry(overlay);
    entry->setObjectName(u"installDirectoryDialog"_s);
    answer->entry = entry;
    auto *dialog = new CustomAlertDialog(installDialogMessage(message));
    dialog->setTitle(dialogTitle(services, isError ? u"Error"_s : u"Warning"_s));
    const auto no = [answer] { answer->give(false); };
    QList<QWidget *> actions;
    if (isError) {
        actions.append(dialogButton(services, u"OK"_s, no));
        dialog->setOnSubmit(no);
    } else {
        actions.append(dialogButton(services, u"Cancel"_s, no, DialogButtonOptions::outlined()));
        // NB: no submit on Enter: going on into a full folder takes a deliberate press.
        actions.append(dialogButton(services, u"Continue"_s, [answer] { answer->give(true); }));
    }
    // An error has a single button, which is both first and last, so both lines name it "ok"; a
    // warning gets "cancel" and "continue".
    actions.constFirst()->setObjectName(isError ? u"ok"_s : u"cancel"_s);
    actions.constLast()->setObjectName(isError ? u"ok"_s : u"continue"_s);
    dialog->setActions(actions);
    dialog->setOnCancel(no);
    entry->setDialog(dialog);
    QObject::connect(entry, &DialogOverlayEntry::maskClicked, entry, no);
    // The window may go first: the question then ends unanswered.
    QObject::connect(entry, &QObject::destroyed, [answer] { answer->give(false); });
    entry->show();
    entry->raise();
    dialog->setFocus();
    return result;
}
