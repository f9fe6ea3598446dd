/*
 * Hands out a sink that appends lines to a shared store, and answers questions from a copy of that
 * store. has compares whole lines, while mentions looks for a substring in each line. The store's
 * mutex lets lines arrive from other threads while a test reads.
 */
#pragma once

#include "trainer_link/diagnostic_log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::testing {

// Collects diagnostic lines instead of writing them to the standard error stream.
class LogCapture {
  public:
    LogLine sink()
    {
        // The lambda shares ownership of the store and does not refer to this object, so a sink
        // may outlive the LogCapture. The view is copied because its text need not outlast the
        // call.
        return [lines = lines_](std::string_view line) { lines->add(std::string(line)); };
    }

    std::vector<std::string> lines() const { return lines_->all(); }

    bool has(std::string_view line) const
    {
        auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    bool mentions(std::string_view text) const
    {
        auto all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

  private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> items;
        void add(std::string line)
        {
            std::lock_guard lock(mutex);
            items.push_back(std::move(line));
        }
        std::vector<std::string> all()
        {
            std::lock_guard lock(mutex);
            return items;
        }
    };
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

} // namespace orvane::testing
