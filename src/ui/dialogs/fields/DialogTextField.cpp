/*
 * Builds a column of label, input row, optional helper and error line around a QLineEdit. The
 * options are read only in the constructor; afterwards the text, the error and the masking change
 * through the setters. Each edit passes through FilteringValidator before textChanged goes out, so
 * listeners see filtered text. The focus is settled later, by a zero timer started from the first
 * show event, which looks at what already has the focus in the same dialog.
 */
#include "DialogTextField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldErrorPixels = 12;
constexpr int kFieldHelperLines = 8;

/// Runs the field's filters over every change, so that a paste is filtered like typing: the
/// edit keeps what the filters leave, with the cursor moved back by what they dropped before
/// it.
class FilteringValidator : public QValidator
{
public:
    FilteringValidator(QList<DialogTextField::InputFilter> filters, QObject *parent)
        : QValidator(parent)
        , m_filters(std::move(filters))
    {
    }

    // Rewrites the input in place and never answers Invalid, since QLineEdit would then throw away
    // the whole edit instead of keeping the accepted part. With a digits filter, typing "x" inside
    // "1234" gives "12x34" at position 3: the text before the cursor becomes "12", the whole
    // becomes "1234", and the cursor lands at 2.
    State validate(QString &input, int &pos) const override
    {
        QString before = input.left(pos);
        QString all = input;
        // Both strings go through the same filters in the same order, so the length of the
        // filtered prefix tells where the cursor belongs.
        for (const DialogTextField::InputFilter &filter : m_filters) {
            before = filter(before);
            all = filter(all);
        }
        input = all;
        // A filter may shorten the whole text more than the prefix alone; the smaller length keeps
        // the cursor inside the text.
        pos = int(std::min(before.size(), all.size()));
        return Acceptable;
    }

private:
    QList<DialogTextField::InputFilter> m_filters;
};

/// The dialog (or, outside one, the window) a field belongs to.
QWidget *fieldScope(QWidget *field)
{
    // Stops at the nearest enclosing dialog, so that an input elsewhere in the same window does
    // not count as a neighbour of this field.
    for (QWidget *each = field->parentWidget(); each; each = each->parentWidget()) {
        if (qobject_cast<CustomAlertDialog *>(each))
            return each;
    }
    return field->window();
}

} // namespace

// The class goes unescaped between "[^" and "]", so ranges work, while a "]" or a backslash in it
// must already be escaped by the caller. "0-9" becomes "[^0-9]", which turns "12a3" into "123".
DialogTextField::InputFilter allowOnly(const QString &characterClass)
{
    const QRegularExpression others(u"[^"_s + characterClass + u']');
    return [others](const QString &text) {
        QString kept = text;
        kept.remove(others);
        return kept;
    };
}

DialogTextField::DialogTextField(const DialogServices &services, const QString &title,
    std::optional<QString> errorText, Options options, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(services.tr(title), this);
    label->setObjectName(u"fieldLabel"_s);
    label->setBuddy(m_edit);
    column->addWidget(label);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit->setObjectName(u"fieldInput"_s);
    if (!options.hintText.isEmpty())
        m_edit->setPlaceholderText(services.tr(options.hintText));
    m_edit->setInputMethodHints(options.keyboardType);
    m_edit->setMinimumWidth(240);
    // Hidden text shows as "•" whatever the style's own mask character.
    m_edit->setStyleSheet(u"lineedit-password-character: 8226;"_s);
    if (options.obscureText)
        m_edit->setEchoMode(QLineEdit::Password);
    if (options.maxLength)
        m_edit->setMaxLength(*options.maxLength);
    if (!options.prefixIcon.isNull())
        m_edit->addAction(options.prefixIcon, QLineEdit::LeadingPosition);
    if (!options.inputFormatters.isEmpty())
        m_edit->setValidator(new FilteringValidator(options.inputFormatters, m_edit));
    row->addWidget(m_edit, 1);
    if (options.suffix) {
        // The suffix may arrive without a parent; from here on it is deleted together with the
        // field.
        options.suffix->setParent(this);
        row->addWidget(options.suffix);
    }
    column->addLayout(row);

    if (!options.helperText.isEmpty()) {
        auto *helper = new QLabel(services.tr(options.helperText), this);
        helper->setObjectName(u"fieldHelper"_s);
        helper->setWordWrap(true);
        // Caps the helper at eight lines of its own font, so that a long translation cannot
        // stretch the dialog without limit.
        helper->setMaximumHeight(helper->fontMetrics().lineSpacing() * kFieldHelperLines);
        column->addWidget(helper);
    }

    m_error->setObjectName(u"fieldError"_s);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft);
    QFont small = m_error->font();
    small.setPixelSize(kFieldErrorPixels);
    m_error->setFont(small);
    column->addWidget(m_error);
    // Also hides the error line when there is no error, so it has to run once even for an empty
    // optional.
    setErrorText(errorText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString DialogTextField::text() const
{
    return m_edit->text();
}

void DialogTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

// The label shows whenever the optional holds a value, even an empty string; only nullopt hides
// it. The colour is read again on each call, so a theme change reaches the line the next time an
// error is set.
void DialogTextField::setErrorText(const std::optional<QString> &errorText)
{
    m_errorText = errorText;
    m_error->setText(errorText.value_or(QString()));
    m_error->setStyleSheet(u"color: %1;"_s.arg(MyTheme::current().colors.error.name()));
    m_error->setVisible(errorText.has_value());
}

void DialogTextField::setObscureText(bool obscure)
{
    m_edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

bool DialogTextField::obscureText() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

void DialogTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, such as a dialog coming back after being hidden, must not pull the focus away
    // from where the user left it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Fields show before their dialog, first to last: the first one asks first, and a later
    // one leaves the focus where it is.
    QTimer::singleShot(0, m_edit, [this] {
        // Only a line edit of the same scope holds this field back; a focused button does not.
        // With the edit as the timer's context, the call is dropped if the field dies first.
        QWidget *focused = QApplication::focusWidget();
        if (qobject_cast<QLineEdit *>(focused) && fieldScope(this)->isAncestorOf(focused))
            return;
        m_edit->setFocus(Qt::OtherFocusReason);
    });
}
