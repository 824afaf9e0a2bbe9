/*
 * Turns a session's message request into a dialog shown through OverlayDialogManager. msgBox
 * clears the open dialogs, then its builder picks either the insecure-connection question or the
 * ordinary box, whose buttons come from the rules in MsgBoxRules. Buttons and keys both act
 * through copies of one BoxActions, which dismisses dialogs through a guarded manager pointer and
 * calls the caller's callbacks. msgBoxCommon is a separate route for ready-made content and
 * buttons, and it frees those widgets itself if nothing was shown.
 */
#include "MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Async.h"
#include "common/Logging.h"
#include "ui/dialogs/CountDownButton.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/DialogContent.h"
#include "ui/dialogs/MsgBoxIconView.h"
#include "ui/dialogs/MsgBoxRules.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitlePixelSize = 21;

/// What the buttons of one box do; shared by its buttons and keys.
struct BoxActions {
    // Guarded because the callbacks may outlive the manager; dismissing then becomes a no-op while
    // the caller's own actions can still run.
    QPointer<OverlayDialogManager> manager;
    MsgBoxRequest request;
    MsgBoxActions actions;

    void cancel() const
    {
        if (manager)
            manager->dismissAll();
    }

    // Dismisses first, so a dialog that the action opens is not swept away with this box. An own
    // onSubmit replaces closing the connection; it does not run in addition to it.
    void submit() const
    {
        cancel();
        if (actions.onSubmit)
            actions.onSubmit();
        else if (msgBoxOkClosesConnection(request) && actions.closeConnection)
            actions.closeConnection();
    }

    // Sends the positive answer and dismisses at once, without waiting for the answer to finish as
    // closeSession does.
    void continueSession() const
    {
        if (actions.answerInsecureConnection)
            actions.answerInsecureConnection(true);
        cancel();
    }

    // Refuses the insecure connection and closes the session, in that order: the connection is
    // closed after the core's answer has finished, not while it is still under way.
    void closeSession() const
    {
        // Captures a copy of the whole struct, since the answer may arrive after the button and
        // its BoxActions are gone.
        const auto finish = [self = *this] {
            self.cancel();
            if (self.actions.closeConnection)
                self.actions.closeConnection();
        };
        // Without an answer callback there is nothing to wait for, and without a manager there is
        // no context to bind the wait to, so the session is closed immediately.
        if (!actions.answerInsecureConnection || !manager) {
            finish();
            return;
        }
        // Bound to the manager: nothing happens once the session's dialogs are gone.
        async::onFinished(actions.answerInsecureConnection(false), manager.data(),
            [finish](QFuture<void> answered) {
                // A failed answer is logged and the session is closed all the same.
                if (auto error = async::errorOf(answered))
                    qCWarning(lcWindows) << "the core did not take the insecure-connection answer";
                finish();
            });
    }
};

// Sets the object name and hands the button back, so that it can be named inside an initializer
// list or an append call.
QPushButton *named(QPushButton *button, const QString &name)
{
    button->setObjectName(name);
    return button;
}

QWidget *insecureConnectionBox(const DialogServices &services, const BoxActions &box)
{
    const MsgBoxRequest &request = box.request;
    auto *dialog
        = new CustomAlertDialog(msgboxContent(services, request.type, request.title, request.text));
    dialog->setActions({
        named(dialogButton(
                  services, u"Continue"_s, [box] { box.continueSession(); },
                  DialogButtonOptions::outlined()),
            u"msgBoxContinue"_s),
        named(dialogButton(services, u"Disconnect"_s, [box] { box.closeSession(); }),
            u"msgBoxDisconnect"_s),
    });
    // Enter and Escape both mean Disconnect, so accepting the insecure connection takes a
    // deliberate press of Continue.
    dialog->setOnSubmit([box] { box.closeSession(); });
    dialog->setOnCancel([box] { box.closeSession(); });
    return dialog;
}

