#include "lib/large_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace zub {
namespace {

// The work runs to completion on another thread whose stack holds at least 8 MiB.
TEST(LargeStack, RunsTheWorkOnAThreadWithTheRequestedStack) {
  std::size_t stack_size = 0;
  std::thread::id worker;
  char name[16] = {};
  bool started = run_on_large_stack("gen-app-context", kContextStackBytes, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof(name));
    worker = std::this_thread::get_id();
  });
  ASSERT_TRUE(started);
  EXPECT_GE(stack_size, kContextStackBytes);
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_STREQ(name, "gen-app-context");
}

// A stack size the system refuses means no thread and no work, reported as false.
TEST(LargeStack, ReportsAThreadItCannotCreate) {
  bool ran = false;
  EXPECT_FALSE(run_on_large_stack("too-small", 1, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace zub
