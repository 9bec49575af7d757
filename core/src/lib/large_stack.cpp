/*
 * Runs work on a new pthread with a chosen stack size and joins it. The Job lives on the caller's
 * stack, and it stays valid because the caller waits for the thread to finish.
 */
#include "lib/large_stack.h"

#include <pthread.h>

namespace zub {
namespace {

struct Job {
  const std::function<void()>* work;
  std::string name;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  // Linux thread names hold at most 15 characters plus the terminator, so longer names are cut.
  pthread_setname_np(pthread_self(), job->name.substr(0, 15).c_str());
  (*job->work)();
  return nullptr;
}

}  // namespace

bool run_on_large_stack(const std::string& thread_name, std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
  Job job{&work, thread_name};
  pthread_t thread{};
  ok = ok && pthread_create(&thread, &attributes, run_job, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!ok) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace zub
