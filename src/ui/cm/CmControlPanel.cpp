/*
 * Turns the rows of buttons the model reports into widgets and sends their use back to it as
 * actions. On a change, rebuild() boils the rows down to a string of action names and replaces the
 * widgets only if it differs from the string kept from last time. A button reaches the model
 * either by its press, with the screen position, or by its click, and one left press never does
 * both. The audio-input menu starts from a signal of the model and ends with the chosen device
 * going back to it.
 */
#include "CmControlPanel.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "models/cm/CmControlPanelModel.h"
#include "models/window/Translate.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/LayoutItems.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

// The names serve twice: as part of the buttons' object names and as the text by which rebuild()
// tells one set of buttons from another. A new action therefore needs a name of its own, without
// spaces or '|', or two different sets could look alike.
const char *actionName(CmAction action)
{
    switch (action) {
    case CmAction::acceptAndElevate:
        return "acceptAndElevate";
    case CmAction::accept:
        return "accept";
    case CmAction::cancel:
        return "cancel";
    case CmAction::audioInput:
        return "audioInput";
    case CmAction::stopVoiceCall:
        return "stopVoiceCall";
    case CmAction::acceptVoiceCall:
        return "acceptVoiceCall";
    case CmAction::dismissVoiceCall:
        return "dismissVoiceCall";
    case CmAction::switchSides:
        return "switchSides";
    case CmAction::elevate:
        return "elevate";
    case CmAction::disconnect:
        return "disconnect";
    case CmAction::close:
        return "close";
    }
    return "";
}

