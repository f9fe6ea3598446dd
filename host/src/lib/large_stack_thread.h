#pragma once

#include <cstddef>
#include <functional>

namespace orvane {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. Returns false
// when the thread cannot be started; an exception thrown by `work` is rethrown here.
bool run_on_large_stack(std::size_t stack_bytes, const std::function<void()>& work);

} // namespace orvane
