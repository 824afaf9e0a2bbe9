#include "ComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>

#include "ui/theme/MyTheme.h"
#include "ui/widgets/DisabledTextColor.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kComboDisabledBorder = 0xFFCCCCCC;
constexpr int kComboTextPixels = 15;

} // namespace

ComboBox::ComboBox(QStringList keys, const QStringList &values, const QString &initialKey,
    std::function<void(const QString &key)> onChanged, bool enabled, QWidget *parent)
    : QFrame(parent)
    , m_keys(std::move(keys))
    , m_onChanged(std::move(onChanged))
    , m_box(new QComboBox(this))
{
    setObjectName(u"comboBoxFrame"_s);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->addWidget(m_box);
    m_box->setObjectName(u"comboBox"_s);
    m_box->addItems(values);
    m_current = int(std::max<qsizetype>(0, m_keys.indexOf(initialKey)));
    m_box->setCurrentIndex(m_current);
    QFont font = m_box->font();
    font.setPixelSize(kComboTextPixels);
    m_box->setFont(font);
    QObject::connect(m_box, &QComboBox::activated, this, [this](int index) { onChosen(index); });
    setEnabled(enabled);
    applyLook();
}

QString ComboBox::currentKey() const
{
    return m_keys.value(m_current);
}

QString ComboBox::currentValue() const
{
    return m_box->itemText(m_current);
}

void ComboBox::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        applyLook();
}

void ComboBox::applyLook()
{
    const Theme &theme = MyTheme::current();
    const QColor border
        = isEnabled() ? theme.extension.comboBoxBorder : QColor::fromRgba(kComboDisabledBorder);
    const QColor text
        = disabledTextColor(theme, isEnabled()).value_or(theme.palette.color(QPalette::Text));
    setStyleSheet(u"#comboBoxFrame { border: 1px solid %1; border-radius: 8px; }"
                  "#comboBox { border: none; background: transparent; color: %2;"
                  " padding-left: 15px; padding-right: 15px; }"_s.arg(border.name(), text.name()));
}

void ComboBox::onChosen(int index)
{
    // Entries are told apart by position: two sessions may carry the same name.
    if (!isEnabled() || index < 0 || index == m_current)
        return;
    m_current = index;
    if (m_onChanged)
        m_onChanged(m_keys.value(index));
}
