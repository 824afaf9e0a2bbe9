/*
 * Shows the file log as a list of painted cards, or a placeholder while it has no rows. The list
 * model supplies a row's values through roles, and the delegate measures and draws them without
 * widgets per row. sizeHint() and paint() share detailLines(), showsProgress() and the small font;
 * they must agree on these, or text would run out of its card. The page itself follows the row
 * count alone.
 */
#include "FileTransferLogPage.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/Formatting.h"
#include "models/cm/CmFileModelRows.h"
#include "models/window/Translate.h"
#include "ui/itemmodels/CmFileLogListModel.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLogPadding = 12;
constexpr int kLogMarkLeft = 15;
constexpr int kLogTextGap = 16;
constexpr int kLogCardPadding = 10;
constexpr int kLogBarHeight = 14;
constexpr int kLogIconSide = 22;

using LogRole = CmFileLogListModel::Role;

// A role without data reads as 0, so the row gets the action whose value is 0.
CmFileAction actionOf(const QModelIndex &index)
{
    return CmFileAction(index.data(LogRole::ActionRole).toInt());
}

/// The label under an action's mark, and its icon; none for a row without an action.
std::pair<QString, QString> markOf(CmFileAction action)
{
    switch (action) {
    case CmFileAction::remoteToLocal:
        return {u"Send"_s, u":/velthar/cm/arrow.svg"_s};
    case CmFileAction::localToRemote:
        return {u"Receive"_s, u":/velthar/cm/arrow.svg"_s};
    case CmFileAction::remove:
        return {u"Delete"_s, u":/velthar/cm/delete.svg"_s};
    case CmFileAction::createDir:
        return {u"Create Folder"_s, u":/velthar/cm/new_folder.svg"_s};
    case CmFileAction::rename:
        return {u"Rename"_s, u":/velthar/cm/file_move.svg"_s};
    case CmFileAction::none:
        break;
    }
    return {};
}

// Takes the font by value, so the view's own font keeps its size. Sizes are in pixels, like the
// row's other measures.
QFont logSmallFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

} // namespace

