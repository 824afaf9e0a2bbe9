/*
 * Shows label and value pairs from a model in a small box that lets the mouse through. Both model
 * signals lead to rebuild, which discards the old rows, follows the model's visibility and lays
 * out fresh labels. Nothing is updated in place, so the rows on screen come from one reading of
 * the model.
 */
#include "QualityMonitor.h"

#include <QGridLayout>
#include <QLabel>

#include "models/frames/QualityMonitorModel.h"
#include "models/frames/QualityMonitorRows.h"
#include "ui/widgets/LayoutItems.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kQualityFontSize = 14;
constexpr int kQualityMinFontSize = 12;

/// One line of text, its font shrunk (down to the smallest size) to fit `width`, then elided.
QLabel *qualityLine(const QString &text, const QColor &color, Qt::Alignment align, int width)
{
    auto *label = new QLabel;
    QFont font = label->font();
    int size = kQualityFontSize;
    // Only 14 and 13 are measured. If neither fits, the loop ends at 12 without a test and eliding
    // handles what is still too wide.
    for (; size > kQualityMinFontSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    // Needed after a loop that ran out: the font still holds 13 then, while size is already 12.
    font.setPixelSize(size);
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    label->setAlignment(align | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QualityMonitor::QualityMonitor(QualityMonitorModel &model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_rows(new QGridLayout(this))
{
    setObjectName(u"qualityMonitor"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(kMaxWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    m_rows->setContentsMargins(8, 8, 8, 8);
    m_rows->setHorizontalSpacing(0);
    m_rows->setVerticalSpacing(2);
    // Label, gap and value in widths 8 : 1 : 8.
    m_rows->setColumnStretch(0, 8);
    m_rows->setColumnStretch(1, 1);
    m_rows->setColumnStretch(2, 8);
    connect(&model, &QualityMonitorModel::dataChanged, this, &QualityMonitor::rebuild);
    connect(&model, &QualityMonitorModel::showChanged, this, &QualityMonitor::rebuild);
    // Takes up the model's present state, since the signals report only later changes.
    rebuild();
}

void QualityMonitor::rebuild()
{
    // Runs before the visibility test, so a hidden monitor does not hold on to outdated rows.
    clearLayoutLater(m_rows);
    setVisible(m_model.show());
    if (!m_model.show())
        return;
    // Matches the margins and the 8 : 1 : 8 stretch: 200 less two margins of 8 is 184, and 184 × 8
    // / 17 gives 86 pixels.
    const int column = (kMaxWidth - 16) * 8 / 17;
    int row = 0;
    for (const QualityMonitorRow &shown : qualityMonitorRows(m_model.data())) {
        QLabel *label = qualityLine(shown.label, kLabelColor, Qt::AlignRight, column);
        QLabel *value = qualityLine(shown.value,
            shown.highlighted ? kDelayColor : QColor(Qt::white), Qt::AlignLeft, column);
        m_rows->addWidget(label, row, 0);
        m_rows->addWidget(value, row, 2);
        // A new child widget starts hidden and a layout leaves hidden widgets out of its size
        // hint, so both are shown before the height is read below.
        label->show();
        value->show();
        ++row;
    }
    m_rows->activate();
    resize(kMaxWidth, m_rows->sizeHint().height());
}
