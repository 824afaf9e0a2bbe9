/*
 * Wraps a DialogTextField, filters its change signal down to real changes of the trimmed text, and
 * merges two sources of error into its one error line. A derived field installs its handler after
 * this constructor has run, and answers through setOwnError.
 */
#include "DialogVerificationCodeField.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "ui/dialogs/DialogServices.h"

DialogVerificationCodeField::DialogVerificationCodeField(
    const DialogServices &services, Options options, QWidget *parent)
    : QWidget(parent)
    , m_focusTimer(new Timer(services.timers(), this))
    , m_callerError(options.errorText)
{
    DialogTextField::Options field;
    field.helperText = options.helperText;
    field.keyboardType = options.keyboardType;
    field.inputFormatters = options.inputFormatters;
    m_field = new DialogTextField(services, options.label, m_callerError, field, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    m_focusTimer->setSingleShot(true);
    QObject::connect(m_focusTimer, &Timer::timeout, this,
        [this] { m_field->edit()->setFocus(Qt::OtherFocusReason); });
    m_focusTimer->start(std::chrono::milliseconds(50));
    QObject::connect(m_field->edit(), &QLineEdit::textChanged, this, [this] { onTextChanged(); });
}

DialogVerificationCodeField::~DialogVerificationCodeField()
{
    // Stopped here so that the timeout cannot reach for the input during teardown; m_field is a
    // child widget and still alive at this point.
    m_focusTimer->stop();
    m_field->edit()->clearFocus();
}

void DialogVerificationCodeField::setOwnError(const std::optional<QString> &error)
{
    m_ownError = error;
    m_field->setErrorText(m_callerError ? m_callerError : m_ownError);
}

void DialogVerificationCodeField::onTextChanged()
{
    // "12" followed by a blank trims to "12" again and calls nothing.
    const QString trimmed = text().trimmed();
    if (trimmed == m_lastSeen)
        return;
    if (m_onChanged)
        m_onChanged();
    m_lastSeen = trimmed;
}
