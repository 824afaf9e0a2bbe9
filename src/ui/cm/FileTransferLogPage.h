/// The connection manager's file-log side page: what the selected client did to this machine's
/// files, one card per row (the action's mark, the file, its size, speed, status and progress),
/// or "No transfers in progress" while there is nothing. Draws the incoming file log through its
/// list adapter. GUI thread.
#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class CmFileModel;
class ModelContext;
class QListView;
class QStackedWidget;

class FileTransferLogPage : public QWidget
{
    Q_OBJECT

public:
    FileTransferLogPage(ModelContext &context, CmFileModel &log, QWidget *parent = nullptr);

    QListView *rows() const { return m_list; }
    /// Whether the "No transfers in progress" card shows.
    bool showsEmpty() const;

private:
    void showRowsOrEmpty();

    QStackedWidget *m_stack;
    QWidget *m_empty;
    QListView *m_list;
};

/// One file-log row as a card.
class FileLogRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kCardRadius = 15;
    static constexpr int kCardGap = 5;
    static constexpr int kMarkColumn = 50;
    static constexpr QRgb kGrey = 0xFF949494;

    FileLogRowDelegate(ModelContext &context, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The grey lines under the file name ("Total …", "Speed …/s", the status), in order.
    QStringList detailLines(const QModelIndex &index) const;
    /// Whether the row shows a progress bar.
    static bool showsProgress(const QModelIndex &index);

private:
    ModelContext &m_context;
};
