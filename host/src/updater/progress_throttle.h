#pragma once

#include <cstdint>
#include <optional>

namespace orvane::updater {

// Decides which download progress reports are worth an event to the page: the first, the
// last, and otherwise one per percent of a known total (at least 64 KiB apart) or per
// 256 KiB of an unknown one.
class ProgressThrottle {
  public:
    bool should_report(std::uint64_t received, std::optional<std::uint64_t> total);

  private:
    std::optional<std::uint64_t> last_reported_;
};

} // namespace orvane::updater
