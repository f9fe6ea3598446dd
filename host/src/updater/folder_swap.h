#pragma once

#include <filesystem>

namespace orvane::updater {

// Puts `replacement` in place of `installed` (two folders on one file system) so that a crash or
// a power cut at any moment leaves one whole version at `installed`: everything below the
// replacement is synced to disk first, the two folders then trade places in one step
// (renameat2 with RENAME_EXCHANGE) and both parents are synced. Afterwards `replacement` holds the
// previous version, which the caller keeps until the new one has started. On failure nothing has
// moved and UpdaterError is thrown ("Failed to move the new app into place", or "app installation
// needs admin privileges"). On success the installed folder's modification time is refreshed.
void swap_folder(const std::filesystem::path& installed, const std::filesystem::path& replacement);

// Writes `path` (a file or a folder) to disk, and every file and folder below a folder.
void sync_tree(const std::filesystem::path& path);

} // namespace orvane::updater
