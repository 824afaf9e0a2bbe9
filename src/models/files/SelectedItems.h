/// The entries selected in one pane, in selection order. Drives are never added one by one.
/// Owned by its FileController; GUI thread.
#pragma once

#include <QList>
#include <QObject>

#include "models/files/FileDirectory.h"

class SelectedItems : public QObject
{
    Q_OBJECT

public:
    explicit SelectedItems(bool isLocal, QObject *parent = nullptr);

    /// The side the selection belongs to.
    bool isLocal() const { return m_isLocal; }
    const QList<Entry> &items() const { return m_items; }

    /// Nothing for a drive or an entry already selected.
    void add(const Entry &entry);
    void remove(const Entry &entry);
    void clear();
    /// Exactly these entries, drives included.
    void selectAll(const QList<Entry> &entries);
    /// Not empty, and not only drives.
    bool valid() const;
    /// Keeps, as the new listing's entries, the selected ones still listed under their path with
    /// their kind; drops the others.
    void reconcile(const QList<Entry> &entries);

Q_SIGNALS:
    void itemsChanged();

private:
    void setItems(QList<Entry> items);

    const bool m_isLocal;
    QList<Entry> m_items;
};
