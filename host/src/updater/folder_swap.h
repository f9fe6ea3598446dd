#pragma once

#include <filesystem>

namespace orvane::updater {

// Puts `replacement` in place of `installed`: the installed folder is first moved aside to
// `aside` (a path that does not exist yet, on the same file system), then the replacement is
// moved in. If that second move fails the installed folder is moved back and UpdaterError
// "Failed to move the new app into place" is thrown. On success the installed folder's
// modification time is refreshed; `aside` is left for the caller to remove.
void swap_folder(const std::filesystem::path& installed, const std::filesystem::path& replacement,
                 const std::filesystem::path& aside);

} // namespace orvane::updater
