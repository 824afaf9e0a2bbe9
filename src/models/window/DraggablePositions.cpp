/*
 * Holds each overlay's corner and carries it between its UI option and the screen. Loading reads
 * the option and creates the store timer; every later change, whether set directly or by
 * tryAdjust, goes through update, which restarts that timer and emits the signal. When the timer
 * fires, store writes the text that parse reads at the next load.
 */
#include "DraggablePositions.h"

#include <charconv>

#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// A whole number gets ".0", so 12 becomes "12.0", while 1e+20 stays as it is. The test for "n"
// keeps the suffix off "nan" and "inf".
QString shortestDecimal(double value)
{
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value);
    QString shown = QString::fromLatin1(text, written.ptr - text);
    if (!shown.contains(u'.') && !shown.contains(u'e') && !shown.contains(u'n'))
        shown += ".0"_L1;
    return shown;
}

/// One axis of a drag: past the far edge the box sits on it, and never below 0 (in a window
/// smaller than the box, it sits at 0).
double draggedAxis(double from, double delta, double extent, double window)
{
    // The far edge comes before 0, so 0 wins for an oversized box: 100 wide in a window of 80
    // gives -20, then 0.
    double to = from + delta;
    if (to + extent > window)
        to = window - extent;
    return to < 0 ? 0 : to;
}

} // namespace

DraggableKeyPosition::DraggableKeyPosition(ModelContext &context, QString key, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_key(std::move(key))
{
}

void DraggableKeyPosition::load()
{
    m_position = parse(m_context.options().localUiOption(m_key)).value_or(kUnset);
    // A repeated load reads the option again but keeps the first timer, so timeout is connected
    // once.
    if (m_storeTimer)
        return;
    m_storeTimer = new Timer(m_context.clock(), this);
    m_storeTimer->setSingleShot(true);
    m_storeTimer->setInterval(kStoreDelay);
    connect(m_storeTimer, &Timer::timeout, this, &DraggableKeyPosition::store);
}

void DraggableKeyPosition::update(QPointF position)
{
    m_position = position;
    // Restarting a running timer joins a burst of moves into one write. Before load there is no
    // timer, and the point changes in memory only.
    if (m_storeTimer)
        m_storeTimer->start();
    Q_EMIT positionChanged(position);
}

// In an 800 × 600 window, a 100 × 50 box at scale 2 and (700, 550) moves to (600, 472). An unset
// position becomes (0, 0) and no longer counts as invalid.
void DraggableKeyPosition::tryAdjust(double width, double height, double scale, QSizeF window)
{
    const double boxWidth = width * scale;
    const double boxHeight = height * scale;
    double x = m_position.x();
    double y = m_position.y();
    if (x + boxWidth > window.width())
        x = window.width() - boxWidth;
    if (y + boxHeight > window.height() - kBottomMargin)
        y = window.height() - kBottomMargin - boxHeight;
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    if (QPointF(x, y) != m_position)
        update({x, y});
}

void DraggableKeyPosition::store()
{
    async::tolerant(m_context.options().setLocalUiOption(m_key, format(m_position)), this,
        "[Draggable] a position could not be stored:");
}

QString DraggableKeyPosition::format(QPointF position)
{
    return shortestDecimal(position.x()) + u',' + shortestDecimal(position.y());
}

std::optional<QPointF> DraggableKeyPosition::parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(u',');
    bool xOk = false;
    bool yOk = false;
    const double x = parts.size() == 2 ? parts[0].trimmed().toDouble(&xOk) : 0;
    const double y = parts.size() == 2 ? parts[1].trimmed().toDouble(&yOk) : 0;
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y)) {
        qCWarning(lcSession).noquote()
            << "[Draggable] a stored position is not two numbers:" << text.left(64);
        return std::nullopt;
    }
    return QPointF(x, y);
}

QPointF DraggableKeyPosition::dragged(QPointF from, QPointF delta, QSizeF box, QSizeF window)
{
    return {draggedAxis(from.x(), delta.x(), box.width(), window.width()),
        draggedAxis(from.y(), delta.y(), box.height(), window.height())};
}

DraggablePositions::DraggablePositions(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_chat(new DraggableKeyPosition(context, u"draggablePositionChat"_s, this))
    , m_mobileActions(new DraggableKeyPosition(context, u"draggablePositionMobile"_s, this))
    , m_keyboardBar(new DraggableKeyPosition(context, u"draggablePositionIOS"_s, this))
{
}

void DraggablePositions::load()
{
    m_chat->load();
    m_mobileActions->load();
    m_keyboardBar->load();
}
