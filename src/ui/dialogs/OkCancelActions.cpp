/*
 * Creates the Cancel and OK pair for a dialog and binds the same two callbacks to its submit and
 * cancel handlers, so button and key cannot drift apart.
 */
#include "OkCancelActions.h"

#include <QPushButton>

#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"

using namespace Qt::StringLiterals;

OkCancelButtons setOkCancelActions(CustomAlertDialog &dialog, const DialogServices &services,
    const QString &namePrefix, const std::function<void()> &ok, const std::function<void()> &cancel)
{
    QPushButton *cancelButton
        = dialogButton(services, u"Cancel"_s, cancel, DialogButtonOptions::outlined());
    // A prefix of "osPassword" gives "osPasswordCancel" and "osPasswordOk".
    cancelButton->setObjectName(namePrefix + u"Cancel"_s);
    QPushButton *okButton = dialogButton(services, u"OK"_s, ok);
    okButton->setObjectName(namePrefix + u"Ok"_s);
    dialog.setActions({cancelButton, okButton});
    dialog.setOnSubmit(ok);
    dialog.setOnCancel(cancel);
    return {cancelButton, okButton};
}
