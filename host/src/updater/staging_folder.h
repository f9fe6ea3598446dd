#pragma once

#include <filesystem>

namespace orvane::updater {

// A fresh folder beside an installation (same file system, so the swap is a rename), named
// ".<installation's name>.update-XXXXXX", where an update is downloaded and unpacked. It is
// removed with whatever it holds, unless kept: after a swap it holds the previous version,
// which stays until the new version has started (remove_update_leftovers).
class StagingFolder {
  public:
    // Throws UpdaterError ("app installation needs admin privileges" where the folder cannot be made).
    explicit StagingFolder(const std::filesystem::path& installed);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Leaves the folder in place when this object goes.
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// Run once the program has started: removes the staging folders an earlier update left beside
// `installed` (an interrupted download or unpacking, or the version the last update replaced),
// but only while `installed` holds a whole release, so that the only copy is never removed.
// Returns how many it removed.
int remove_update_leftovers(const std::filesystem::path& installed);

} // namespace orvane::updater
