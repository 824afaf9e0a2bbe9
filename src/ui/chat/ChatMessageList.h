/// The active conversation of a chat model as list rows, oldest at the top, with a day row
/// before the first message of each day; and the delegate that draws them as bubbles (own ones
/// right and blue, the partner's left and blue-grey) at most 70 % of the list's width. New
/// messages are inserted as rows; another conversation resets the list. GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include "models/chat/ChatRecords.h"

class ChatModel;

class ChatMessageList : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { kindRole = Qt::UserRole + 1, ownRole, timeRole };
    enum class RowKind { message, day };

    explicit ChatMessageList(ChatModel &chat, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    /// "H:mm": the hour without padding, the minutes with.
    static QString timeText(const QDateTime &at);

private:
    struct Row {
        RowKind kind;
        ChatMessage message;
    };
    QList<Row> rowsOf() const;
    void refresh();

    QPointer<ChatModel> m_chat;
    QList<Row> m_rows;
    QString m_shownKey;
};

class ChatBubbleDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr double kMaxWidthShare = 0.7;
    static constexpr int kPadding = 11;
    static constexpr QRgb kOwnColor = 0xFF0071FF;
    static constexpr QRgb kPartnerColor = 0xFF607D8B;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    /// The bubble's rectangle and its text's within a row of `rowRect`.
    QRect textRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
