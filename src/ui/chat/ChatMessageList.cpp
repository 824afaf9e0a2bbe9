/*
 * Turns the active conversation into list rows and paints them as chat bubbles. Each changed()
 * signal of the ChatModel runs refresh(), which rebuilds the rows with rowsOf() and either appends
 * the new ones or resets the list; data() then hands them to the delegate through roles. In the
 * delegate, sizeHint() and paint() both start from textRect() and add the same gaps, so a change
 * of spacing in one needs the same change in the other, or bubbles no longer fit their rows.
 */
#include "ChatMessageList.h"

#include <QAbstractItemView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "models/chat/ChatModel.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kChatRowGap = 6;
constexpr int kChatSideMargin = 8;
constexpr int kChatTimeGap = 3;
constexpr int kChatTimePointSize = 8;
constexpr int kChatDayRowHeight = 26;

/// The width a row takes: the list's visible width (the layout asks before rows have one).
int chatRowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

// Used for measuring as well as painting; a different font in one of them would cut the time or
// misplace it.
QFont chatTimeFont(QFont font)
{
    font.setPointSize(kChatTimePointSize);
    return font;
}

/// A rounded rectangle with its own radius per corner (top-left, top-right, bottom-right,
/// bottom-left).
QPainterPath bubblePath(const QRectF &r, qreal tl, qreal tr, qreal br, qreal bl)
{
    // Runs clockwise from the top edge; each corner is a curve whose control point is the
    // rectangle's own corner.
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
    path.lineTo(r.right(), r.bottom() - br);
    path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
    path.lineTo(r.left() + bl, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
    path.lineTo(r.left(), r.top() + tl);
    path.quadTo(r.left(), r.top(), r.left() + tl, r.top());
    return path;
}

} // namespace

ChatMessageList::ChatMessageList(ChatModel &chat, QObject *parent)
    : QAbstractListModel(parent)
    , m_chat(&chat)
{
    m_rows = rowsOf();
    const MessageKey &key = chat.activeKey();
    // The direction is part of the key, so an incoming and an outgoing conversation with the same
    // peer count as different. refresh() must build the key in the same way.
    m_shownKey = key.peerId + (key.isOut() ? u"/out"_s : u"/in"_s);
    connect(&chat, &ChatModel::changed, this, &ChatMessageList::refresh);
}

QString ChatMessageList::timeText(const QDateTime &at)
{
    const QTime time = at.time();
    // Only the minute is padded: five past nine gives 9:05.
    return u"%1:%2"_s.arg(time.hour()).arg(time.minute(), 2, 10, QChar(u'0'));
}

QList<ChatMessageList::Row> ChatMessageList::rowsOf() const
{
    QList<Row> rows;
    const MessageBody *body = m_chat ? m_chat->conversation(m_chat->activeKey()) : nullptr;
    if (!body)
        return rows;
    // Starts as an invalid date, which differs from any valid one, so the first dated message gets
    // a day row before it.
    QDate day;
    // Walks the entries from back to front, so the last entry becomes the top row. Two messages on
    // one day and one on the next give five rows: day, message, message, day, message.
    for (auto it = body->entries.crbegin(); it != body->entries.crend(); ++it) {
        if (it->createdAt.date() != day) {
            day = it->createdAt.date();
            // A day row carries only the time of its first message; data() makes the heading from
            // it.
            rows.append({RowKind::day, ChatMessage {{}, {}, it->createdAt}});
        }
        rows.append({RowKind::message, *it});
    }
    return rows;
}

void ChatMessageList::refresh()
{
    if (!m_chat)
        return;
    const MessageKey &key = m_chat->activeKey();
    const QString shownKey = key.peerId + (key.isOut() ? u"/out"_s : u"/in"_s);
    QList<Row> rows = rowsOf();
    // Growth is judged by the row count alone, within the same conversation. Fewer rows or another
    // key lead to the reset below.
    const bool grew = shownKey == m_shownKey && rows.size() >= m_rows.size();
    if (grew && rows.size() == m_rows.size())
        return;
    // Going from 5 rows to 7, as when a message opens a new day, announces rows 5 to 6. The swap
    // has to happen between the begin and end calls, so that views see the old count before and
    // the new one after.
    if (grew) {
        // Messages only ever come at the end of a conversation: insert the new rows.
        beginInsertRows({}, int(m_rows.size()), int(rows.size() - 1));
        m_rows = std::move(rows);
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_shownKey = shownKey;
    endResetModel();
}

int ChatMessageList::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatMessageList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.kind == RowKind::day
            ? QLocale().toString(row.message.createdAt.date(), QLocale::LongFormat)
            : row.message.text;
    case kindRole:
        return int(row.kind);
    case ownRole:
        // Own messages are told by their sender, this side's user.
        return m_chat && row.message.user.id == m_chat->localUser().id;
    case timeRole:
        return timeText(row.message.createdAt);
    default:
        return {};
    }
}