FileTransferLogPage::FileTransferLogPage(ModelContext &context, CmFileModel &log, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_empty(new QFrame(m_stack))
    , m_list(new QListView(m_stack))
{
    setObjectName(u"fileTransferLogPage"_s);
    const Theme &theme = MyTheme::of(this);
    const QColor label = theme.tabbar.textColor;

    m_empty->setObjectName(u"fileLogEmpty"_s);
    // The id selector keeps the background and the rounded corners on the frame; a bare rule would
    // also apply to the labels inside it.
    m_empty->setStyleSheet(
        u"#fileLogEmpty { background: %1; border-radius: 15px; }"_s.arg(theme.colors.card.name()));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setAlignment(Qt::AlignCenter);
    // Rendered at the screen's pixel ratio so the icon stays sharp: at a ratio of 2, 40 by 40
    // units need 80 by 80 pixels.
    icon->setPixmap(
        svgPixmap(u":/velthar/cm/transfer.svg"_s, QSize(40, 40), label, devicePixelRatioF()));
    emptyColumn->addWidget(icon);
    auto *text = new QLabel(translate(context, u"No transfers in progress"_s), m_empty);
    text->setAlignment(Qt::AlignCenter);
    QFont larger = text->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.2);
    text->setFont(larger);
    text->setStyleSheet(u"color: %1;"_s.arg(label.name()));
    emptyColumn->addWidget(text);
    emptyColumn->addStretch(1);

    m_list->setObjectName(u"fileLogRows"_s);
    m_list->setModel(new CmFileLogListModel(context, log, m_list));
    m_list->setItemDelegate(new FileLogRowDelegate(context, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Makes the list lay its rows out again when it is resized, as their width follows the view.
    m_list->setResizeMode(QListView::Adjust);
    // Leaves the gaps between the cards unfilled, so the page behind shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kLogPadding, kLogPadding, kLogPadding, kLogPadding);
    layout->addWidget(m_stack);
    QAbstractItemModel *rows = m_list->model();
    // Insert and remove signals have the same signature and fit one list; modelReset has another
    // and is connected separately. Changed data in a row can't alter the count, so dataChanged
    // isn't needed.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, signal, this, &FileTransferLogPage::showRowsOrEmpty);
    connect(rows, &QAbstractItemModel::modelReset, this, &FileTransferLogPage::showRowsOrEmpty);
    showRowsOrEmpty();
}

bool FileTransferLogPage::showsEmpty() const
{
    return m_stack->currentWidget() == m_empty;
}

void FileTransferLogPage::showRowsOrEmpty()
{
    m_stack->setCurrentWidget(m_list->model()->rowCount() == 0 ? m_empty : m_list);
}

FileLogRowDelegate::FileLogRowDelegate(ModelContext &context, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_context(context)
{
}

// A percentage needs a known total, so a running job with a total of 0 gets no bar.
bool FileLogRowDelegate::showsProgress(const QModelIndex &index)
{
    return index.data(LogRole::TotalSizeRole).toLongLong() > 0
        && index.data(LogRole::InProgressRole).toBool();
}

// The lines depend on the row's state. A running transfer of known size has two, total and speed;
// when it ends, the speed gives way to the status text. A deletion of size 0 has none. The number
// of lines sets the row's height, so a new line here makes the card taller.
QStringList FileLogRowDelegate::detailLines(const QModelIndex &index) const
{
    QStringList lines;
    const qint64 total = index.data(LogRole::TotalSizeRole).toLongLong();
    const bool inProgress = index.data(LogRole::InProgressRole).toBool();
    if (total > 0)
        lines << translate(m_context, u"Total"_s) + u" "_s + readableFileSize(double(total));
    if (total > 0 && inProgress) {
        lines << translate(m_context, u"Speed"_s) + u" "_s
                + readableFileSize(index.data(LogRole::SpeedRole).toDouble()) + u"/s"_s;
    }
    const CmFileAction action = actionOf(index);
    const bool transfer
        = action == CmFileAction::localToRemote || action == CmFileAction::remoteToLocal;
    if (transfer && !inProgress)
        lines << index.data(LogRole::StatusTextRole).toString();
    return lines;
}

// The height is the taller of the text column and the mark with its label, plus padding and gap.
// With a name height of 16 and a small height of 14, two details and a bar need 16 + 28 + 18 = 62,
// above the minimum of 22 + 14 + 2 = 38, so the result is 62 + 20 + kCardGap. A name alone is
// raised from 16 to 38.
QSize FileLogRowDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.widget ? option.widget->width() : option.rect.width();
    const int nameHeight = option.fontMetrics.height();
    const int smallHeight = QFontMetrics(logSmallFont(option.font)).height();
    int height = nameHeight + int(detailLines(index).size()) * smallHeight;
    if (showsProgress(index))
        height += kLogBarHeight + 4;
    height = qMax(height, kLogIconSide + smallHeight + 2);
    return {width, height + 2 * kLogCardPadding + kCardGap};
}

// Draws from the same measures as sizeHint(), top to bottom. The outer save and restore give the
// painter back unchanged, since the view uses it for the next rows too.
void FileLogRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme &theme = MyTheme::of(qobject_cast<const QWidget *>(option.widget));
    const QColor label = theme.tabbar.textColor;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Stops short of the row's lower edge by the gap that sizeHint() added, which separates this
    // card from the next.
    const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -kCardGap);
    QPainterPath path;
    path.addRoundedRect(card, kCardRadius, kCardRadius);
    painter->fillPath(path, theme.colors.card);

    // The action's mark and its label in the left column.
    const CmFileAction action = actionOf(index);
    const auto [markText, markIcon] = markOf(action);
    const QFont small = logSmallFont(option.font);
    if (!markIcon.isEmpty()) {
        const QRectF column(card.left() + kLogMarkLeft, card.top() + kLogCardPadding, kMarkColumn,
            card.height() - 2 * kLogCardPadding);
        QPixmap icon = svgPixmap(markIcon, QSize(kLogIconSide, kLogIconSide), label,
            painter->device()->devicePixelRatioF());
        const QPointF iconAt(column.center().x() - kLogIconSide / 2.0, column.top());
        // A second save keeps the rotation to the arrow; without its restore the label below would
        // be drawn upside down.
        painter->save();
        if (action == CmFileAction::localToRemote) {
            // The same arrow, turned round, for the other direction.
            painter->translate(iconAt + QPointF(kLogIconSide / 2.0, kLogIconSide / 2.0));
            painter->rotate(180);
            painter->drawPixmap(QPointF(-kLogIconSide / 2.0, -kLogIconSide / 2.0), icon);
        } else {
            painter->drawPixmap(iconAt, icon);
        }
        painter->restore();
        painter->setFont(small);
        painter->setPen(label);
        // The label may be wider than the icon column, so it gets 10 pixels more on both sides and
        // stays centred under the mark.
        painter->drawText(QRectF(column.left() - 10, column.top() + kLogIconSide + 2,
                              column.width() + 20, QFontMetrics(small).height()),
            Qt::AlignHCenter | Qt::AlignTop, translate(m_context, markText));
    }

    // The file, its details and its progress.
    const qreal left = card.left() + kLogMarkLeft + kMarkColumn + kLogTextGap;
    const qreal width = card.right() - kLogCardPadding - left;
    qreal y = card.top() + kLogCardPadding;
    painter->setFont(option.font);
    painter->setPen(theme.colors.text);
    const QString name = index.data(LogRole::FileNameRole).toString();
    // Cut in the middle, a long name keeps its beginning and its extension readable.
    painter->drawText(QRectF(left, y, width, option.fontMetrics.height()), Qt::AlignLeft,
        option.fontMetrics.elidedText(name, Qt::ElideMiddle, int(width)));
    y += option.fontMetrics.height();
    painter->setFont(small);
    painter->setPen(QColor::fromRgba(kGrey));
    const int smallHeight = QFontMetrics(small).height();
    for (const QString &line : detailLines(index)) {
        painter->drawText(QRectF(left, y, width, smallHeight), Qt::AlignLeft, line);
        y += smallHeight;
    }
    if (showsProgress(index)) {
        // Held between 0 and 1, so a reported 1.07 fills the bar exactly and shows 100% instead of
        // running past the track.
        const double share = qBound(0.0, index.data(LogRole::ProgressRole).toDouble(), 1.0);
        // The 4 pixels above the bar are the same 4 that sizeHint() adds to kLogBarHeight.
        const QRectF bar(left, y + 4, width, kLogBarHeight);
        QPainterPath track;
        track.addRoundedRect(bar, kLogBarHeight / 2.0, kLogBarHeight / 2.0);
        painter->fillPath(track, theme.colors.hint.lighter(160));
        QPainterPath done;
        // The filled part covers its share of the track from the left: 0.25 of a 200-pixel track
        // is 50 pixels. The text is rounded, so 0.426 reads 43%.
        done.addRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar.height()),
            kLogBarHeight / 2.0, kLogBarHeight / 2.0);
        painter->fillPath(done, theme.colors.primary);
        painter->setPen(theme.colors.text);
        painter->drawText(bar, Qt::AlignCenter, QString::number(qRound(share * 100)) + u"%"_s);
    }
    painter->restore();
}
