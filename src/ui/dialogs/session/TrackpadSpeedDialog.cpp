/*
 * Lets the user set the trackpad speed by slider or by typing, and saves it on OK. The widget
 * reports each change as text, and the dialog keeps that text in a shared state and parses it only
 * on OK, so half-typed input is allowed meanwhile. While the save runs, buttons and cancelling are
 * locked; success closes the dialog, failure unlocks it for another try.
 */
#include "TrackpadSpeedDialog.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "common/Async.h"
#include "common/Logging.h"
#include "models/input/MouseInput.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/session/SessionDialogParts.h"
#include "ui/widgets/Toast.h"

using namespace Qt::StringLiterals;

namespace {

// One slider position stands for this many percent; the field accepts values in between.
constexpr int kSpeedStep = 10;
constexpr int kSpeedFieldWidth = 56;
constexpr int kSpeedFieldPixels = 13;
constexpr int kSpeedPercentPixels = 15;
constexpr int kSpeedToastMs = Toast::kShownMs;

/// One opening of the dialog.
struct TrackpadDialogState {
    // The speed at opening. OK compares against it to skip a save that would change nothing.
    int initial = 100;
    // The field's text exactly as last reported, which may be no valid speed.
    QString text;
    // True from the start of a save until it fails; after a success the dialog closes instead.
    bool saving = false;
};

void redToast(OverlayDialogManager &manager, const QString &text)
{
    Toast::showSessionToast(
        manager.overlay(), text, true, kSpeedToastMs, &manager.services().timers());
}

} // namespace

// Shows `value` without calling `onTextChanged`, so the caller must start with the matching text
// itself.
TrackpadSpeedWidget::TrackpadSpeedWidget(
    int value, std::function<void(const QString &)> onTextChanged, QWidget *parent)
    : QWidget(parent)
    , m_onTextChanged(std::move(onTextChanged))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_field(new QLineEdit(this))
    , m_value(value)
{
    using keyboardsettings::kMaxTrackpadSpeed;
    using keyboardsettings::kMinTrackpadSpeed;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_slider->setObjectName(u"trackpadSpeedSlider"_s);
    // Positions count steps from the minimum. With limits of 10 and 1000 they would run from 0 to
    // 99.
    m_slider->setRange(0, (kMaxTrackpadSpeed - kMinTrackpadSpeed) / kSpeedStep);
    m_slider->setMinimumWidth(260);
    m_field->setObjectName(u"trackpadSpeedField"_s);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFixedWidth(kSpeedFieldWidth);
    QFont digits = m_field->font();
    digits.setPixelSize(kSpeedFieldPixels);
    m_field->setFont(digits);
    m_field->setText(QString::number(m_value));
    auto *percent = new QLabel(u"%"_s, this);
    QFont sign = percent->font();
    sign.setPixelSize(kSpeedPercentPixels);
    percent->setFont(sign);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(m_field);
    numbers->addWidget(percent);
    numbers->addStretch(1);
    row->addWidget(m_slider, 3);
    row->addLayout(numbers, 1);
    showOnSlider();
    QObject::connect(m_slider, &QSlider::valueChanged, this,
        [this](int index) { updateValue(kMinTrackpadSpeed + index * kSpeedStep); });
    // `textEdited` fires for the user's typing only. With `textChanged`, the `setText` in
    // `updateValue` would come back here.
    QObject::connect(m_field, &QLineEdit::textEdited, this,
        [this](const QString &text) { updateTextValue(text); });
}

// Moves the slider to the position nearest to `m_value` and leaves value and field alone.
void TrackpadSpeedWidget::showOnSlider()
{
    // Without the blocker, typing would be overwritten by rounding. With a minimum of 10, a typed
    // 57 gives 4.7, so position 5; its `valueChanged` would then turn the field into 60.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(
        int(std::lround(double(m_value - keyboardsettings::kMinTrackpadSpeed) / kSpeedStep)));
}

