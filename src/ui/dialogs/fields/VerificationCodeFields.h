/// The two six-character code fields of login dialogs. The two-factor field takes digits only
/// (letters typed or pasted are dropped), says "2FA code must be 6 digits." once it holds more
/// than six, and is ready at exactly six digits; the e-mail field takes any characters, says
/// "Email verification code must be 6 characters." past six, and is ready at six. Every change
/// of the trimmed text calls the change callback, and every change that leaves the field ready
/// calls the ready callback, not only the first. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "ui/dialogs/fields/DialogVerificationCodeField.h"

struct Dialog2FaFieldOptions {
    /// A text key; "2FA code" when empty.
    QString title;
    std::optional<QString> errorText;
    std::function<void()> readyCallback;
};

class Dialog2FaField : public DialogVerificationCodeField
{
    Q_OBJECT

public:
    using Options = Dialog2FaFieldOptions;

    Dialog2FaField(const DialogServices &services, std::function<void()> onChanged,
        Options options = {}, QWidget *parent = nullptr);

    /// Every character a digit; the empty text counts.
    bool isAllDigits() const;
    /// Exactly six digits.
    bool isReady() const;

private:
    void onCodeChanged();

    std::function<void()> m_changeCallback;
    std::function<void()> m_readyCallback;
    QString m_message;
};

class DialogEmailCodeField : public DialogVerificationCodeField
{
    Q_OBJECT

public:
    DialogEmailCodeField(const DialogServices &services, std::optional<QString> errorText,
        std::function<void()> onChanged, std::function<void()> readyCallback,
        QWidget *parent = nullptr);

    bool isReady() const { return text().size() == kCodeLength; }

private:
    void onCodeChanged();

    std::function<void()> m_changeCallback;
    std::function<void()> m_readyCallback;
    QString m_message;
};
