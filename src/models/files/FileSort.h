/// The order in which a pane lists a folder: folders (and drives) before files for every key but
/// the modification time, names compared lower-cased by UTF-16 code unit (no locale, no
/// numbers), equal keys ordered by name and then by path, so every order is the same each time.
#pragma once

#include <QList>

#include "models/files/FileDirectory.h"

/// Ascending is A to Z for names and extensions, but largest and newest first for sizes and
/// times; descending is the ascending order of each group reversed (the folders stay first).
QList<Entry> sortList(QList<Entry> entries, SortBy sortBy, bool ascending);