QRect ChatBubbleDelegate::textRect(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A list 400 pixels wide leaves 384 between the margins; kMaxWidthShare of that, but at least
    // 40, is the widest bubble, and the padding on both sides comes off for the text.
    const int maxWidth
        = qMax(40, int((chatRowWidth(option) - 2 * kChatSideMargin) * kMaxWidthShare))
        - 2 * kPadding;
    const QFontMetrics metrics(option.font);
    // The height of 100000 is just room to wrap in; the result has the height the text really
    // takes. The wrap flags must match those in paint(), or the lines would break elsewhere than
    // measured.
    QRect text = metrics.boundingRect(QRect(0, 0, maxWidth, 100000),
        Qt::TextWordWrap | Qt::TextWrapAnywhere, index.data(Qt::DisplayRole).toString());
    const QFontMetrics timeMetrics(chatTimeFont(option.font));
    // A very short message is widened to its time, which is drawn in the same column below it.
    text.setWidth(qMax(text.width(),
        timeMetrics.horizontalAdvance(index.data(ChatMessageList::timeRole).toString())));
    return text;
}

QSize ChatBubbleDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(ChatMessageList::kindRole).toInt() == int(ChatMessageList::RowKind::day))
        return {chatRowWidth(option), kChatDayRowHeight};
    const QRect text = textRect(option, index);
    const int timeHeight = QFontMetrics(chatTimeFont(option.font)).height();
    // With text 34 high and a time line of 12, the row is 34 + 3 + 12 + 6 = 55 pixels plus the
    // padding above and below.
    return {chatRowWidth(option),
        text.height() + kChatTimeGap + timeHeight + 2 * kPadding + kChatRowGap};
}

void ChatBubbleDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(ChatMessageList::kindRole).toInt() == int(ChatMessageList::RowKind::day)) {
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(option.rect.left(), option.rect.top(), chatRowWidth(option),
                              option.rect.height()),
            Qt::AlignCenter, text);
        // This early return needs its own restore() to match the save() above.
        painter->restore();
        return;
    }
    const bool own = index.data(ChatMessageList::ownRole).toBool();
    const QRect textSize = textRect(option, index);
    const QFont timeFont = chatTimeFont(option.font);
    const int timeHeight = QFontMetrics(timeFont).height();
    const int bubbleWidth = textSize.width() + 2 * kPadding;
    const int bubbleHeight = textSize.height() + kChatTimeGap + timeHeight + 2 * kPadding;
    // Own bubbles are set from the right: in a row 400 wide starting at 0, a bubble of 150 begins
    // at 400 - 8 - 150 = 242.
    const int left = own ? option.rect.left() + chatRowWidth(option) - kChatSideMargin - bubbleWidth
                         : option.rect.left() + kChatSideMargin;
    // Half of the row gap goes above the bubble, and the rest of the row height stays free below
    // it.
    const QRectF bubble(left, option.rect.top() + kChatRowGap / 2, bubbleWidth, bubbleHeight);
    // The tighter corner is at the top on the sender's side: right for own messages, left for the
    // partner's.
    const QPainterPath path = own ? bubblePath(bubble, 8, 2, 8, 8) : bubblePath(bubble, 2, 8, 8, 8);
    painter->fillPath(path, QColor::fromRgba(own ? kOwnColor : kPartnerColor));
    painter->setPen(Qt::white);
    const Qt::Alignment side = own ? Qt::AlignRight : Qt::AlignLeft;
    const QRect textArea(int(bubble.left()) + kPadding, int(bubble.top()) + kPadding,
        textSize.width(), textSize.height());
    painter->setFont(option.font);
    painter->drawText(textArea, side | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    painter->setFont(timeFont);
    // QRect::bottom() is the last row inside the rectangle, so the 1 steps past it before the gap
    // is added.
    painter->drawText(
        QRect(textArea.left(), textArea.bottom() + 1 + kChatTimeGap, textArea.width(), timeHeight),
        side, index.data(ChatMessageList::timeRole).toString());
    painter->restore();
}
