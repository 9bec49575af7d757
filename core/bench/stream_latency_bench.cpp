// The delay from a chunk being completed (queued by the capture callback) to its last
// byte being written to the socket, against a loopback WebSocket server. Each iteration
// sends one 8000-byte chunk and waits until it is written; the figures are the median
// and the 99th percentile over all iterations.
#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "call/streaming_task.h"
#include "ws_test_server.h"

namespace {

using namespace zub::call;
using Clock = std::chrono::steady_clock;

// Discards every event, so emitting to the UI adds nothing to the measured delay.
class NullEmitter final : public zub::shell::EventEmitter {
 public:
  void emit(std::string_view, const nlohmann::json&) override {}
};

void BM_ChunkToSocketDelay(benchmark::State& state) {
  zub::call::testing::WsTestServer server;
  boost::asio::io_context io;
  auto work = boost::asio::make_work_guard(io);
  std::vector<std::thread> pool;
  // Two threads run the io_context. The work guard keeps run() from returning while idle, until it
  // is reset after the loop.
  for (int i = 0; i < 2; ++i) pool.emplace_back([&] { io.run(); });

  std::mutex mutex;
  std::condition_variable sent_cv;
  std::uint64_t sent = 0;
  NullEmitter emitter;
  auto strand = boost::asio::make_strand(io);
  // The queue is bound to the same strand the streaming task is spawned on.
  auto queue = std::make_shared<AudioQueue>(strand);
  auto stop = std::make_shared<std::atomic<bool>>(false);

  StreamingTaskParams params;
  params.events = &emitter;
  params.url = server.url();
  params.session_id = "bench";
  params.audio = queue;
  params.stop_flag = stop;
  params.segment_count = std::make_shared<Locked<std::uint64_t>>();
  params.slot = std::make_shared<CallSlot>();
  // The count is incremented under the mutex before notifying. This lets the waiting iteration
  // compare it against its own snapshot.
  params.on_chunk_sent = [&](std::size_t) {
    {
      std::lock_guard lock(mutex);
      ++sent;
    }
    sent_cv.notify_all();
  };
  boost::asio::co_spawn(strand, run_streaming_task(std::move(params)), boost::asio::detached);
  server.wait_connected();

  std::vector<double> delays_us;
  for (auto _ : state) {
    zub::audio::PcmBytes chunk(8000, 0x11);
    // The lock is held while the count is snapshotted and the chunk pushed. The callback cannot
    // increment until wait releases the lock, so no notification is missed.
    std::unique_lock lock(mutex);
    const std::uint64_t before = sent;
    const auto started = Clock::now();
    queue->try_push(chunk);
    sent_cv.wait(lock, [&] { return sent > before; });
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    // Manual time covers only push to written. Building the 8000-byte chunk happens before the
    // clock starts.
    state.SetIterationTime(elapsed);
    delays_us.push_back(elapsed * 1e6);
  }

  stop->store(true);
  // Stopping waits for the server to hold one message per iteration before the threads are
  // released and joined.
  server.wait_for_messages(delays_us.size());
  work.reset();
  for (auto& t : pool) t.join();

  std::sort(delays_us.begin(), delays_us.end());
  if (!delays_us.empty()) {
    state.counters["median_us"] = delays_us[delays_us.size() / 2];
    // With 2000 iterations the index is 2000 * 99 / 100 = 1980. The min keeps small runs in range:
    // a single delay gives index 0.
    state.counters["p99_us"] = delays_us[std::min(delays_us.size() - 1, delays_us.size() * 99 / 100)];
  }
}
BENCHMARK(BM_ChunkToSocketDelay)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
