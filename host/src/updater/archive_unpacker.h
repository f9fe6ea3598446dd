#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orvane::updater {

// How much an archive may unpack to: a small archive must not fill the disk.
struct UnpackLimits {
    std::uint64_t bytes = 256ull * 1024 * 1024; // the files' sizes together
    std::uint64_t entries = 10000;
};

// Unpacks a gzip-compressed tar archive, held in memory or in a file, into `destination`, an
// existing folder that the caller throws away if this fails. Only folders, regular files, hard
// links and symbolic links that stay inside the archive are accepted; absolute paths, ".."
// components, escaping links, device files, damage and going over `limits` refuse the whole
// archive. Modes are fixed whatever the archive and the umask say: 0755 for folders and
// executables, 0644 for other files, never a set-id or sticky bit. Throws UpdaterError.
void unpack_tar_gz(std::span<const std::uint8_t> archive, const std::filesystem::path& destination,
                   const UnpackLimits& limits = {});
void unpack_tar_gz_file(const std::filesystem::path& archive, const std::filesystem::path& destination,
                        const UnpackLimits& limits = {});

} // namespace orvane::updater
