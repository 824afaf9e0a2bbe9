/// Files only their owner may read: the data folder (0700) and the stores and caches in it
/// (0600), each replaced atomically so a crash leaves the old or the new version.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::core {

/// Makes the folder when it is missing and gives it mode 0700 when it has another. Answers why
/// that failed; empty when it did not.
std::string ensurePrivateFolder(const std::filesystem::path &folder);

/// Writes `content` to `file` atomically with owner-only permissions (a new file renamed over
/// the old, its modification time exact to the nanosecond so readers can tell versions apart),
/// making the folder first when needed. Throws std::runtime_error naming the file and why.
void writeFileAtomically(const std::filesystem::path &file, const std::string &content);

} // namespace quorvane::core
