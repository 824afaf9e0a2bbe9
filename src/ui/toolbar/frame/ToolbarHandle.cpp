/*
 * Lays out the handle's grip and buttons in one box layout and paints the strip behind them. The
 * whole appearance follows from m_look: setLook() stores a new one and relayout() applies it to
 * the direction, glyphs, tooltips, visibility and size, while paintEvent() reads its edge for the
 * outline. Clicks change nothing here; they go out as signals, and the handle looks different only
 * once the owner calls setLook() again.
 */
#include "ToolbarHandle.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include "ui/toolbar/frame/FrameTheme.h"
#include "ui/toolbar/frame/ToolbarDragGrip.h"

using namespace Qt::StringLiterals;

namespace {

// The glyph is kept as a dynamic property on the button, which lets glyphOf() read it from a plain
// QAbstractButton without knowing the private GlyphButton type.
constexpr char kGlyphProperty[] = "toolbarGlyph";
constexpr double kHoverOpacity = 0.15;

/// A button exactly the size of its glyph, with no background except under the pointer.
class GlyphButton : public QAbstractButton
{
public:
    explicit GlyphButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(frametheme::kGlyphSize, frametheme::kGlyphSize);
        // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent() relies
        // on for its underMouse() background.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

    void setGlyph(ToolbarGlyph glyph)
    {
        setProperty(kGlyphProperty, int(glyph));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (underMouse()) {
            QColor hover = toolbartheme::kActiveColor;
            hover.setAlphaF(kHoverOpacity);
            painter.fillRect(rect(), hover);
        }
        paintToolbarGlyph(painter, rect(), ToolbarHandle::glyphOf(this), frametheme::glyph(this));
    }
};

GlyphButton *glyphButton(QWidget *parent)
{
    return new GlyphButton(parent);
}

/// The strip's outline: square on the edge side, rounded on the other.
QPainterPath handleOutline(const QRectF &box, ToolbarEdge edge, double radius)
{
    // The rounded side is the one opposite the docking edge. For the left edge only roundRight is
    // true, so tr and br get the radius while tl and bl stay 0.
    const bool roundTop = edge == ToolbarEdge::bottom;
    const bool roundBottom = edge == ToolbarEdge::top;
    const bool roundLeft = edge == ToolbarEdge::right;
    const bool roundRight = edge == ToolbarEdge::left;
    const double tl = (roundTop || roundLeft) ? radius : 0;
    const double tr = (roundTop || roundRight) ? radius : 0;
    const double br = (roundBottom || roundRight) ? radius : 0;
    const double bl = (roundBottom || roundLeft) ? radius : 0;
    QPainterPath path;
    // Runs clockwise from the top left. Qt counts angles anticlockwise from three o'clock, hence
    // the sweeps of -90. Where a radius is 0 the arc's box has no size and the straight lines
    // already meet in the corner.
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(box.right(), box.bottom() - br);
    path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(box.left() + bl, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(box.left(), box.top() + tl);
    path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

ToolbarHandle::ToolbarHandle(
    QWidget *area, QWidget *monitorSwitch, Translate translate, QWidget *parent)
    : QWidget(parent)
    , m_translate(std::move(translate))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_grip(new ToolbarDragGrip(area, this))
    , m_monitorSwitch(monitorSwitch)
    , m_fullscreen(glyphButton(this))
    , m_minimize(glyphButton(this))
    , m_collapse(glyphButton(this))
{
    setObjectName(u"toolbarHandle"_s);
    m_fullscreen->setObjectName(u"toolbarFullscreen"_s);
    m_minimize->setObjectName(u"toolbarMinimize"_s);
    m_collapse->setObjectName(u"toolbarCollapse"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_grip);
    if (m_monitorSwitch) {
        // The slot shows only while collapsed; the switch inside decides whether it is there.
        m_monitorSlot = new QWidget(this);
        auto *slotLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_monitorSlot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        // Adding the switch to this layout makes it a child of the slot, so it is destroyed with
        // the handle.
        slotLayout->addWidget(m_monitorSwitch);
        m_layout->addWidget(m_monitorSlot);
    }
    m_layout->addWidget(m_fullscreen);
    m_layout->addWidget(m_minimize);
    m_layout->addWidget(m_collapse);
    // The state is read at the time of the click, so the request is the opposite of what the
    // handle shows then.
    connect(m_fullscreen, &QAbstractButton::clicked, this,
        [this] { Q_EMIT fullscreenRequested(!m_look.fullscreen); });
    connect(m_minimize, &QAbstractButton::clicked, this, &ToolbarHandle::minimizeRequested);
    connect(m_collapse, &QAbstractButton::clicked, this, &ToolbarHandle::collapseRequested);
    // Gives the buttons their glyphs, tooltips and visibility from the default look, before the
    // first setLook().
    relayout();
}

ToolbarGlyph ToolbarHandle::glyphOf(const QAbstractButton *button)
{
    return ToolbarGlyph(button->property(kGlyphProperty).toInt());
}

void ToolbarHandle::setLook(const Look &look)
{
    // Skips the layout work when nothing changed. A field added to Look must be compared here too,
    // or a change in that field alone would be ignored. The first call goes through even if it
    // equals the defaults.
    const bool same = m_lookSet && look.edge == m_look.edge && look.collapsed == m_look.collapsed
        && look.fullscreen == m_look.fullscreen && look.multiEdge == m_look.multiEdge
        && look.ghost == m_look.ghost;
    if (same)
        return;
    m_look = look;
    m_lookSet = true;
    relayout();
}

// Applies the whole of m_look, not just what changed, so it can run at any time after the
// constructor has created the children.
void ToolbarHandle::relayout()
{
    const bool horizontal = toolbardock::isHorizontal(m_look.edge);
    m_layout->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_grip->setVertical(!horizontal);
    m_grip->setHorizontalOnly(!m_look.multiEdge);
    if (m_monitorSlot)
        m_monitorSlot->setVisible(m_look.collapsed);

    // The cast holds because the constructor makes all three buttons with glyphButton(); the
    // members are declared as QAbstractButton since GlyphButton is private to this file.
    auto *fullscreen = static_cast<GlyphButton *>(m_fullscreen);
    fullscreen->setGlyph(
        m_look.fullscreen ? ToolbarGlyph::exitFullscreen : ToolbarGlyph::fullscreen);
    fullscreen->setToolTip(m_translate(m_look.fullscreen ? u"Exit Fullscreen"_s : u"Fullscreen"_s));
    auto *minimize = static_cast<GlyphButton *>(m_minimize);
    minimize->setGlyph(ToolbarGlyph::minimize);
    minimize->setToolTip(m_translate(u"Minimize"_s));
    minimize->setVisible(m_look.fullscreen);
    auto *collapse = static_cast<GlyphButton *>(m_collapse);
    collapse->setGlyph(collapseChevron(m_look.edge, m_look.collapsed));
    collapse->setToolTip(m_translate(m_look.collapsed ? u"Show Toolbar"_s : u"Hide Toolbar"_s));

    // Hidden by an effect, not by hiding: the grip keeps the pointer and the handle its place.
    if (m_look.ghost) {
        // The widget owns its effect and deletes the old one when another, or null, is set, so
        // repeated calls do not pile effects up.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
    // The layout is redone at once, not with the next layout event, so that adjustSize() measures
    // the new direction and the buttons now visible.
    m_layout->activate();
    adjustSize();
    update();
}

void ToolbarHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 px border on whole pixels: centred on 0.5, it covers 0 to 1
    // and stays sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = handleOutline(box, m_look.edge, frametheme::kHandleRadius);
    painter.fillPath(outline, frametheme::background(this));
    painter.setPen(QPen(toolbartheme::borderColor(this), 1));
    painter.drawPath(outline);
}