/// A panel button: rounded, filled, its text centred with the icon 5 px to its left.
class CmPanelButton : public QAbstractButton
{
public:
    // The button is copied because the list it comes from is local to rebuild() and gone by the
    // time of the first paint.
    CmPanelButton(const CmButton &button, const QString &text, QWidget *parent)
        : QAbstractButton(parent)
        , m_button(button)
    {
        setObjectName(u"cm_"_s + QLatin1StringView(actionName(button.action)));
        setText(text);
        setFixedHeight(CmControlPanel::kButtonHeight);
        // Text, 24 px of padding and, if there is an icon, its size plus the 5 px gap that
        // paintEvent() also uses: a 60 px text with a 16 px icon needs 60 + 24 + 21 = 105 px.
        setMinimumWidth(fontMetrics().horizontalAdvance(text) + 24
            + (button.icon.isEmpty() ? 0 : button.iconSize + 5));
        // Buttons in one row share its width, and a single one fills it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    /// Sent instead of a click for a button whose action wants the press position.
    std::function<void(QPoint)> onPress;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Two things share a name here: the button's own setting says whether the press counts,
        // the member function object says what to call. The base class is skipped, so the button
        // never goes down and its release sends no click; otherwise the action would run twice.
        if (m_button.onPress && onPress && event->button() == Qt::LeftButton) {
            onPress(event->globalPosition().toPoint());
            event->accept();
            return;
        }
        QAbstractButton::mousePressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme &theme = MyTheme::of(this);
        QColor fill = m_button.fill;
        // A fully transparent fill has nothing to lighten, so such a button looks the same under
        // the mouse.
        if (underMouse() && fill.alpha() > 0)
            fill = fill.lighter(110);
        painter.setBrush(fill);
        painter.setPen(m_button.bordered ? QPen(QColor(0xFF9E9E9E), 1) : QPen(Qt::NoPen));
        // The half-pixel inset keeps the 1 px border sharp and inside the widget: at a height of
        // 28 its lines run at 0.5 and 27.5 and cover exactly the first and last pixel rows.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // An invalid colour, which is what a default QColor is, stands for the theme's text
        // colour.
        const QColor textColor
            = m_button.textColor.isValid() ? m_button.textColor : theme.colors.text;
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int iconWidth = m_button.icon.isEmpty() ? 0 : m_button.iconSize + 5;
        // Icon, gap and text are centred as one block. In a width of 200 with a 60 px text and a
        // 16 px icon, left is (200 - 60 - 21) / 2 = 59, so the icon starts at 59 and the text at
        // 80.
        const int left = (width() - textWidth - iconWidth) / 2;
        if (iconWidth) {
            // Leaves at least 2 px above and below, so a 28 px button shows an icon of at most 24
            // px.
            const int side = std::min(m_button.iconSize, height() - 4);
            const QPixmap icon = svgPixmap(u":/velthar/cm/"_s + m_button.icon, QSize(side, side),
                QColor(Qt::white), devicePixelRatioF());
            painter.drawPixmap(QRect(left, (height() - side) / 2, side, side), icon);
        }
        painter.setPen(textColor);
        painter.drawText(
            QRect(left + iconWidth, 0, textWidth + 1, height()), Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent *event) override
    {
        // The fill depends on underMouse(), so the button is repainted when the mouse enters, and
        // likewise when it leaves.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    CmButton m_button;
};

} // namespace

CmControlPanel::CmControlPanel(ModelContext &context, CmControlPanelModel &model, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(u"cmControlPanel"_s);
    m_rows->setContentsMargins(0, 0, 0, 8);
    m_rows->setSpacing(0);
    connect(&model, &CmControlPanelModel::changed, this, &CmControlPanel::rebuild);
    connect(&model, &CmControlPanelModel::audioInputMenuRequested, this,
        &CmControlPanel::showAudioInputMenu);
    rebuild();
}

// Rows of accept and cancel, then close, give "accept cancel |close |". The bars make a move from
// one row to another count as a change. Only actions and their places are compared, so a
// notification that leaves them alone keeps the widgets, and with them a press in progress.
void CmControlPanel::rebuild()
{
    const QList<QList<CmButton>> rows = m_model.rows();
    QString actions;
    for (const QList<CmButton> &buttons : rows) {
        for (const CmButton &button : buttons)
            actions += QLatin1StringView(actionName(button.action)) + u' ';
        actions += u'|';
    }
    if (actions == m_shown)
        return;
    m_shown = actions;
    // If trigger() makes the model emit changed, this runs inside a click of one of the old
    // buttons, so they must not be deleted on the spot.
    clearLayoutLater(m_rows);
    for (const QList<CmButton> &buttons : rows) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        for (const CmButton &button : buttons) {
            auto *shown = new CmPanelButton(button, translate(m_context, button.text), row);
            if (!button.tooltip.isEmpty())
                shown->setToolTip(translate(m_context, button.tooltip));
            // The handlers outlive the loop, so they capture a copy of the action and not the
            // reference into the local list.
            const CmAction action = button.action;
            // Set on every button; only those whose setting asks for the press use it, and the
            // rest go through clicked.
            shown->onPress = [this, action](QPoint at) { m_model.trigger(action, at); };
            connect(shown, &QAbstractButton::clicked, this,
                [this, action] { m_model.trigger(action); });
            // 4 px of margin around each button.
            auto *margin = new QWidget(row);
            auto *around = new QHBoxLayout(margin);
            around->setContentsMargins(4, 4, 4, 4);
            around->addWidget(shown);
            line->addWidget(margin);
        }
        m_rows->addWidget(row);
        // A child added to a parent that is already on screen starts hidden.
        row->show();
    }
}

void CmControlPanel::showAudioInputMenu(
    QPoint at, const QStringList &devices, const QString &current)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"cmAudioInputMenu"_s);
    // popup() returns at once, so the menu has to live on after this method; it frees itself on
    // closing, together with the group and entries it owns.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The group makes the entries exclusive, so that they act as radio buttons.
    auto *group = new QActionGroup(menu);
    for (const QString &device : devices) {
        // Long names are cut for display only. The handler below captures `device`, so the model
        // gets the full name back.
        const QString shown
            = menu->fontMetrics().elidedText(device, Qt::ElideRight, kMenuTextWidth);
        QAction *entry = menu->addAction(shown);
        entry->setCheckable(true);
        // If the current device is not in the list, no entry is checked.
        entry->setChecked(device == current);
        entry->setToolTip(device);
        group->addAction(entry);
        connect(
            entry, &QAction::triggered, this, [this, device] { m_model.chooseAudioInput(device); });
    }
    menu->popup(at);
}
