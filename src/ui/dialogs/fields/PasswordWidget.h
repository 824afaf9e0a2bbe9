/// A password field: "Password", the hint "Enter your password", a lock in front and an eye
/// behind that shows or hides the text (hidden at first). With `focusOnOpen` it takes the focus
/// 50 ms after it is made (on the dialog layer's clock). Text that reaches `kMaxLength`
/// characters may have been cut by the paste that put it there: the field then says so, and
/// `isTooLong` tells the dialog not to send it. GUI thread.
#pragma once

#include <optional>

#include <QWidget>

#include "ui/dialogs/fields/DialogTextField.h"

class QLineEdit;
class QToolButton;
class Timer;

class PasswordWidget : public QWidget
{
    Q_OBJECT

public:
    /// Longer passwords are refused rather than cut.
    static constexpr int kMaxLength = 1024;
    static constexpr int kFocusDelayMs = 50;

    PasswordWidget(const DialogServices &services, bool focusOnOpen,
        std::optional<QString> errorText = std::nullopt, QWidget *parent = nullptr);
    ~PasswordWidget() override;

    QLineEdit *edit() const { return m_field->edit(); }
    DialogTextField &field() const { return *m_field; }
    QString text() const { return m_field->text(); }
    void setText(const QString &text) { m_field->setText(text); }
    /// The caller's error; the field's own "too long" note shows while there is none.
    void setErrorText(const std::optional<QString> &errorText);
    bool isVisibleText() const { return m_visible; }
    bool isTooLong() const;

private:
    void toggleVisible();
    void applyVisibility();
    void showError();

    QToolButton *m_eye;
    DialogTextField *m_field;
    Timer *m_focusTimer = nullptr;
    std::optional<QString> m_callerError;
    QString m_tooLongText;
    bool m_visible = false;
};
