/// The overwrite question of a file transfer as the session's dialog layer asks it, and the
/// user's answer: OK overwrites (true), Cancel stops the batch (false), Skip or a dismissed
/// dialog skips (none); "Do this for all conflicts" applies it to the rest of the batch.
#pragma once

#include <optional>

#include <QString>

struct FileConfirmQuestion {
    /// Translated.
    QString title;
    /// The file's path.
    QString content;
    bool showCheckbox = true;
    /// Both files hold the same bytes: a tip says so.
    bool isIdentical = false;
};

struct FileConfirmAnswer {
    std::optional<bool> decision;
    bool forAll = false;
};
