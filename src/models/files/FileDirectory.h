/// A folder listing as a machine reports it ("file_dir" events, local reads), its entries, and
/// the keys a pane sorts them by. Plain values; decoding is strict: one key of the wrong type
/// fails the whole listing.
#pragma once

#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringView>

class QDateTime;

/// One entry of a listing: a folder (type below 3), a drive of a Windows machine's drive list
/// (3) or a file (4 and above).
struct Entry {
    /// 0001-01-01 and 9999-12-31 23:59:59 UTC: any time a date can show. A peer's clock or file
    /// system may report anything; a time outside is held at the nearer end.
    static constexpr qint64 kEarliestTime = -62'135'596'800;
    static constexpr qint64 kLatestTime = 253'402'300'799;

    int entryType = 4;
    /// Seconds since 1970-01-01 UTC, kept within kEarliestTime and kLatestTime.
    qint64 modifiedTime = 0;
    QString name;
    /// The full path, set by FileDirectory::format; empty until then.
    QString path;
    qint64 size = 0;

    bool isDirectory() const { return entryType < 3; }
    bool isDrive() const { return entryType == 3; }
    bool isFile() const { return entryType > 3; }
    /// The modification time in this machine's time zone.
    QDateTime lastModified() const;

    bool operator==(const Entry &) const = default;
};

enum class SortBy { name, modified, type, size };

/// "Name", "Modified", "Type", "Size".
QString sortByText(SortBy sortBy);

struct FileDirectory {
    QList<Entry> entries;
    /// 0 for a plain read; the job id for a listing read for a transfer or a deletion.
    int id = 0;
    /// The folder as the reporting machine wrote it.
    QString path;

    /// Decodes {"id", "path", "entries": [{"entry_type", "modified_time", "name", "size"}]};
    /// throws ListingError naming what is wrong (see ListingReader).
    static FileDirectory fromJsonText(QStringView text);
    /// A JSON list of listings (a local empty-folder search).
    static QList<FileDirectory> listFromJsonText(QStringView text);

    /// Gives every entry its full path in the machine's style; then, with a key, sorts
    /// ascending.
    void format(bool isWindows, std::optional<SortBy> sort = std::nullopt);
    void changeSortStyle(SortBy sort, bool ascending = true);
    void clear();

    bool operator==(const FileDirectory &) const = default;
};

/// A listing or entry that does not decode.
class ListingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
