#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orvane::updater {

// Unpacks a gzip-compressed tar archive held in memory into `destination`, an existing
// folder that the caller throws away if this fails. Only folders, regular files, hard links
// and symbolic links that stay inside the archive are accepted; absolute paths, ".."
// components, escaping links and device files refuse the whole archive, as does damage.
// Throws UpdaterError.
void unpack_tar_gz(std::span<const std::uint8_t> archive, const std::filesystem::path& destination);

} // namespace orvane::updater
