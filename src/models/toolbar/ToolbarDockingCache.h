/// The docking each session's toolbar last had in this window, so a toolbar view made again for
/// the same session (a rebuilt page, a tab that came back) stands in its old place at once.
/// One per window, in its instance registry; entries live as long as the window. GUI thread.
#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QUuid>

#include "models/toolbar/ToolbarDocking.h"

class ModelContext;

class ToolbarDockingCache : public QObject
{
    Q_OBJECT

public:
    struct Entry {
        ToolbarEdge edge = ToolbarEdge::top;
        double fraction = toolbardock::kDefaultFraction;
        /// Whether multi-edge docking was on when the entry was recorded.
        bool multiEdge = false;
    };

    explicit ToolbarDockingCache(QObject *parent);

    /// The window's cache, made on first use.
    static ToolbarDockingCache &of(ModelContext &context);

    std::optional<Entry> find(const QUuid &sessionId) const;
    void put(const QUuid &sessionId, const Entry &entry);

private:
    QHash<QUuid, Entry> m_entries;
};
