/*
 * Asks for consent to Wayland keyboard input, with the dialog driven by a
 * WaylandConsentDialogModel. The controls call the model, its `changed` signal runs `refresh`, and
 * its `closeRequested` signal closes the dialog. The model moves from the caller through a shared
 * holder to the dialog, which becomes its parent. A weak pointer kept outside the builder lets the
 * model be told when the dialog has closed in some other way.
 */
#include "WaylandConsentDialog.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Async.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinkGap = 6;

} // namespace

void showWaylandKeyboardConsent(
    OverlayDialogManager &manager, std::unique_ptr<WaylandConsentDialogModel> model)
{
    const DialogServices services = manager.services();
    // The holder makes the move-only model fit into a copyable builder, and frees it if the
    // builder never runs.
    auto owned = std::make_shared<std::unique_ptr<WaylandConsentDialogModel>>(std::move(model));
    // Filled in by the builder and read after the close. It is a QPointer because the model is the
    // dialog's child and may be deleted with it before then.
    auto shown = std::make_shared<QPointer<WaylandConsentDialogModel>>();
    QFuture<QVariant> closed = manager.show(
        [services, owned, shown](const DialogCloser &close) -> QWidget * {
            WaylandConsentDialogModel *consent = owned->release();
            *shown = consent;
            auto *body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(msgboxContent(services, QString(),
                u"wayland-keyboard-input-disabled-tip"_s, u"wayland-keyboard-input-consent-tip"_s));
            column->addSpacing(kLinkGap);
            auto *why = new QPushButton(services.tr(u"Why this happens"_s));
            why->setObjectName(u"waylandWhy"_s);
            why->setFlat(true);
            why->setCursor(Qt::PointingHandCursor);
            QFont underlined = why->font();
            underlined.setUnderline(true);
            why->setFont(underlined);
            why->setStyleSheet(u"QPushButton { border: none; text-align: left; padding: 0; }"_s);
            QObject::connect(why, &QPushButton::clicked, why,
                [services, consent] { services.open(consent->issueUrl()); });
            // Left alignment keeps the button at its own width; otherwise the whole row would
            // react to a click.
            column->addWidget(why, 0, Qt::AlignLeft);
            column->addSpacing(kLinkGap);
            auto *remember = new QCheckBox(services.tr(u"remember-wayland-keyboard-choice-tip"_s));
            remember->setObjectName(u"waylandRemember"_s);
            QObject::connect(remember, &QCheckBox::toggled, consent,
                [consent](bool on) { consent->setRemember(on); });
            column->addWidget(remember);

            auto *dialog = new CustomAlertDialog(body);
            // Ownership passes to the dialog here. The lambdas hold the model as a plain pointer
            // and rely on it living as long as the controls.
            consent->setParent(dialog);
            const OkCancelButtons buttons = setOkCancelActions(
                *dialog, services, u"wayland"_s, [consent] { consent->submit(); },
                [consent] { consent->cancel(); });
            // Enter and Escape do nothing while OK runs either: the model refuses them.
            const auto refresh = [consent, why, remember, buttons] {
                // While a submit is running all four controls are disabled, so neither the choice
                // nor the answer can change under it. They come back when `changed` fires with
                // `submitting` false.
                const bool idle = !consent->submitting();
                for (QWidget *control :
                    {static_cast<QWidget *>(why), static_cast<QWidget *>(remember),
                        static_cast<QWidget *>(buttons.cancel), static_cast<QWidget *>(buttons.ok)})
                    control->setEnabled(idle);
                // Can fire `toggled`, which only returns to the model the value it already has.
                remember->setChecked(consent->remember());
            };
            QObject::connect(consent, &WaylandConsentDialogModel::changed, dialog, refresh);
            QObject::connect(
                consent, &WaylandConsentDialogModel::closeRequested, dialog, [close] { close(); });
            // Sets the first state, as `changed` has not run `refresh` yet.
            refresh();
            return dialog;
        },
        DialogShowOptions());
    // Runs for every close, including a dismissal through the manager that bypasses `submit` and
    // `cancel`. The pointer is null when the builder never ran or the model is already deleted,
    // and then there is nobody to tell.
    async::onFinished(closed, &manager, [shown](const QFuture<QVariant> &) {
        if (*shown)
            (*shown)->markClosed();
    });
}
