/// What a pane knows of its machine (home folder, hidden entries shown, path style), and that
/// with the listing it shows, as the other pane reads it.
#pragma once

#include <QString>

#include "models/files/FileDirectory.h"

struct DirectoryOptions {
    /// Empty: not known yet.
    QString home;
    bool showHidden = false;
    /// The machine follows Windows path rules.
    bool isWindows = false;

    void clear() { *this = DirectoryOptions(); }
};

/// A pane's current options and listing, not copies.
struct DirectoryData {
    const DirectoryOptions &options;
    const FileDirectory &directory;
};
