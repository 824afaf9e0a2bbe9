/*
 * Shows a slider and a number field that mirror each other, starts them at a default and replaces
 * that with the session's stored speed once it has been read. OK writes the field's value back to
 * the session and closes; Cancel only closes. The session is held through a QPointer throughout,
 * because it can go while the dialog or the read is still pending.
 */
#include "TrackpadSpeedDialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>

#include "common/Async.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinSpeed = 10;
constexpr int kMaxSpeed = 1000;
constexpr int kDefaultSpeed = 100;
constexpr int kSliderWidth = 260;
// A fixed tag makes a second request replace the open dialog instead of stacking another on it.
constexpr auto kTrackpadTag = "trackpad-speed"_L1;

} // namespace

void trackpadSpeedDialog(OverlayDialogManager &manager, FFI &session)
{
    const DialogServices services = manager.services();
    QPointer<FFI> guard(&session);
    (void)manager.show(
        [services, guard](const DialogCloser &close) -> QWidget * {
            auto *body = new QWidget;
            auto *row = new QHBoxLayout(body);
            row->setContentsMargins(0, 0, 0, 0);
            auto *slider = new QSlider(Qt::Horizontal, body);
            slider->setObjectName(u"trackpadSpeedSlider"_s);
            slider->setRange(kMinSpeed, kMaxSpeed);
            slider->setMinimumWidth(kSliderWidth);
            auto *field = new QSpinBox(body);
            field->setObjectName(u"trackpadSpeedField"_s);
            // Has to match the slider's range: a value that one side clamps would be sent back
            // changed to the other.
            field->setRange(kMinSpeed, kMaxSpeed);
            field->setSuffix(u" %"_s);
            row->addWidget(slider, 1);
            row->addWidget(field);
            // The two connections do not loop, because `setValue` emits nothing for an unchanged
            // value. Moving the slider to 250 sets the field to 250, which sets the slider to 250
            // again, and there it ends.
            QObject::connect(slider, &QSlider::valueChanged, field, &QSpinBox::setValue);
            QObject::connect(field, &QSpinBox::valueChanged, slider, &QSlider::setValue);
            // Comes after the connections so that the slider follows. The 100 % stays if the
            // session is gone or the read fails.
            field->setValue(kDefaultSpeed);
            if (guard) {
                async::onFinished(keyboardsettings::trackpadSpeed(*guard), field,
                    [field](const QFuture<int> &read) {
                        // `result` is read only when there was no error. The field clamps what it
                        // gets, so a stored 5 would show as 10.
                        if (!async::errorOf(read))
                            field->setValue(read.result());
                    });
            }

            auto *dialog = new CustomAlertDialog(body);
            dialog->setTitle(dialogTitle(services, u"Trackpad speed"_s));
            // The store is started but not waited for, so the dialog closes at once. With the
            // session gone nothing is stored, and the dialog still closes.
            const auto submit = [guard, field, close] {
                if (guard)
                    (void)async::tolerant(
                        keyboardsettings::setTrackpadSpeed(*guard, field->value()), guard.data(),
                        "[Keyboard] trackpad speed not stored:");
                close();
            };
            setOkCancelActions(*dialog, services, u"trackpadSpeed"_s, submit, [close] { close(); });
            dialog->setInitialFocus(field);
            return dialog;
        },
        DialogShowOptions::tagged(kTrackpadTag));
}
