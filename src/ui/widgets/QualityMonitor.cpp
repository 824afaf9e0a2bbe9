#include "QualityMonitor.h"

#include <QEvent>
#include <QPainter>

#include "models/frames/QualityMonitorModel.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kQualityBackground = 0x96212121;
constexpr QRgb kQualityLabel = 0xFFD2D2D2;
constexpr QRgb kQualityDelay = 0xFF4CAF50;
constexpr int kQualityRowHeight = 18;
// Label, gap and value share the width 8 : 1 : 8.
constexpr int kQualityLabelParts = 8;
constexpr int kQualityGapParts = 1;

QString orDash(const std::optional<QString> &value)
{
    return value ? *value : u"-"_s;
}

} // namespace

QList<QualityMonitor::Row> QualityMonitor::rows(const QualityMonitorData &data)
{
    QString delay = u"-"_s;
    if (data.delay) {
        // No frame at all (every display at 0 fps): no delay either.
        QString fps = data.fps.value_or(QString());
        fps.remove(u' ').remove(u'0');
        delay = fps.isEmpty() ? u"0"_s : *data.delay;
    }
    return {
        {u"Speed"_s, orDash(data.speed)},
        {u"FPS"_s, orDash(data.fps)},
        {u"Delay"_s, delay + u"ms"_s, true},
        {u"Target Bitrate"_s, orDash(data.targetBitrate) + u"kb"_s},
        {u"Codec"_s, orDash(data.codecFormat)},
        {u"Chroma"_s, orDash(data.chroma)},
    };
}

QualityMonitor::QualityMonitor(QualityMonitorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(u"qualityMonitor"_s);
    // The figures lie over the picture; the pointer still works the picture under them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kMaxWidth, 2 * kPadding + 6 * kQualityRowHeight);
    connect(&model, &QualityMonitorModel::showChanged, this, &QualityMonitor::refresh);
    connect(&model, &QualityMonitorModel::dataChanged, this, &QualityMonitor::refresh);
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

void QualityMonitor::refresh()
{
    if (!m_model)
        return;
    m_rows = rows(m_model->data());
    setVisible(m_model->show());
    place();
    update();
}

void QualityMonitor::place()
{
    if (QWidget *host = parentWidget())
        move(host->width() - width() - kMargin, kMargin);
    raise();
}

bool QualityMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void QualityMonitor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kQualityBackground));
    const int inner = width() - 2 * kPadding;
    const int whole = 2 * kQualityLabelParts + kQualityGapParts;
    const int labelWidth = inner * kQualityLabelParts / whole;
    const int valueLeft = kPadding + inner * (kQualityLabelParts + kQualityGapParts) / whole;
    const int valueWidth = width() - kPadding - valueLeft;
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    int top = kPadding;
    for (const Row &row : std::as_const(m_rows)) {
        painter.setPen(QColor::fromRgba(kQualityLabel));
        painter.drawText(QRect(kPadding, top, labelWidth, kQualityRowHeight),
            Qt::AlignRight | Qt::AlignVCenter, row.label);
        painter.setPen(row.highlighted ? QColor::fromRgba(kQualityDelay) : QColor(Qt::white));
        const QString value
            = painter.fontMetrics().elidedText(row.value, Qt::ElideRight, valueWidth);
        painter.drawText(QRect(valueLeft, top, valueWidth, kQualityRowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, value);
        top += kQualityRowHeight;
    }
}