// The slider's path: it rewrites the field, then reports the text itself, because `setText` does
// not emit `textEdited`.
void TrackpadSpeedWidget::updateValue(int value)
{
    m_value = std::clamp(
        value, keyboardsettings::kMinTrackpadSpeed, keyboardsettings::kMaxTrackpadSpeed);
    m_field->setText(QString::number(m_value));
    showOnSlider();
    if (m_onTextChanged)
        m_onTextChanged(m_field->text());
}

// The field's path: the raw text is reported even when invalid, so OK judges what is really in the
// field. Value and slider stay at the last valid speed until the text parses again, and the field
// is never rewritten under the cursor.
void TrackpadSpeedWidget::updateTextValue(const QString &text)
{
    if (m_onTextChanged)
        m_onTextChanged(text);
    if (const std::optional<int> speed = keyboardsettings::parseTrackpadSpeed(text)) {
        m_value = *speed;
        showOnSlider();
    }
}

void trackpadSpeedDialog(OverlayDialogManager &manager, FFI &session)
{
    const DialogServices services = manager.services();
    QPointer<FFI> guard(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    auto state = std::make_shared<TrackpadDialogState>();
    state->initial = session.mouseInput().trackpad().trackpadSpeed();
    // Must match the field's first text; pressing OK without an edit then parses to `initial` and
    // just closes.
    state->text = QString::number(state->initial);
    manager.show([=](const DialogCloser &close) -> QWidget * {
        auto *body = new TrackpadSpeedWidget(
            state->initial, [state](const QString &text) { state->text = text; });
        auto *dialog = new CustomAlertDialog(body);
        dialog->setTitle(dialogTitle(services, u"Trackpad speed"_s));
        // Filled only further down, once the actions exist, but `lock` needs the buttons earlier.
        // Sharing the struct lets its copies see the later assignment.
        auto buttons = std::make_shared<OkCancelButtons>();
        const auto cancel = [close] { close(); };
        // Replacing the cancel action with an empty function also stops ways of cancelling other
        // than the button, so the dialog stays until the save has ended.
        const auto lock = [dialog, buttons, cancel](bool saving) {
            buttons->cancel->setEnabled(!saving);
            buttons->ok->setEnabled(!saving);
            dialog->setOnCancel(saving ? std::function<void()>() : cancel);
        };
        // Enter does nothing while saving: the step returns at once.
        const auto submit = [=] {
            if (state->saving)
                return;
            const std::optional<int> speed = keyboardsettings::parseTrackpadSpeed(state->text);
            // The toast names the accepted range and the dialog stays open with the text
            // untouched.
            if (!speed) {
                if (dialogs)
                    redToast(*dialogs,
                        services.tr(u"Invalid format"_s)
                            + u": %1-%2"_s.arg(keyboardsettings::kMinTrackpadSpeed)
                                  .arg(keyboardsettings::kMaxTrackpadSpeed));
                return;
            }
            // With the speed unchanged, or the session gone, there is nothing to save.
            if (*speed == state->initial || !guard) {
                close();
                return;
            }
            // Set before the save starts, so a second submit is turned away from the first moment.
            state->saving = true;
            lock(true);
            async::onFinished(keyboardsettings::setTrackpadSpeed(*guard, *speed), dialog,
                [=](const QFuture<void> &saved) {
                    if (!async::errorOf(saved)) {
                        close();
                        return;
                    }
                    // Rethrowing is the way to reach the message inside an exception_ptr. The
                    // second handler covers exceptions not derived from std::exception.
                    try {
                        std::rethrow_exception(async::errorOf(saved));
                    } catch (const std::exception &error) {
                        qCWarning(lcInput).noquote() << u"Failed to save trackpad speed: "_s
                                + QString::fromUtf8(error.what());
                    } catch (...) {
                        qCWarning(lcInput) << "Failed to save trackpad speed";
                    }
                    if (dialogs)
                        redToast(*dialogs, services.tr(u"Failed"_s));
                    // Both the flag and the controls must be released, or a retry would be
                    // ignored. The entered text is still there.
                    state->saving = false;
                    lock(false);
                });
        };
        *buttons = setOkCancelActions(*dialog, services, u"trackpadSpeed"_s, submit, cancel);
        iconizeOkCancel(*buttons);
        dialog->setInitialFocus(body->field());
        return dialog;
    });
}
