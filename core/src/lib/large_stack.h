#pragma once
// Runs one piece of work on a fresh thread with a large stack and waits for it.

#include <cstddef>
#include <functional>
#include <string>

namespace zub {

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// False when the thread could not be created; `work` then did not run.
bool run_on_large_stack(const std::string& thread_name, std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace zub
