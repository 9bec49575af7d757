// What the call journal costs during a 2-hour call: the lines a real call writes (a final
// result about every 4 s, a partial about every 0.5 s, a few pauses, the stop), written to
// a real file in the temporary folder. Prints bytes written, fsyncs and CPU time; asserts
// nothing.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "call/journal.h"
#include "call/rfc3339.h"

namespace {

using zub::call::CallJournal;
using zub::call::JournalStore;
using zub::call::TranscriptSegment;

// CPU time across all of this process's threads. Time spent waiting on disk during fsync shows up
// in wall time but not here.
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

const char* kSentence = "so the main thing we would want to see is how the rollout works for a team of forty";

}  // namespace

int main() {
  constexpr double kCallSecs = 2 * 3600;
  constexpr double kFinalEvery = 4.0;
  constexpr double kPartialEvery = 0.5;
  constexpr int kPauses = 4;

  // The process id keeps concurrent runs out of each other's folder. The whole tree is removed
  // before exit.
  const auto root = std::filesystem::temp_directory_path() / ("zub-journal-bench-" + std::to_string(::getpid()));
  JournalStore store(root);
  auto opened = store.open_call("bench-account", "bench-call", nullptr);
  // std::get throws if open_call returned its other alternative, so the run stops instead of
  // timing a journal that does not exist.
  auto journal = std::get<std::shared_ptr<CallJournal>>(opened);
  // One timestamp is formatted before timing starts and is reused for the header and every marker,
  // so formatting stays out of the measured cost.
  const std::string now = zub::call::format_rfc3339(std::chrono::system_clock::now());

  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  journal->header({"5b1c7a9e-2f0d-4c1e-9a3b-7d6e5f4c3b2a", now, 0, "en-US"}, now);
  int finals = 0;
  int partials = 0;
  // 7200 s / 4 s gives 1800 finals, and 1800 / 5 gives 360. Pauses therefore fall after finals
  // 360, 720, 1080 and 1440. The check finals / pause_every <= kPauses excludes final 1800.
  const int pause_every = static_cast<int>(kCallSecs / kFinalEvery) / (kPauses + 1);
  for (double t = 0; t < kCallSecs; t += kFinalEvery) {
    const std::string id = "5b1c7a9e-2f0d-4c1e-9a3b-7d6e5f4c3b2a_" + std::to_string(finals);
    // For p = 0.5, 1.0, …, 3.5 there are seven partials per final, 12600 in all. Each partial
    // shares its final's id and holds only the sentence's first 20 characters.
    for (double p = kPartialEvery; p < kFinalEvery; p += kPartialEvery) {
      journal->segment("s", TranscriptSegment{id, std::string(kSentence).substr(0, 20), "spk_0", false, 0.9, t, t + p, std::nullopt, {}});
      ++partials;
    }
    journal->segment("s", TranscriptSegment{id, kSentence, "spk_0", true, 0.93, t, t + kFinalEvery - 0.2, std::nullopt, {}});
    ++finals;
    if (finals % pause_every == 0 && finals / pause_every <= kPauses) {
      journal->marker("pause", now);
      // Each pause forces a sync between its two markers. Together with the one after stop, this
      // code asks for five syncs explicitly.
      journal->sync();
      journal->marker("resume", now);
    }
  }
  // A last partial with no final is left pending so that write_partials has something to write
  // before the stop marker.
  journal->segment("s", TranscriptSegment{"s_last", "and one more", "spk_0", false, 0.9, kCallSecs, kCallSecs + 1, std::nullopt, {}});
  journal->write_partials();
  journal->marker("stop", now);
  journal->sync();
  const double cpu = cpu_seconds() - cpu_start;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  std::printf("journal cost of a 2-hour call (%d finals, %d partials held, %d pauses)\n", finals, partials, kPauses);
  std::printf("  bytes written      %llu (%.1f KiB, %.0f bytes/min)\n",
              static_cast<unsigned long long>(journal->bytes_written()), journal->bytes_written() / 1024.0,
              journal->bytes_written() / (kCallSecs / 60));
  std::printf("  fsyncs             %llu\n", static_cast<unsigned long long>(journal->syncs()));
  std::printf("  CPU time           %.3f s (%.4f%% of one core over the call)\n", cpu, 100.0 * cpu / kCallSecs);
  std::printf("  wall time          %.3f s\n", wall);
  std::filesystem::remove_all(root);
  return 0;
}
