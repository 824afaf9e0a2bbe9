#include "CustomAlertDialog.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/theme/MyTheme.h"

namespace {

constexpr int kActionSpacing = 12;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/// A scroll area as tall as its content wants at the width it is given (up to what the dialog
/// is given), so a short dialog is not padded out and a long one scrolls. Layouts only ask a
/// widget for height-for-width when its size policy says so, hence the policy below.
class DialogScrollArea : public QScrollArea
{
public:
    explicit DialogScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override
    {
        const QSize least = widget() ? widget()->minimumSizeHint() : QSize();
        return {least.width(), std::min(least.height(), 48)};
    }
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        if (!widget())
            return -1;
        // The content is never wider than its limit nor narrower than its minimum, whatever
        // room the scroll area has: ask for its height at the width it will really get.
        const int least = widget()->minimumSizeHint().width();
        return widget()->heightForWidth(std::min(std::max(width, least), widget()->maximumWidth()));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            updateScrollBarPolicy();
            // Content that grew or shrank (an error line under a field) resizes the dialog.
            updateGeometry();
        }
        return QScrollArea::event(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        updateScrollBarPolicy();
        QScrollArea::resizeEvent(event);
    }

private:
    /// The scroll bar shows only when the content, at the full width, is taller than the area.
    /// Left to itself the area keeps a bar it once needed (at a passing smaller size): the bar
    /// narrows the content, which then wraps and is too tall to lose it.
    void updateScrollBarPolicy()
    {
        if (!widget())
            return;
        const QSize room = maximumViewportSize();
        const int height
            = hasHeightForWidth() ? heightForWidth(room.width()) : widget()->sizeHint().height();
        setVerticalScrollBarPolicy(
            height > room.height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
};

} // namespace

CustomAlertDialog::CustomAlertDialog(QWidget *content, QWidget *parent)
    : QFrame(parent)
    , m_content(content)
    , m_layout(new QVBoxLayout(this))
    , m_scroll(new DialogScrollArea(this))
    , m_contentBox(new QWidget)
{
    setObjectName(QStringLiteral("customAlertDialog"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(kMinimumWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto *contentLayout = new QVBoxLayout(m_contentBox);
    contentLayout->addWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_contentBox);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_scroll, 1);
    setContentMaxWidth(kDefaultContentMaxWidth);
    updateContentPadding();
}

void CustomAlertDialog::setTitle(QWidget *title, std::optional<QMargins> padding)
{
    delete m_titleBox;
    m_titleBox = new QWidget(this);
    auto *layout = new QVBoxLayout(m_titleBox);
    layout->setContentsMargins(padding.value_or(MyTheme::dialogTitlePadding()));
    layout->addWidget(title);
    m_layout->insertWidget(0, m_titleBox);
}

void CustomAlertDialog::setActions(const QList<QWidget *> &actions)
{
    delete m_actionsBox;
    m_actions.clear();
    m_hasActions = true;
    m_actionsBox = new QWidget(this);
    auto *row = new QHBoxLayout(m_actionsBox);
    row->setContentsMargins(MyTheme::dialogActionsPadding());
    row->setSpacing(kActionSpacing);
    row->addStretch(1);
    for (QWidget *action : actions) {
        row->addWidget(action);
        m_actions.append(action);
    }
    m_layout->addWidget(m_actionsBox);
    updateContentPadding();
}

QList<QWidget *> CustomAlertDialog::actions() const
{
    QList<QWidget *> actions;
    for (const auto &action : m_actions) {
        if (action)
            actions.append(action);
    }
    return actions;
}

void CustomAlertDialog::setContentMaxWidth(int width)
{
    m_contentMaxWidth = width;
    const QMargins padding = m_contentBox->layout()->contentsMargins();
    const int limit = width >= QWIDGETSIZE_MAX - padding.left() - padding.right()
        ? QWIDGETSIZE_MAX
        : width + padding.left() + padding.right();
    m_contentBox->setMaximumWidth(limit);
    updateGeometry();
}

void CustomAlertDialog::updateContentPadding()
{
    m_contentBox->layout()->setContentsMargins(MyTheme::dialogContentPadding(m_hasActions));
    setContentMaxWidth(m_contentMaxWidth);
}

QSize CustomAlertDialog::sizeHint() const
{
    // The layout's wish, but no wider than the content's limit allows (with the paddings).
    QSize hint = QFrame::sizeHint();
    const QMargins padding = m_contentBox->layout()->contentsMargins();
    if (m_contentMaxWidth < QWIDGETSIZE_MAX / 2) {
        const int widest = m_contentMaxWidth + padding.left() + padding.right();
        const int actionsWidth = m_actionsBox ? m_actionsBox->sizeHint().width() : 0;
        hint.setWidth(std::min(hint.width(), std::max(widest, actionsWidth)));
    }
    hint.setWidth(std::max(hint.width(), kMinimumWidth));
    if (hasHeightForWidth())
        hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

bool CustomAlertDialog::submits(const QKeyEvent &event) const
{
    return isEnter(event.key()) && !m_tabUsed && m_onSubmit;
}

bool CustomAlertDialog::event(QEvent *event)
{
    // Escape and Enter belong to the dialog, not to shortcuts of the window beneath it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || submits(*key)) {
            event->accept();
            return true;
        }
    }
    return QFrame::event(event);
}

void CustomAlertDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (!event->isAutoRepeat() && m_onCancel)
            m_onCancel();
        return;
    }
    if (submits(*event)) {
        event->accept();
        if (!event->isAutoRepeat())
            m_onSubmit();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CustomAlertDialog::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || submits(*event)) {
        event->accept();
        return;
    }
    QFrame::keyReleaseEvent(event);
}

bool CustomAlertDialog::focusNextPrevChild(bool next)
{
    m_tabUsed = true;
    QWidget *start = window()->focusWidget();
    if (!start || (start != this && !isAncestorOf(start)))
        start = this;
    QWidget *candidate = start;
    // The focus chain runs through the whole window; stay inside the dialog.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && candidate->isVisible()
            && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start && candidate);
    return true;
}

void CustomAlertDialog::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Right after the dialog appears, it takes the focus unless something in it has it.
    QTimer::singleShot(0, this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (focused == this || isAncestorOf(focused))
            return;
        if (m_initialFocus && isAncestorOf(m_initialFocus))
            m_initialFocus->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    });
}
