#include "FileDirectory.h"

#include <algorithm>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "models/files/FileSort.h"
#include "models/files/PathUtil.h"

using namespace Qt::StringLiterals;

namespace {

// 0001-01-01 and 9999-12-31 23:59:59 UTC: any time a date can show. A peer's clock or file
// system may report anything; a time outside is held at the nearer end.
constexpr qint64 kEarliestListedTime = -62'135'596'800;
constexpr qint64 kLatestListedTime = 253'402'300'799;
// Longer than any path a file system can hold: a name or path past it is not a real one.
constexpr qsizetype kLongestListedText = 32'767;

[[noreturn]] void refuseListing(const QString &why)
{
    throw ListingError(why.toStdString());
}

QJsonValue requiredValue(const QJsonObject &object, QLatin1StringView key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        refuseListing(u"missing \""_s + key + u'"');
    return *it;
}

qint64 requiredInteger(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = requiredValue(object, key);
    // toInteger() answers its default for a fraction or a number past 64 bits.
    const qint64 integer = value.toInteger(0);
    if (!value.isDouble() || (integer == 0 && value.toDouble() != 0))
        refuseListing(u"\""_s + key + u"\" is not an integer"_s);
    return integer;
}

QString requiredText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = requiredValue(object, key);
    if (!value.isString())
        refuseListing(u"\""_s + key + u"\" is not a text"_s);
    QString text = value.toString();
    if (text.size() > kLongestListedText)
        refuseListing(u"\""_s + key + u"\" is too long ("_s + QString::number(text.size())
            + u" characters)"_s);
    // A lone surrogate: the text names nothing the core could be sent back.
    if (!QStringView(text).isValidUtf16())
        refuseListing(u"\""_s + key + u"\" is not valid text"_s);
    return text;
}

int requiredInt32(const QJsonObject &object, QLatin1StringView key)
{
    const qint64 value = requiredInteger(object, key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        refuseListing(u"\""_s + key + u"\" is out of range"_s);
    return int(value);
}

Entry entryFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        refuseListing(u"an entry is not an object"_s);
    const QJsonObject object = value.toObject();
    Entry entry;
    entry.entryType = requiredInt32(object, "entry_type"_L1);
    entry.modifiedTime = std::clamp(
        requiredInteger(object, "modified_time"_L1), kEarliestListedTime, kLatestListedTime);
    entry.name = requiredText(object, "name"_L1);
    entry.size = requiredInteger(object, "size"_L1);
    return entry;
}

QJsonDocument parsedJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        refuseListing(u"not JSON: "_s + error.errorString());
    return document;
}

} // namespace

QDateTime Entry::lastModified() const
{
    return QDateTime::fromSecsSinceEpoch(
        std::clamp(modifiedTime, kEarliestListedTime, kLatestListedTime));
}

QString sortByText(SortBy sortBy)
{
    switch (sortBy) {
    case SortBy::name:
        return u"Name"_s;
    case SortBy::modified:
        return u"Modified"_s;
    case SortBy::type:
        return u"Type"_s;
    case SortBy::size:
        return u"Size"_s;
    }
    return {};
}

FileDirectory FileDirectory::fromJson(const QJsonObject &object)
{
    FileDirectory listing;
    listing.id = requiredInt32(object, "id"_L1);
    listing.path = requiredText(object, "path"_L1);
    const QJsonValue entries = requiredValue(object, "entries"_L1);
    if (!entries.isArray())
        refuseListing(u"\"entries\" is not an array"_s);
    const QJsonArray array = entries.toArray();
    listing.entries.reserve(array.size());
    for (const QJsonValue &entry : array)
        listing.entries.append(entryFromJson(entry));
    return listing;
}

FileDirectory FileDirectory::fromJsonText(const QString &text)
{
    const QJsonDocument document = parsedJson(text);
    if (!document.isObject())
        refuseListing(u"a listing is not an object"_s);
    return fromJson(document.object());
}

QList<FileDirectory> FileDirectory::listFromJsonText(const QString &text)
{
    const QJsonDocument document = parsedJson(text);
    if (!document.isArray())
        refuseListing(u"a list of listings is not an array"_s);
    QList<FileDirectory> listings;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            refuseListing(u"a listing is not an object"_s);
        listings.append(fromJson(value.toObject()));
    }
    return listings;
}

void FileDirectory::format(bool isWindows, std::optional<SortBy> sort)
{
    for (Entry &entry : entries)
        entry.path = PathUtil::join(path, entry.name, isWindows);
    if (sort)
        changeSortStyle(*sort);
}

void FileDirectory::changeSortStyle(SortBy sort, bool ascending)
{
    entries = sortList(entries, sort, ascending);
}

void FileDirectory::clear()
{
    entries.clear();
    id = 0;
    path.clear();
}
