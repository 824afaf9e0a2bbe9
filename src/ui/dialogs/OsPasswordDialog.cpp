/*
 * Shows a dialog for editing the stored OS password and its auto-login flag. The widgets start
 * from the model's current values and are refreshed when it reports that loading is done. OK
 * passes the input to the model, which then asks for the dialog to be closed; Cancel closes it
 * directly. The model ends up owned by the dialog.
 */
#include "OsPasswordDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/dialogs/OsPasswordDialogModel.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

void showSetOSPassword(OverlayDialogManager &manager, std::unique_ptr<OsPasswordDialogModel> model)
{
    const DialogServices services = manager.services();
    // A lambda holding a unique_ptr cannot be copied; the shared wrapper makes the builder
    // copyable. If the builder does not run, the model is freed with the last copy.
    auto owned = std::make_shared<std::unique_ptr<OsPasswordDialogModel>>(std::move(model));
    manager.show([services, owned](const DialogCloser &close) -> QWidget * {
        // Ownership leaves the wrapper here and passes to the dialog at setParent below. The
        // builder can therefore run just once, as a second run would get null.
        OsPasswordDialogModel *password = owned->release();
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto *field = new QLineEdit(password->password());
        field->setObjectName(u"osPasswordField"_s);
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(services.tr(u"Password"_s));
        field->setMinimumWidth(320);
        auto *autoLogin = new QCheckBox(services.tr(u"Auto Login"_s));
        autoLogin->setObjectName(u"osPasswordAutoLogin"_s);
        autoLogin->setChecked(password->autoLogin());
        column->addWidget(field);
        column->addWidget(autoLogin);
        // The field is the context object, so the connection ends with it.
        QObject::connect(
            password, &OsPasswordDialogModel::loaded, field, [password, field, autoLogin] {
                field->setText(password->password());
                autoLogin->setChecked(password->autoLogin());
            });

        auto *dialog = new CustomAlertDialog(body);
        password->setParent(dialog);
        dialog->setTitle(dialogTitle(services, u"OS Password"_s));
        const auto submit = [password, field, autoLogin] {
            password->submit(field->text(), autoLogin->isChecked());
        };
        // OK does not close the dialog itself; that waits for the model's closeRequested,
        // connected below.
        setOkCancelActions(*dialog, services, u"osPassword"_s, submit, [close] { close(); });
        dialog->setInitialFocus(field);
        QObject::connect(
            password, &OsPasswordDialogModel::closeRequested, dialog, [close] { close(); });
        return dialog;
    });
}
