/*
 * Shows the ID and password cards and turns clicks on them into signals; it copies nothing and
 * keeps no values itself. The owner calls showValues() after a change, which sets texts and button
 * callbacks anew, while resizeEvent() lets arrange() switch the cards between a row and a stack.
 */
#include "DeviceBody.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include "ui/pages/home/HomeValues.h"
#include "ui/pages/home/VeltharParts.h"
#include "ui/pages/home/VeltharTexts.h"

using namespace Qt::StringLiterals;

DeviceBody::DeviceBody(QWidget *parent)
    : QWidget(parent)
    , m_idCard(new SecretCard(vetexts::kId, true, true, u"id"_s, this))
    , m_passwordCard(new SecretCard(vetexts::kPassword, false, false, u"password"_s, this))
{
    setObjectName(u"deviceBody"_s);
    m_toggle = &m_passwordCard->addExtraAction(u"passwordToggle"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_cards = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cards->addWidget(m_idCard, 1);
    m_cards->addWidget(m_passwordCard, 1);
    column->addLayout(m_cards, 1);
    column->addWidget(new WaitingStrip(this));
    column->addStretch(0);
    m_column = column;
    arrange(true);
}

void DeviceBody::showValues(const HomeValues &values, bool showPassword, const QString &copied)
{
    m_idCard->setValue(values.shownId);
    m_passwordCard->setValue(values.shownPassword(showPassword));
    auto copyAction = [&copied](const QString &card) {
        return copied == card ? vetexts::kCopied : vetexts::kCopy;
    };
    // Without a valid value the button gets an empty callback, so no copy can be requested for a
    // placeholder. The last argument marks the card whose confirmation is showing.
    m_idCard->copyButton().setAction(copyAction(u"id"_s),
        values.idValid ? std::function<void()>([this] { Q_EMIT copyIdRequested(); }) : nullptr,
        copied == "id"_L1);
    m_passwordCard->copyButton().setAction(copyAction(u"password"_s),
        values.passwordValid ? std::function<void()>([this] { Q_EMIT copyPasswordRequested(); })
                             : nullptr,
        copied == "password"_L1);
    // The toggle works also while there is no password to show.
    m_toggle->setAction(showPassword ? vetexts::kHide : vetexts::kShow,
        [this] { Q_EMIT togglePasswordRequested(); });
}

void DeviceBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of 760 still gives a row, 759 a stack.
    arrange(event->size().width() >= kSideBySideWidth);
}

void DeviceBody::arrange(bool sideBySide)
{
    m_sideBySide = sideBySide;
    m_cards->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_cards->setSpacing(sideBySide ? 16 : 14);
    // Side by side both cards fill the height; stacked each keeps its natural height.
    const auto vertical = sideBySide ? QSizePolicy::Expanding : QSizePolicy::Maximum;
    m_idCard->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_passwordCard->setSizePolicy(QSizePolicy::Expanding, vertical);
    // The equal shares give both cards the same width in a row.
    m_cards->setStretch(0, 1);
    m_cards->setStretch(1, 1);
    // Stacked, what is left of the height stays free below the notice.
    m_column->setStretch(0, sideBySide ? 1 : 0);
    // Index 2 is the stretch added last in the constructor, after the cards (0) and the waiting
    // strip (1). Adding an item to the column shifts these numbers.
    m_column->setStretch(2, sideBySide ? 0 : 1);
}
