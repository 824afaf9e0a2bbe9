/// A dialog's labelled one-line text field: the label above the input, optional helper text,
/// hint, leading and trailing icons, and an error line (12 px, selectable, in the theme's error
/// colour) under it. It takes the focus when it first shows unless another field of its
/// dialog already has it, so the first field of a dialog is the one to type into. The text
/// lives in `edit()`, which the caller reads and listens to. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QIcon>
#include <QWidget>

class QLabel;
class QLineEdit;
struct DialogServices;

/// Turns what was typed or pasted into what a field takes (for example only its digits).
using DialogInputFilter = std::function<QString(const QString &)>;

struct DialogTextFieldOptions {
    QString hintText;
    bool obscureText = false;
    QString helperText;
    QIcon prefixIcon;
    /// A control after the input (the password's eye), owned by the field.
    QWidget *suffix = nullptr;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    /// Applied in order to typed and pasted text alike.
    QList<DialogInputFilter> inputFormatters;
    std::optional<int> maxLength;
};

class DialogTextField : public QWidget
{
    Q_OBJECT

public:
    using InputFilter = DialogInputFilter;
    using Options = DialogTextFieldOptions;

    /// `title` and the options' texts are text keys, translated here; `errorText` is shown as
    /// given.
    DialogTextField(const DialogServices &services, const QString &title,
        std::optional<QString> errorText = std::nullopt, Options options = {},
        QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

    void setErrorText(const std::optional<QString> &errorText);
    std::optional<QString> errorText() const { return m_errorText; }
    void setObscureText(bool obscure);
    bool obscureText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit;
    QLabel *m_error;
    std::optional<QString> m_errorText;
    bool m_shownOnce = false;
};

/// Keeps only the characters of `allowed` (for example "0-9" as a character class).
DialogTextField::InputFilter allowOnly(const QString &characterClass);
