/*
 * Shows the model's password and auto-login flag and hands edited values back to it. The model
 * decides when the dialog ends: OK only calls `submit`, and the dialog closes on `closeRequested`.
 * Cancel closes directly, without telling the model.
 */
#include "OsPasswordDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/dialogs/OsPasswordDialogModel.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/fields/PasswordWidget.h"
#include "ui/dialogs/session/SessionDialogParts.h"

using namespace Qt::StringLiterals;

void showSetOSPassword(OverlayDialogManager &manager, std::unique_ptr<OsPasswordDialogModel> model)
{
    const DialogServices services = manager.services();
    // A lambda holding a unique_ptr cannot be copied, which a std::function requires; the shared
    // wrapper makes it copyable.
    auto owned = std::make_shared<std::unique_ptr<OsPasswordDialogModel>>(std::move(model));
    manager.show([services, owned](const DialogCloser &close) -> QWidget * {
        // Works for one run of the builder only, as a second `release` would give null. Until
        // `setParent` below, nothing owns the model.
        OsPasswordDialogModel *password = owned->release();
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto *field = new PasswordWidget(services, true);
        field->setObjectName(u"osPasswordWidget"_s);
        field->edit()->setObjectName(u"osPasswordField"_s);
        // Shows what the model holds now; the stored values may still be on their way.
        field->setText(password->password());
        auto *autoLogin = denseCheckBox(
            services, u"Auto Login"_s, password->autoLogin(), u"osPasswordAutoLogin"_s);
        column->addWidget(field);
        column->addWidget(autoLogin);
        // Puts both values into the controls when the model reports them, replacing what they show
        // at that moment.
        QObject::connect(
            password, &OsPasswordDialogModel::loaded, field, [password, field, autoLogin] {
                field->setText(password->password());
                autoLogin->setChecked(password->autoLogin());
            });

        auto *dialog = new CustomAlertDialog(body);
        password->setParent(dialog);
        dialog->setTitle(iconTitle(services, FieldIcon::lock, u"OS Password"_s));
        // A password that is too long is not submitted and the dialog stays open.
        const auto submit = [password, field, autoLogin] {
            // Stored and typed as given: blanks around a password may belong to it.
            if (!field->isTooLong())
                password->submit(field->text(), autoLogin->isChecked());
        };
        iconizeOkCancel(
            setOkCancelActions(*dialog, services, u"osPassword"_s, submit, [close] { close(); }));
        dialog->setInitialFocus(field->edit());
        // Connected with the dialog as context, so the connection ends with it.
        QObject::connect(
            password, &OsPasswordDialogModel::closeRequested, dialog, [close] { close(); });
        return dialog;
    });
}
