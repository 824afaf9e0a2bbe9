/*
 * Links two Qt scroll bars to the canvas's two scroll controllers. The owner calls layout() with
 * the content size, which computes the overflow, sets up the bars and attaches or detaches the
 * controllers. After that, a bar's value change is written back to its controller and announced
 * through scrolled(), while a controller's jump request sets the bar's value and so takes the same
 * path. The owner reads the resulting position from contentOffset().
 */
#include "ImageScrollBars.h"

#include <cmath>

#include <QEvent>
#include <QScrollBar>

#include "models/canvas/CanvasModel.h"
#include "models/canvas/ScrollController.h"

using namespace Qt::StringLiterals;

// Treats the dimensions independently. A 1000 by 501 content in an 800 by 600 view overflows in
// width, so maxX is 200 and left stays 0; its height fits, so top is floor(99 / 2) = 49 and maxY
// stays 0.
CrossScrollLayout crossScrollLayout(QSizeF view, QSizeF content)
{
    CrossScrollLayout layout;
    layout.horizontal = view.width() < content.width();
    layout.vertical = view.height() < content.height();
    if (layout.horizontal)
        layout.maxX = content.width() - view.width();
    else
        layout.left = int(std::floor((view.width() - content.width()) / 2));
    if (layout.vertical)
        layout.maxY = content.height() - view.height();
    else
        layout.top = int(std::floor((view.height() - content.height()) / 2));
    return layout;
}

namespace {

QScrollBar *makeBar(Qt::Orientation orientation, QWidget &view, QObject *filter)
{
    auto *bar = new QScrollBar(orientation, &view);
    bar->setObjectName(orientation == Qt::Horizontal ? u"imageScrollX"_s : u"imageScrollY"_s);
    // A grey thumb on a clear track, over the image.
    bar->setStyleSheet(u"QScrollBar { background: transparent; border: none; }"
                       "QScrollBar::handle { background: rgba(128, 128, 128, 160); border-radius: "
                       "4px; min-width: 24px; min-height: 24px; margin: 2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"_s);
    bar->hide();
    // Routes the bar's events through eventFilter(), which can hold back the wheel.
    bar->installEventFilter(filter);
    return bar;
}

} // namespace

ImageScrollBars::ImageScrollBars(
    QWidget &view, CanvasModel &canvas, std::function<bool()> cursorOverImage)
    : QObject(&view)
    , m_view(view)
    , m_canvas(&canvas)
    , m_cursorOverImage(std::move(cursorOverImage))
    , m_horizontalBar(makeBar(Qt::Horizontal, view, this))
    , m_verticalBar(makeBar(Qt::Vertical, view, this))
{
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, &ImageScrollBars::onValueChanged);
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &ImageScrollBars::onValueChanged);
    // The canvas moves the picture through its controllers (edge scrolling, restored state).
    connect(&canvas.horizontal(), &ScrollController::jumpRequested, this,
        [this](double offset) { m_horizontalBar->setValue(int(std::lround(offset))); });
    connect(&canvas.vertical(), &ScrollController::jumpRequested, this,
        [this](double offset) { m_verticalBar->setValue(int(std::lround(offset))); });
    view.installEventFilter(this);
}

ImageScrollBars::~ImageScrollBars()
{
    // The canvas may be gone before the bars are; if it is still there, its controllers must not
    // stay attached to bars that no longer exist.
    if (m_canvas) {
        m_canvas->horizontal().detach();
        m_canvas->vertical().detach();
    }
}

void ImageScrollBars::layout(QSizeF content, bool active)
{
    m_active = active;
    // The default layout overflows nowhere, so an inactive call hides both bars and detaches both
    // controllers through place().
    m_layout = active ? crossScrollLayout(QSizeF(m_view.size()), content) : CrossScrollLayout {};
    if (!m_canvas)
        return;
    const QSize view = m_view.size();
    place(
        m_horizontalBar, m_canvas->horizontal(), m_layout.horizontal, m_layout.maxX, view.width());
    place(m_verticalBar, m_canvas->vertical(), m_layout.vertical, m_layout.maxY, view.height());
    // Where both bars show, the horizontal one stops short of the corner that the vertical one
    // covers.
    const int right = m_layout.vertical ? kThickness : 0;
    m_horizontalBar->setGeometry(0, view.height() - kThickness, view.width() - right, kThickness);
    m_verticalBar->setGeometry(view.width() - kThickness, 0, kThickness, view.height());
    m_canvas->updateScrollPercent();
}

void ImageScrollBars::place(
    QScrollBar *bar, ScrollController &controller, bool shown, double max, double viewport)
{
    // Changing the range can clamp the value and would run onValueChanged() in the middle of the
    // layout, before both bars are set up.
    const QSignalBlocker quiet(bar);
    // Bars count whole pixels, so the limit is rounded up to keep the last fraction reachable:
    // 200.4 becomes 201. The controller gets the exact value.
    bar->setRange(0, shown ? int(std::ceil(max)) : 0);
    bar->setPageStep(int(viewport));
    bar->setVisible(shown);
    if (shown) {
        bar->raise();
        controller.attach({double(bar->value()), 0, max, viewport});
    } else {
        bar->setValue(0);
        controller.detach();
    }
}

// An overflowing dimension moves against its bar: a value of 120 puts the content's left edge at
// -120. A dimension that fits uses its centring spacer.
QPointF ImageScrollBars::contentOffset() const
{
    return {m_layout.horizontal ? -double(m_horizontalBar->value()) : double(m_layout.left),
        m_layout.vertical ? -double(m_verticalBar->value()) : double(m_layout.top)};
}

// Attaches again to hand the controller the new position, and updates the canvas's fractions
// before scrolled(), so that its receivers read current values.
void ImageScrollBars::onValueChanged()
{
    if (!m_canvas || !m_active)
        return;
    const QSize view = m_view.size();
    if (m_layout.horizontal)
        m_canvas->horizontal().attach(
            {double(m_horizontalBar->value()), 0, m_layout.maxX, double(view.width())});
    if (m_layout.vertical)
        m_canvas->vertical().attach(
            {double(m_verticalBar->value()), 0, m_layout.maxY, double(view.height())});
    m_canvas->updateScrollPercent();
    Q_EMIT scrolled();
}

bool ImageScrollBars::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the image belongs to the peer: it never scrolls the picture there.
    if (event->type() == QEvent::Wheel
        && (watched == m_horizontalBar || watched == m_verticalBar)) {
        // Returning true consumes the event before the bar sees it.
        if (m_cursorOverImage && m_cursorOverImage())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
