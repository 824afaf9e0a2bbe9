/*
 * Draws one tab and turns pointer input on it into signals that carry the tab's key. Selection,
 * hover, caption and theme changes all end in restyle(), which works out the colours once and
 * hands them to the caption, icon and close mark; these only store and paint them. The caption and
 * icon let the pointer through, so presses on them reach the entry, while the close mark takes its
 * own presses and reports through a callback. The entry never changes its own selection: it emits
 * a signal and waits for setSelection().
 */
#include "DesktopTabEntry.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "ui/theme/MyTheme.h"
#include "ui/widgets/TabbarIcons.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPaddingLeft = 10;
constexpr int kPaddingRight = 5;
constexpr int kDividerWidth = 1;
constexpr int kDividerInset = 10;
constexpr int kCloseSpacing = 10;
constexpr int kIconSpacing = 5;

bool isMain(DesktopTabType kind)
{
    return kind == DesktopTabType::main;
}

} // namespace

/// The caption: one line, cut with an ellipsis at the widest it may be.
class DesktopTabEntry::Caption : public QWidget
{
public:
    Caption(int maxWidth, QWidget *parent)
        : QWidget(parent)
        , m_maxWidth(maxWidth)
    {
        setObjectName(u"tabCaption"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setText(const QString &text)
    {
        m_text = text;
        // The size hint depends on the text, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    const QString &text() const { return m_text; }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }
    QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        // Text 130 pixels wide asks for 131; text 260 pixels wide with the default limit asks for
        // 200 and is then cut by shownText().
        return {std::min(metrics.horizontalAdvance(m_text) + 1, m_maxWidth), metrics.height()};
    }
    // The same as the wanted size, so a layout does not squeeze the caption below it.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        painter.drawText(rect(), Qt::AlignCenter, shownText());
    }

private:
    QString m_text;
    QColor m_color;
    int m_maxWidth;
};

/// The tab's close mark: always takes its room, drawn only when asked to.
class DesktopTabEntry::CloseMark : public QWidget
{
public:
    explicit CloseMark(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"tabClose"_s);
        setFixedSize(kCloseSize, kCloseSize);
        setAttribute(Qt::WA_Hover);
    }

    void setShown(bool shown, const QColor &color)
    {
        m_shown = shown;
        m_color = color;
        update();
    }
    bool shown() const { return m_shown; }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(MyTheme::tabbar(this).closeButtonHoverColor);
            painter.drawEllipse(QRectF(rect()));
        }
        paintStripIcon(painter, QRectF(rect()), StripIcon::close, m_color);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    // Keeps the press from reaching the tab underneath, so closing a tab does not also select it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_shown && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()) && onClick) {
            // The handler may delete the tab, and with it this mark and its onClick. Calling a
            // copy keeps the function alive until it returns, and nothing here touches the mark
            // afterwards.
            const auto click = onClick;
            click();
        }
    }

private:
    bool m_shown = false;
    QColor m_color;
};

