/*
 * Lays out a radio mark, two digit fields and an OK button over a message line. Clicking the mark
 * or OK, or typing Return in a field, ends in choose, which hands both texts unchanged to the
 * handler. The row does not judge the size itself; a refusal is shown by calling showMessage.
 */
#include "CustomResolutionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "models/toolbar/display/CustomResolution.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldWidth = 48;

QLineEdit *sizeField(int start, const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(name);
    field->setFixedWidth(kFieldWidth);
    field->setAlignment(Qt::AlignCenter);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMaxLength(customresolution::kMaxDigits);
    // The input hint only suggests a keyboard, while the validator keeps other characters out. It
    // accepts an empty field, so the text can be cleared before typing anew.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(u"[0-9]{0,%1}"_s.arg(customresolution::kMaxDigits)), field));
    // A default QSize is -1 by -1, so its fields stay empty, as they do for zero.
    if (start > 0)
        field->setText(customresolution::fieldText(QString::number(start)));
    return field;
}

} // namespace

CustomResolutionRow::CustomResolutionRow(
    const QString &label, bool selected, QSize start, QWidget *parent)
    : QWidget(parent)
    , m_mark(new QRadioButton(label, this))
    , m_width(sizeField(start.width(), u"width"_s, this))
    , m_height(sizeField(start.height(), u"height"_s, this))
    , m_ok(new QPushButton(u"OK"_s, this))
    , m_message(new QLabel(this))
{
    setObjectName(u"customResolutionRow"_s);
    m_mark->setChecked(selected);
    // Clicking the mark leaves the keyboard focus where it was, for example in a field.
    m_mark->setFocusPolicy(Qt::NoFocus);
    m_ok->setAutoDefault(false);
    m_message->setObjectName(u"refusal"_s);
    m_message->setStyleSheet(u"color: #e53935;"_s);
    m_message->setWordWrap(true);
    m_message->hide();

    auto *fields = new QHBoxLayout;
    fields->setSpacing(4);
    fields->addWidget(m_mark);
    fields->addSpacing(8);
    fields->addWidget(m_width);
    fields->addWidget(new QLabel(u"x"_s, this));
    fields->addWidget(m_height);
    fields->addSpacing(4);
    fields->addWidget(m_ok);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 4);
    column->setSpacing(2);
    column->addLayout(fields);
    column->addWidget(m_message);

    connect(m_ok, &QPushButton::clicked, this, &CustomResolutionRow::choose);
    // The signal is clicked, not toggled: setChecked does not emit it, and clicking a mark that is
    // already checked still submits the size.
    connect(m_mark, &QRadioButton::clicked, this, &CustomResolutionRow::choose);
    connect(m_width, &QLineEdit::returnPressed, this, &CustomResolutionRow::choose);
    connect(m_height, &QLineEdit::returnPressed, this, &CustomResolutionRow::choose);
}

void CustomResolutionRow::setOnChosen(
    std::function<void(const QString &, const QString &)> onChosen)
{
    m_onChosen = std::move(onChosen);
}

QString CustomResolutionRow::message() const
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // whole row is not on screen, and the message would seem to be missing.
    return m_message->isHidden() ? QString() : m_message->text();
}

void CustomResolutionRow::showMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    adjustSize();
}

void CustomResolutionRow::choose()
{
    // The old refusal is cleared before the handler runs, so one that the handler shows during the
    // call stays.
    showMessage({});
    if (m_onChosen)
        m_onChosen(m_width->text(), m_height->text());
}
