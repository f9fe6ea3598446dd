#pragma once

#include "core/event_emitter.h"

#include <mutex>
#include <string>
#include <string_view>

namespace orvane {

// The events of one background task, to the window that started it. The task emits only while
// its owner still wants it: `close()` waits for an emit in progress, so once it returns nothing
// more from the task reaches any window.
class EmitGate {
  public:
    EmitGate(EventEmitter& emitter, std::string window) : emitter_(emitter), window_(std::move(window)) {}

    // Emits unless the gate is closed; returns whether the event was handed over.
    bool emit(std::string_view event, const nlohmann::json& payload)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        emitter_.emit_to(window_, event, payload);
        return true;
    }

    bool emit_text(std::string_view event, std::string json_text)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        emitter_.emit_text_to(window_, event, std::move(json_text));
        return true;
    }

    // The same, then `taken` once the page has taken the event in (see EventEmitter).
    bool emit_text_then(std::string_view event, std::string json_text, std::function<void()> taken)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        emitter_.emit_text_then(window_, event, std::move(json_text), std::move(taken));
        return true;
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }

    bool is_open() const
    {
        std::lock_guard lock(mutex_);
        return !closed_;
    }

  private:
    EventEmitter& emitter_;
    const std::string window_;
    mutable std::mutex mutex_;
    bool closed_ = false;
};

} // namespace orvane
