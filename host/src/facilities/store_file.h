#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <filesystem>

namespace orvane {

// One named JSON file of the store: an object of values under string keys, on disk as it was
// last saved. Reading never writes: a missing or corrupt file reads as an empty object and
// stays on disk as it is until the next save.
class StoreFile {
  public:
    StoreFile(std::filesystem::path path, mode_t mode);

    // Reads the file; also narrows its permission bits to the file's mode when they are wider.
    nlohmann::json read() const;

    // Replaces the file atomically with `content`, with the file's mode.
    void write(const nlohmann::json& content) const;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    mode_t mode_;
};

} // namespace orvane
