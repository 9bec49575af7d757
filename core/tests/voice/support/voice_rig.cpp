/*
 * Supplies the harness for the voice tests. ChildProcess forks a program with piped stdin and
 * stdout. A reader thread gathers the program's output under a mutex, and waiters block on a
 * condition variable until a match appears or the child ends. VoiceModelRig runs the local model
 * script and talks a line protocol with it: it sends commands like `token` or `timings` and waits
 * for JSON lines naming the same key. post_offer sends the SDP over HTTP with curl, and EventLog
 * collects the peer's events for tests to wait on. The PulseAudio helpers shell out to pactl,
 * flite and paplay, and SpeakerRecorder scans parec's raw samples for sound.
 */
#include "voice_rig.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zub::voice::testing {
namespace {

// Tests run from the build tree; the build tells them where the sources are.
std::string repo_root() { return ZUB_REPO_ROOT; }

// Runs the command through the shell and returns all of its stdout. The exit status is not looked
// at, and the result is empty if the pipe cannot be opened.
std::string run_text(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace

// The child's ends of both pipes become its stdin and stdout, while stderr stays shared with the
// test. The parent keeps only the write end of stdin and the read end of stdout.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool raw) : raw_(raw) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    // execvp needs a null-terminated array of char pointers. The strings in argv stay alive until
    // exec replaces the process image.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  in_ = to_child[1];
  out_ = from_child[0];
  // The thread starts last, once out_ is set. It captures `this`, so the destructor joins it
  // before any member goes away.
  reader_ = std::thread([this] { read_loop(); });
}

// Closing stdin first lets a child that stops at end of input exit by itself. The loop polls for
// up to 5 seconds (50 × 100 ms) before sending SIGTERM and then waits without a limit.
ChildProcess::~ChildProcess() {
  close_stdin();
  if (pid_ > 0) {
    // Give a child that exits on end of input a moment; otherwise end it.
    for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(100'000);
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The join comes before out_ is closed, so the reader never reads a descriptor that was closed
  // or reused.
  if (reader_.joinable()) reader_.join();
  if (out_ >= 0) ::close(out_);
}

void ChildProcess::read_loop() {
  char buffer[8192];
  for (;;) {
    // The read happens outside the lock, so waiters are never held up by a blocking read.
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    std::lock_guard lock(mutex_);
    // End of file or a read error ends the stream. done_ lets wait_line give up at once instead of
    // waiting out its patience.
    if (n <= 0) {
      done_ = true;
      changed_.notify_all();
      return;
    }
    if (raw_) {
      bytes_.insert(bytes_.end(), buffer, buffer + n);
    } else {
      // Output is split into lines across reads. For example, the chunk "a\nb" yields the line "a"
      // and keeps "b", and a later "c\n" yields "bc". Text after the last newline never becomes a
      // line.
      partial_.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at; (at = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, at));
        partial_.erase(0, at + 1);
      }
    }
    changed_.notify_all();
  }
}

void ChildProcess::write_line(const std::string& line) {
  // Sends the text in a single write that is not retried. After close_stdin, in_ is -1 and nothing
  // is sent.
  const std::string text = line + "\n";
  if (in_ >= 0 && ::write(in_, text.data(), text.size()) < 0) {
    // The child is gone; the test's next wait reports it.
  }
}

std::optional<std::string> ChildProcess::wait_line(const std::function<bool(const std::string&)>& match,
                                                   std::chrono::seconds patience) {
  std::unique_lock lock(mutex_);
  std::optional<std::string> found;
  // The predicate runs again on each notify. It scans the buffered lines oldest first and removes
  // only the first match, so other lines stay for later waits. It stops early with no result once
  // the child's output has ended.
  changed_.wait_for(lock, patience, [&] {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      if (match(*it)) {
        found = *it;
        lines_.erase(it);
        return true;
      }
    }
    return done_;
  });
  return found;
}

