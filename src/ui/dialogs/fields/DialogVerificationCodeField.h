/// The field under both six-character code fields: a DialogTextField that takes the focus
/// 50 ms after it is made and calls its change handler only when the trimmed text really
/// changed (a move of the cursor alone calls nothing). The handler may set the field's own
/// error, which shows while the caller gives none. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "ui/dialogs/fields/DialogTextField.h"

class QLineEdit;
class Timer;

class DialogVerificationCodeField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCodeLength = 6;

    using ChangeHandler = std::function<void()>;

    struct Options {
        QString label;
        QString helperText;
        std::optional<QString> errorText;
        Qt::InputMethodHints keyboardType = Qt::ImhNone;
        QList<DialogTextField::InputFilter> inputFormatters;
    };

    DialogVerificationCodeField(
        const DialogServices &services, Options options, QWidget *parent = nullptr);
    ~DialogVerificationCodeField() override;

    /// Set once by the field built on this one, before anything is typed.
    void setChangeHandler(ChangeHandler handler) { m_onChanged = std::move(handler); }
    QLineEdit *edit() const { return m_field->edit(); }
    /// As typed, blanks included.
    QString text() const { return m_field->text(); }
    /// The field's own message; shown unless the caller gave one.
    void setOwnError(const std::optional<QString> &error);
    std::optional<QString> ownError() const { return m_ownError; }
    std::optional<QString> shownError() const { return m_field->errorText(); }

private:
    void onTextChanged();

    DialogTextField *m_field;
    Timer *m_focusTimer;
    ChangeHandler m_onChanged;
    std::optional<QString> m_callerError;
    std::optional<QString> m_ownError;
    QString m_lastSeen;
};
