/*
 * Puts a DialogTextField, an eye button and a length check together into one password input. Every
 * text change and every new caller error ends in showError, which alone decides what the error
 * line says. The inner field has to exist before applyVisibility and showError run, as both write
 * to it.
 */
#include "PasswordWidget.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/fields/FieldIcons.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

PasswordWidget::PasswordWidget(const DialogServices &services, bool focusOnOpen,
    std::optional<QString> errorText, QWidget *parent)
    : QWidget(parent)
    , m_eye(new QToolButton)
    , m_callerError(std::move(errorText))
    , m_tooLongText(services.tr(u"Password too long"_s))
{
    m_eye->setObjectName(u"passwordVisibility"_s);
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    // Pressing the eye leaves the focus, and so the typing position, in the input.
    m_eye->setFocusPolicy(Qt::NoFocus);
    DialogTextField::Options options;
    options.hintText = u"Enter your password"_s;
    options.obscureText = true;
    options.prefixIcon = fieldIcon(FieldIcon::lock, MyTheme::current().colors.onSurface);
    // The button was made without a parent; the field takes it over.
    options.suffix = m_eye;
    // One more than allowed, so that a cut paste shows as too long instead of passing.
    options.maxLength = kMaxLength + 1;
    m_field = new DialogTextField(services, u"Password"_s, std::nullopt, options, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    setObjectName(u"passwordWidget"_s);
    applyVisibility();
    QObject::connect(m_eye, &QToolButton::clicked, this, [this] { toggleVisible(); });
    QObject::connect(m_field->edit(), &QLineEdit::textChanged, this, [this] { showError(); });
    showError();
    if (focusOnOpen) {
        m_focusTimer = new Timer(services.timers(), this);
        m_focusTimer->setSingleShot(true);
        QObject::connect(m_focusTimer, &Timer::timeout, this,
            [this] { m_field->edit()->setFocus(Qt::OtherFocusReason); });
        m_focusTimer->start(std::chrono::milliseconds(kFocusDelayMs));
    }
}

PasswordWidget::~PasswordWidget()
{
    // The timer exists only when the widget was made with focusOnOpen.
    if (m_focusTimer)
        m_focusTimer->stop();
    m_field->edit()->clearFocus();
}

void PasswordWidget::setErrorText(const std::optional<QString> &errorText)
{
    m_callerError = errorText;
    showError();
}

bool PasswordWidget::isTooLong() const
{
    // The input itself stops at 1025 characters: a paste of 2000 is cut to 1025 and counts as too
    // long, while exactly 1024 passes.
    return m_field->text().size() > kMaxLength;
}

void PasswordWidget::toggleVisible()
{
    m_visible = !m_visible;
    applyVisibility();
}

void PasswordWidget::applyVisibility()
{
    m_field->setObscureText(!m_visible);
    // The eye shows what pressing it reveals: open while the text shows, crossed out while hidden.
    m_eye->setIcon(fieldIcon(m_visible ? FieldIcon::eyeOpen : FieldIcon::eyeClosed,
        MyTheme::lightTheme().colors.primary));
    m_eye->setToolTip(m_visible ? u"Hide"_s : u"Show"_s);
}

// The caller's error wins over the length note and survives typing; it goes only when the caller
// passes nullopt to setErrorText. The length note follows the text and disappears as soon as it is
// short enough.
void PasswordWidget::showError()
{
    if (m_callerError)
        m_field->setErrorText(m_callerError);
    else if (isTooLong())
        m_field->setErrorText(m_tooLongText);
    else
        m_field->setErrorText(std::nullopt);
}
