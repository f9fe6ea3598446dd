#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace orvane {

// A new version of a file, written and flushed to a temporary file next to it. The target is
// replaced only by `commit` (one rename), so a crash at any point leaves either the old file or
// the new one, never a half-written one. An uncommitted stage removes its temporary file.
class StagedFile {
  public:
    // Writes `contents` with permission bits `mode` and flushes them to disk; throws
    // std::system_error on failure.
    StagedFile(std::filesystem::path target, std::string_view contents, mode_t mode);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Renames the temporary file over the target and flushes the folder entry.
    void commit();

    const std::filesystem::path& temporary_path() const { return temp_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    bool committed_ = false;
};

// Stages and commits in one step.
void write_file_atomically(const std::filesystem::path& target, std::string_view contents, mode_t mode);

} // namespace orvane
