#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "shell/gtk/shell_state.h"

namespace zub::shell::gtk {
namespace {

// Work sent from another thread runs on the main thread only, never on the sender's; once
// the loop is closed, work is dropped and a caller waiting on it is released at once.
TEST(MainThread, RunsWorkOnlyOnTheMainThread) {
  open_main_thread_queue();
  const auto main_id = std::this_thread::get_id();
  std::promise<std::thread::id> ran_on;
  std::thread([&] { on_main_thread([&] { ran_on.set_value(std::this_thread::get_id()); }); }).join();
  auto ran = ran_on.get_future();
  while (ran.wait_for(std::chrono::seconds(0)) != std::future_status::ready) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(ran.get(), main_id);

  std::promise<std::thread::id> queued_before_close;
  std::thread([&] { on_main_thread([&] { queued_before_close.set_value(std::this_thread::get_id()); }); }).join();
  close_main_thread_queue();
  EXPECT_EQ(queued_before_close.get_future().get(), main_id) << "queued work still runs, on the main thread";

  auto answer = std::make_shared<std::promise<int>>();
  auto future = answer->get_future();
  std::thread([answer] { on_main_thread([answer] { answer->set_value(1); }); }).join();
  answer.reset();
  EXPECT_THROW(future.get(), std::future_error) << "dropped after the loop ended, never run on the sender";
}

}  // namespace
}  // namespace zub::shell::gtk
