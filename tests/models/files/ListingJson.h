/// Listings as the core writes them, for tests: {"id", "path", "entries": [...]} as JSON text.
#pragma once

#include <initializer_list>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "models/files/FileDirectory.h"

struct ListedEntry {
    QString name;
    int type = 4;
    qint64 size = 0;
    qint64 time = 0;
};

inline QJsonObject listingObject(
    const QString &path, std::initializer_list<ListedEntry> entries, int id = 0)
{
    QJsonArray array;
    for (const ListedEntry &entry : entries) {
        array.append(QJsonObject {{QStringLiteral("entry_type"), entry.type},
            {QStringLiteral("modified_time"), entry.time}, {QStringLiteral("name"), entry.name},
            {QStringLiteral("size"), entry.size}});
    }
    return {{QStringLiteral("id"), id}, {QStringLiteral("path"), path},
        {QStringLiteral("entries"), array}};
}

inline QString listingJson(
    const QString &path, std::initializer_list<ListedEntry> entries = {}, int id = 0)
{
    return QString::fromUtf8(
        QJsonDocument(listingObject(path, entries, id)).toJson(QJsonDocument::Compact));
}

/// The "value" of an "empty_dirs" answer: the searched folder and one listing per empty folder.
inline QString emptyDirsValue(const QString &path, const QStringList &emptyFolders)
{
    QJsonArray listings;
    for (const QString &folder : emptyFolders)
        listings.append(listingObject(folder, {}));
    return QString::fromUtf8(QJsonDocument(
        QJsonObject {{QStringLiteral("path"), path}, {QStringLiteral("empty_dirs"), listings}})
                                 .toJson(QJsonDocument::Compact));
}

/// A "file_dir" event as the dispatcher hands it on.
inline QJsonObject fileDirEvent(const QString &value, bool isLocal = false)
{
    return {{QStringLiteral("name"), QStringLiteral("file_dir")}, {QStringLiteral("value"), value},
        {QStringLiteral("is_local"), isLocal ? QStringLiteral("true") : QStringLiteral("false")}};
}

/// The entries' names in their order.
inline QStringList entryNames(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &entry : entries)
        names.append(entry.name);
    return names;
}
