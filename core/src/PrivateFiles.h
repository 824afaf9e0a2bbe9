/// Files only their owner may read: the data folder (made 0700) and the stores and caches in it
/// (0600), each replaced atomically so a crash leaves the old or the new version.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::core {

/// Makes the folder, and any missing folder above it, with mode 0700 when it is missing. An
/// existing folder keeps its mode: it may be shared on purpose, or read-only so that writes
/// fail (see openFolderWarning). Answers why the folder cannot be had; empty when it can.
std::string ensurePrivateFolder(const std::filesystem::path &folder);

/// A warning when others than its owner may use the existing `folder` (through a link, the
/// folder it leads to); empty when only the owner may.
std::string openFolderWarning(const std::filesystem::path &folder);

/// Writes `content` to `file` atomically with owner-only permissions (a new file renamed over
/// the old, its modification time exact to the nanosecond so readers can tell versions apart),
/// making the folder first when needed. Throws std::runtime_error naming the file and why.
void writeFileAtomically(const std::filesystem::path &file, const std::string &content);

} // namespace quorvane::core
