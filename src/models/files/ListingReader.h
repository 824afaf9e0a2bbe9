/// Reads the JSON texts of the core's listings straight into records, in one pass over the text
/// as it arrived (no document in between): a folder of 100,000 entries is one walk over its
/// characters. Strict as the listing form is: a listed key missing or of another type, a number
/// that is no integer, text that is not valid (a lone surrogate) or longer than any path, or
/// anything that is not JSON fails the whole with a ListingError. Keys not listed are skipped,
/// whatever they hold.
#pragma once

#include <utility>

#include <QList>
#include <QStringView>

#include "models/files/FileDirectory.h"

namespace ListingReader {

/// {"id", "path", "entries": [{"entry_type", "modified_time", "name", "size"}, …]}.
FileDirectory listing(QStringView json);
/// [listing, …].
QList<FileDirectory> listings(QStringView json);
/// An empty-folder answer: {"path", "empty_dirs": [listing, …]}.
std::pair<QString, QList<FileDirectory>> emptyDirs(QStringView json);

} // namespace ListingReader
