/*
 * Configures DialogVerificationCodeField for two kinds of code and adds the length rules on top.
 * The base class calls onCodeChanged, which first tells the change callback and then either sets a
 * message, reports the code ready or clears an old message. Both callbacks may be empty.
 */
#include "VerificationCodeFields.h"

#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;

namespace {

DialogVerificationCodeField::Options twoFactorOptions(const Dialog2FaField::Options &options)
{
    DialogVerificationCodeField::Options field;
    field.label = options.title.isEmpty() ? u"2FA code"_s : options.title;
    field.errorText = options.errorText;
    field.keyboardType = Qt::ImhDigitsOnly;
    // Filtering happens in the input, so other characters are gone before any change is reported.
    field.inputFormatters = {allowOnly(u"0-9"_s)};
    return field;
}

DialogVerificationCodeField::Options emailOptions(const std::optional<QString> &errorText)
{
    DialogVerificationCodeField::Options field;
    field.label = u"Verification code"_s;
    field.helperText = u"verification_tip"_s;
    field.errorText = errorText;
    field.keyboardType = Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    return field;
}

} // namespace

// The base is built first, from the still complete options; only then is the ready callback moved
// out of them.
Dialog2FaField::Dialog2FaField(const DialogServices &services, std::function<void()> onChanged,
    Options options, QWidget *parent)
    : DialogVerificationCodeField(services, twoFactorOptions(options), parent)
    , m_changeCallback(std::move(onChanged))
    , m_readyCallback(std::move(options.readyCallback))
    , m_message(services.tr(u"2FA code must be 6 digits."_s))
{
    setObjectName(u"codeField"_s);
    setChangeHandler([this] { onCodeChanged(); });
}

bool Dialog2FaField::isAllDigits() const
{
    const QString code = text();
    // Compares with "0" to "9" directly, because QChar::isDigit would also take digits of other
    // scripts.
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool Dialog2FaField::isReady() const
{
    return text().size() == kCodeLength && isAllDigits();
}

void Dialog2FaField::onCodeChanged()
{
    // Runs before the message is updated, so a callback that reads ownError sees the state from
    // before this change.
    if (m_changeCallback)
        m_changeCallback();
    if (text().size() > kCodeLength) {
        setOwnError(m_message);
        return;
    }
    if (!isAllDigits()) {
        setOwnError(m_message);
        return;
    }
    if (isReady()) {
        if (m_readyCallback)
            m_readyCallback();
    } else if (ownError()) {
        // Reached with fewer than six digits: a short code is merely unfinished, so a message left
        // from a longer one goes away.
        setOwnError(std::nullopt);
    }
}

DialogEmailCodeField::DialogEmailCodeField(const DialogServices &services,
    std::optional<QString> errorText, std::function<void()> onChanged,
    std::function<void()> readyCallback, QWidget *parent)
    : DialogVerificationCodeField(services, emailOptions(errorText), parent)
    , m_changeCallback(std::move(onChanged))
    , m_readyCallback(std::move(readyCallback))
    , m_message(services.tr(u"Email verification code must be 6 characters."_s))
{
    setObjectName(u"emailCodeField"_s);
    setChangeHandler([this] { onCodeChanged(); });
}

void DialogEmailCodeField::onCodeChanged()
{
    if (m_changeCallback)
        m_changeCallback();
    // No filter runs on this field, so length is the only test: "a1b2c3" is ready, and a seventh
    // character brings the message.
    if (text().size() > kCodeLength) {
        setOwnError(m_message);
    } else if (text().size() == kCodeLength) {
        if (m_readyCallback)
            m_readyCallback();
    } else if (ownError()) {
        setOwnError(std::nullopt);
    }
}