void ChildProcess::close_stdin() {
  // Safe to call twice: the second call sees -1 and closes nothing.
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

std::vector<char> ChildProcess::take_bytes() {
  std::lock_guard lock(mutex_);
  // Swaps in an empty buffer, so each call returns only the bytes that arrived since the previous
  // call.
  return std::exchange(bytes_, {});
}

VoiceModelRig::VoiceModelRig()
    : process_({"npx", "--prefix", repo_root() + "/localservice", "tsx",
                repo_root() + "/localservice/src/realtime/testing/voice-rig.ts"}) {
  // The script's first JSON line containing "ready" gives the origin and the tokens. Parsing
  // throws if that line is not JSON, and a missing field throws when converted to a string.
  auto ready = process_.wait_line([](const std::string& line) { return line.find("\"ready\"") != std::string::npos; });
  if (!ready) throw std::runtime_error("the local voice model did not start");
  auto json = nlohmann::json::parse(*ready);
  origin_ = json["origin"];
  token = json["token"];
  expired_token = json["expiredToken"];
}

// The origin plus a fixed realtime path and model query.
std::string VoiceModelRig::endpoint() const { return origin_ + "/v1/realtime?model=gpt-4o-realtime-preview-2024-12-17"; }

std::string VoiceModelRig::fresh_token() {
  process_.write_line("token");
  auto line = process_.wait_line([](const std::string& l) { return l.find("\"token\"") != std::string::npos; });
  // Returns an empty string when no token line arrives in time or the script has ended.
  return line ? nlohmann::json::parse(*line)["token"].get<std::string>() : std::string();
}

void VoiceModelRig::end_sessions() { process_.write_line("end-sessions"); }

void VoiceModelRig::freeze(std::chrono::milliseconds how_long) {
  // The duration goes as a millisecond count, for example 1500 ms becomes "freeze 1500".
  process_.write_line("freeze " + std::to_string(how_long.count()));
}

bool VoiceModelRig::wait_session_ended() {
  return process_.wait_line([](const std::string& l) { return l.find("session-ended") != std::string::npos; }).has_value();
}

nlohmann::json VoiceModelRig::timings() {
  process_.write_line("timings");
  auto line = process_.wait_line([](const std::string& l) { return l.find("\"timings\"") != std::string::npos; });
  // Returns an empty array when the script does not answer, so callers that loop over the result
  // do nothing.
  return line ? nlohmann::json::parse(*line)["timings"] : nlohmann::json::array();
}

HttpReply post_offer(const std::string& url, const std::string& token, const std::string& sdp) {
  HttpReply reply;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  // An empty token sends no Authorization header at all, which lets tests post without
  // credentials.
  if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/sdp");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sdp.c_str());
  // The explicit size means curl sends exactly the SDP's bytes instead of measuring a C string.
  // sdp must outlive curl_easy_perform, and it does.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(sdp.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  // The unary plus turns the capture-free lambda into the plain function pointer curl expects.
  // Returning size * n tells curl that every byte was taken.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
  });
  // When the transfer fails, status stays 0, and callers check the status rather than a separate
  // error.
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

VoicePeerEventSink EventLog::sink() {
  // The sink keeps `this`, so the log must outlive any peer that holds it. It may be called from
  // another thread, hence the lock.
  return [this](const VoicePeerEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  };
}

std::optional<std::size_t> EventLog::wait(const std::function<bool(const VoicePeerEvent&)>& match, std::size_t from,
                                          std::chrono::seconds patience) {
  std::unique_lock lock(mutex_);
  std::optional<std::size_t> found;
  // Unlike wait_line, nothing is removed. The caller gets an index and can wait for a later event
  // by passing a later `from`. There is no end flag, so "none" means the patience ran out.
  changed_.wait_for(lock, patience, [&] {
    for (std::size_t i = from; i < events_.size(); ++i) {
      if (match(events_[i])) {
        found = i;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::optional<std::size_t> EventLog::wait_message(const std::string& type, std::size_t from) {
  return wait(
      [&](const VoicePeerEvent& e) {
        if (e.kind != VoicePeerEvent::Kind::channel_message) return false;
        // Parsing without exceptions turns non-JSON text into a value that is not an object, so
        // such messages simply do not match.
        auto json = nlohmann::json::parse(e.text, nullptr, false);
        return json.is_object() && json.value("type", "") == type;
      },
      from);
}

std::size_t EventLog::size() {
  std::lock_guard lock(mutex_);
  return events_.size();
}

VoicePeerEvent EventLog::at(std::size_t index) {
  std::lock_guard lock(mutex_);
  // Returns a copy and throws out_of_range for an index past the end.
  return events_.at(index);
}

void use_speaker_sink() {
  // A null sink is created only when no listed sink line contains "speaker", and then it is made
  // the default either way.
  if (run_text("pactl list short sinks").find("speaker") == std::string::npos) {
    run_text("pactl load-module module-null-sink sink_name=speaker");
  }
  run_text("pactl set-default-sink speaker");
}

void say_into_microphone(const std::string& text) {
  // The process id in the name keeps concurrent runs from sharing a file.
  const auto wav = std::filesystem::temp_directory_path() / ("zub-voice-" + std::to_string(::getpid()) + ".wav");
  run_text("flite -voice slt -t '" + text + "' -o '" + wav.string() + "'");
  // PulseAudio's default buffer here: a low latency lets a busy machine cut gaps into the
  // speech, which the recogniser then mishears.
  run_text("env -u PULSE_LATENCY_MSEC paplay --device=mic '" + wav.string() + "'");
  // run_text waits for paplay to finish, so the file is removed only after playback.
  std::filesystem::remove(wav);
}

int source_outputs() {
  const std::string list = run_text("pactl list short source-outputs");
  int lines = 0;
  // Each line of pactl's short list is one recording stream, so empty output counts 0.
  for (char c : list) lines += c == '\n';
  return lines;
}

SpeakerRecorder::SpeakerRecorder()
    : process_({"parec", "--device=speaker.monitor", "--raw", "--format=s16le", "--rate=16000", "--channels=1"}, true) {}

void SpeakerRecorder::discard() { process_.take_bytes(); }

bool SpeakerRecorder::wait_voice(std::size_t samples, std::chrono::seconds patience) {
  std::size_t loud = 0;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    const auto bytes = process_.take_bytes();
    // Decodes little-endian pairs. For example, bytes 0x10 0xFE give 0xFE10 = -496, which is not
    // over 500 and so counts as silence.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
      if (std::abs(static_cast<int>(s)) > 500) ++loud;
    }
    // Loud samples add up across polls and need not be consecutive. At 16 kHz, 160 samples is 10
    // ms.
    if (loud >= samples) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace zub::voice::testing