QWidget *messageBox(const DialogServices &services, const BoxActions &box)
{
    const MsgBoxRequest &request = box.request;
    // An unset reconnect callback keeps the countdown button out of the list, so the callback may
    // be called unchecked below.
    const bool canReconnect = bool(box.actions.reconnect);
    QList<QWidget *> buttons;
    for (const MsgBoxButton kind : msgBoxButtons(request, canReconnect)) {
        switch (kind) {
        case MsgBoxButton::jumpLink:
            buttons.append(
                named(dialogButton(services, u"JumpLink"_s,
                          [services, link = request.link] { openDialogLink(services, link); }),
                    u"msgBoxJumpLink"_s));
            break;
        case MsgBoxButton::reconnect: {
            // Dereferencing the timeout is valid here because msgBoxOffersReconnect lists this
            // button only when a timeout is set.
            auto *countdown
                = new CountDownButton(services, u"Reconnect"_s, *request.reconnectTimeout, {});
            countdown->setObjectName(u"msgBoxReconnect"_s);
            QPointer<CountDownButton> button(countdown);
            // One press only: the button is disabled as it reconnects.
            countdown->setOnPressed([button, reconnect = box.actions.reconnect] {
                if (button)
                    button->setOnPressed({});
                reconnect(false);
            });
            buttons.append(countdown);
            break;
        }
        case MsgBoxButton::close:
            buttons.append(named(
                dialogButton(services, u"Close"_s, [box] { box.cancel(); }), u"msgBoxClose"_s));
            break;
        case MsgBoxButton::cancel:
            buttons.append(named(dialogButton(
                                     services, u"Cancel"_s, [box] { box.cancel(); },
                                     DialogButtonOptions::outlined()),
                u"msgBoxCancel"_s));
            break;
        case MsgBoxButton::ok:
            buttons.append(
                named(dialogButton(services, u"OK"_s, [box] { box.submit(); }), u"msgBoxOk"_s));
            break;
        // msgBoxButtons returns these two only for insecure-connection types, which msgBox sends
        // to insecureConnectionBox, so they add no widget here.
        case MsgBoxButton::continueSession:
        case MsgBoxButton::disconnect:
            break;
        }
    }
    auto *dialog
        = new CustomAlertDialog(msgboxContent(services, request.type, request.title, request.text));
    dialog->setActions(buttons);
    // The keys follow the same rules as the buttons. A type such as "nocancel-hasclose" therefore
    // shows Close but gets no cancel handler from here, unless the request sets hasCancel to true.
    if (msgBoxHasOk(request.type))
        dialog->setOnSubmit([box] { box.submit(); });
    if (msgBoxHasCancel(request))
        dialog->setOnCancel([box] { box.cancel(); });
    return dialog;
}

/// A title sized like the dialog's text: it asks for its width on one line, so the dialog is
/// made wide enough and a short title does not wrap; a long one wraps at the dialog's limit.
QLabel *titleLabel(const QString &text)
{
    auto *label = new DialogTextLabel;
    // Plain text keeps markup characters in a title visible as typed instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(kTitlePixelSize);
    label->setFont(font);
    return label;
}

} // namespace

void msgBox(OverlayDialogManager &manager, const MsgBoxRequest &request, MsgBoxActions actions)
{
    // Completes the results of the tracked dialogs with an empty value before the new box is
    // registered.
    manager.dismissAll();
    // The request is copied because the callbacks run long after this call, when the caller's
    // reference may no longer be valid.
    const BoxActions box {&manager, request, std::move(actions)};
    const DialogServices &services = manager.services();
    const bool insecure = isInsecureConnectionBox(request.type);
    manager.show(
        [services, box, insecure](const DialogCloser &) {
            return insecure ? insecureConnectionBox(services, box) : messageBox(services, box);
        },
        DialogShowOptions::tagged(msgBoxTag(request)));
}

QWidget *dialogTitle(const DialogServices &services, const QString &title)
{
    QLabel *label = titleLabel(services.tr(title));
    label->setObjectName(u"dialogTitle"_s);
    return label;
}

QWidget *msgboxContent(
    const DialogServices &services, const QString &type, const QString &title, const QString &text)
{
    auto *body = new QWidget;
    body->setObjectName(u"msgBoxContent"_s);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(0);
    // Added unconditionally: for a type without an icon this is a 0 × 0 widget. The gap to the
    // text is part of the icon's own width, hence the row spacing of 0.
    row->addWidget(msgboxIcon(type), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    QWidget *heading = dialogTitle(services, title);
    // Replaces the name "dialogTitle" that dialogTitle has just set, so a box's heading can be
    // told apart from a plain dialog's title.
    heading->setObjectName(u"msgBoxTitle"_s);
    column->addWidget(heading);
    column->addSpacing(10);
    column->addWidget(createDialogContent(services, translateText(services, text)));
    // Takes up spare height, so a short text stays at the top beside the icon.
    column->addStretch(1);
    row->addLayout(column, 1);
    return body;
}

// Takes over `content` and `buttons` whether or not the dialog appears. With no overlay area they
// are deleted before this returns, so the caller must not touch them after a failure, which the
// returned future reports as an exception.
QFuture<QVariant> msgBoxCommon(OverlayDialogManager &manager, const QString &title,
    QWidget *content, const QList<QWidget *> &buttons)
{
    const DialogServices &services = manager.services();
    // Set by the builder, which show runs before returning; the value read below is therefore
    // final. It is shared so that copies of the builder write to the same flag.
    auto built = std::make_shared<bool>(false);
    QFuture<QVariant> result
        = manager.show([services, title, content, buttons, built](const DialogCloser &close) {
              *built = true;
              auto *dialog = new CustomAlertDialog(content);
              dialog->setTitle(dialogTitle(services, title));
              dialog->setActions(buttons);
              dialog->setOnCancel([close] { close(); });
              return dialog;
          });
    if (!*built) {
        // Not shown (no overlay area): the caller's widgets have no other owner.
        delete content;
        qDeleteAll(buttons);
    }
    return result;
}
