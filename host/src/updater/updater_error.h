#pragma once

#include <stdexcept>

namespace orvane::updater {

// A failed check, download or install. The message is what the page receives.
class UpdaterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace orvane::updater
