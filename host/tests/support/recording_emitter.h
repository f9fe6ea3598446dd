/*
 * Keeps emitted events in a list that one mutex guards, so worker threads can emit while a test
 * thread reads or waits. Each emit appends and then wakes the waiters, which count the matching
 * names again.
 */
#pragma once

#include "core/event_emitter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::testing {

// An EventEmitter that records every event and lets a test wait for the ones it expects.
class RecordingEmitter : public EventEmitter {
  public:
    struct Event {
        std::string label;
        std::string name;
        nlohmann::json payload;
        std::chrono::steady_clock::time_point at; // when it was emitted
    };

    void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override
    {
        {
            std::lock_guard lock(mutex_);
            // The time is taken under the lock, so times never decrease along the list.
            events_.push_back(
                {std::string(label), std::string(event), payload, std::chrono::steady_clock::now()});
        }
        changed_.notify_all();
    }

    // Returns a copy, which the caller can walk without the lock while further events arrive.
    std::vector<Event> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

    std::size_t count(std::string_view name) const
    {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& e : events_)
            n += e.name == name;
        return n;
    }

    // Waits until `count(name)` reaches `n`; false when `limit` passes first.
    bool wait_for(std::string_view name, std::size_t n,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping and counts from the emitter's creation, so
        // events already recorded count too: after two "ws-state" events, waiting for 3 needs just
        // one more.
        return changed_.wait_for(lock, limit, [&] {
            std::size_t seen = 0;
            for (const auto& e : events_)
                seen += e.name == name;
            return seen >= n;
        });
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};

} // namespace orvane::testing
