#pragma once
// Values registered once at set-up (such as the Call engine's CallState) and handed to commands.

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace zub::shell {

class StateRegistry {
 public:
  // Registers `value` unless a value of the same type is already there.
  // Returns false (and keeps the earlier value) in that case.
  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return values_.emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The registered value of type T, or null when none was registered.
  template <typename T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mutex_;  // guards values_; taken alone, never with another lock
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace zub::shell