/// The tab's icon, tinted with the colour of its state.
class DesktopTabEntry::IconView : public QWidget
{
public:
    IconView(QIcon selected, QIcon unselected, QWidget *parent)
        : QWidget(parent)
        , m_selectedIcon(std::move(selected))
        , m_unselectedIcon(std::move(unselected))
    {
        setObjectName(u"tabIcon"_s);
        setFixedSize(kIconSize, kIconSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setState(bool selected, const QColor &color)
    {
        m_selected = selected;
        m_color = color;
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QIcon &icon = m_selected ? m_selectedIcon : m_unselectedIcon;
        // Rendered for the screen's pixel ratio, so the icon stays sharp on scaled displays.
        painter.drawPixmap(0, 0, tintedPixmap(icon, kIconSize, m_color, devicePixelRatioF()));
    }

private:
    QIcon m_selectedIcon;
    QIcon m_unselectedIcon;
    bool m_selected = false;
    QColor m_color;
};

DesktopTabEntry::DesktopTabEntry(const TabInfo &tab, DesktopTabType kind, const QString &caption,
    const DesktopTabOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_key(tab.key)
    , m_kind(kind)
    , m_closable(tab.closable)
    , m_options(options)
    , m_caption(new Caption(options.maxLabelWidth.value_or(kDefaultMaxLabelWidth), this))
    , m_close(new CloseMark(this))
{
    setObjectName(u"tab"_s);
    setAttribute(Qt::WA_Hover);
    // Matches the bar, which in the main window is one pixel lower to make room for its divider.
    setFixedHeight(isMain(kind) ? 27 : 28);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (isMain(kind)) {
        QFont font(u"Manrope"_s);
        font.setWeight(QFont::DemiBold);
        m_caption->setFont(font);
    }
    m_caption->setText(caption);
    // Both icons are needed; with only one the tab has no icon and m_icon stays null, which later
    // uses must check.
    if (!tab.selectedIcon.isNull() && !tab.unselectedIcon.isNull())
        m_icon = new IconView(tab.selectedIcon, tab.unselectedIcon, this);

    QWidget *content = nullptr;
    if (options.tabBuilder) {
        // The builder is handed the finished icon (perhaps null) and caption to arrange. If it
        // returns null, the default row below is used.
        content = options.tabBuilder(m_key, m_icon, m_caption, TabThemeConf {kIconSize});
    }
    if (!content) {
        content = new QWidget(this);
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kIconSpacing);
        row->addStretch(1);
        if (m_icon)
            row->addWidget(m_icon);
        row->addWidget(m_caption);
        row->addStretch(1);
    }
    // The default row passes the pointer through to the entry, children included. Content from a
    // builder stays open to input, since it may hold controls of its own.
    content->setAttribute(Qt::WA_TransparentForMouseEvents, !options.tabBuilder);

    auto *layout = new QHBoxLayout(this);
    // The right margin is 5 + 1 = 6 pixels, which keeps the last column free for the divider.
    layout->setContentsMargins(kPaddingLeft, 0, kPaddingRight + kDividerWidth, 0);
    layout->setSpacing(kCloseSpacing);
    layout->addWidget(content, 1, Qt::AlignVCenter);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    m_close->onClick = [this] { Q_EMIT closeClicked(m_key); };
    restyle();
}

void DesktopTabEntry::setSelection(bool selected, bool nextSelected)
{
    // Both flags matter: a change of the neighbour alone can still show or hide this tab's
    // divider.
    if (selected == m_selected && nextSelected == m_nextSelected)
        return;
    m_selected = selected;
    m_nextSelected = nextSelected;
    restyle();
}

void DesktopTabEntry::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // Needed for a new text too, because restyle() copies the caption into the tooltip.
    restyle();
}

QString DesktopTabEntry::caption() const
{
    return m_caption->text();
}

QColor DesktopTabEntry::background() const
{
    // A colour set in the options wins over the theme. An unselected tab without one is
    // transparent, so the bar shows through.
    if (m_selected)
        return m_options.selectedTabBackgroundColor.value_or(
            MyTheme::tabbar(this).activeTabBackground);
    return m_options.unSelectedTabBackgroundColor.value_or(Qt::transparent);
}

// Brings the child widgets in line with the present selection, hover and theme. It must run after
// any change to those, as the children keep the colours they were last given.
void DesktopTabEntry::restyle()
{
    const TabbarTheme &theme = MyTheme::tabbar(this);
    if (isMain(m_kind)) {
        m_caption->setColor(QColor::fromRgba(m_selected ? kMainSelectedTextColor : kMainTextColor));
        setToolTip(QString());
    } else {
        m_caption->setColor(m_selected ? theme.activeTextColor : theme.textColor);
        // The caption may be cut: the tooltip shows it whole.
        setToolTip(m_caption->text());
    }
    if (m_icon) {
        const QColor color = isMain(m_kind)
            ? QColor::fromRgba(m_selected ? kMainSelectedIconColor : kMainIconColor)
            : (m_selected ? theme.activeIconColor : theme.iconColor);
        m_icon->setState(m_selected, color);
    }
    // The mark keeps its fixed size when it is not shown, so the caption does not shift as the
    // pointer enters or leaves.
    m_close->setShown(showsCloseMark(), m_selected ? theme.activeCloseColor : theme.closeColor);
    update();
}

void DesktopTabEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The last column belongs to the divider. In a tab 120 pixels wide the background covers
    // columns 0 to 118 and the divider is column 119.
    const int divider = width() - kDividerWidth;
    painter.fillRect(QRect(0, 0, divider, height()), background());
    if (m_selected && m_options.selectedBorderColor)
        painter.fillRect(QRect(0, height() - 1, divider, 1), *m_options.selectedBorderColor);
    if (showsDivider()) {
        // Inset at both ends: in a tab 28 pixels high the line is 28 - 20 = 8 pixels long and
        // starts at 10.
        painter.fillRect(QRect(divider, kDividerInset, kDividerWidth, height() - 2 * kDividerInset),
            MyTheme::tabbar(this).separatorColor);
    }
}

void DesktopTabEntry::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new theme arrives as a new palette and style.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
}

void DesktopTabEntry::enterEvent(QEnterEvent *event)
{
    // Set before restyle(), which reads it through showsCloseMark(). Moving on to the close mark,
    // a child, sends the entry no leave event, so the mark stays visible under the pointer.
    m_hovered = true;
    restyle();
    QWidget::enterEvent(event);
}

void DesktopTabEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    restyle();
    QWidget::leaveEvent(event);
}

void DesktopTabEntry::mousePressEvent(QMouseEvent *event)
{
    // Taken whatever the button: a drag that starts on a tab never moves the window.
    event->accept();
    // Compares all the buttons held, not just the one that went down. A right press while the left
    // button is held opens no menu; it falls through and clears m_pressed, so the left release
    // that follows is no tap.
    if (event->buttons() == Qt::RightButton) {
        Q_EMIT menuRequested(m_key, event->globalPosition().toPoint());
        return;
    }
    m_pressed = event->button() == Qt::LeftButton;
}

void DesktopTabEntry::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DesktopTabEntry::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A tap needs the left button pressed and released inside the tab; sliding off before the
    // release cancels it.
    const bool isTap = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared before the signal, since the handler may delete this entry and no member may be
    // touched after that.
    m_pressed = false;
    if (isTap)
        Q_EMIT tapped(m_key);
}
