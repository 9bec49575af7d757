#pragma once
// HTTP GETs for the updater over libcurl, blocking the calling thread: https anywhere, plain
// http only to this machine (the local service), at most 5 redirects (each checked by the
// same rule), a size cap, and a body that must be as long as its Content-Length says.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zub::shell::updater {

struct FetchLimits {
  std::uint64_t max_bytes = 512ull * 1024 * 1024;
  int max_redirects = 5;
  long connect_timeout_s = 15;
  long stall_timeout_s = 30;  // fails when fewer than 1 byte/s arrive for this long
  long total_timeout_s = 0;   // fails when the whole request takes longer; 0 for no limit
};

struct FetchedText {
  long status = 0;
  std::string body;
};

struct FetchFailure {
  std::string message;
};

// True for https URLs, and for http URLs whose host is 127.0.0.1, ::1 or localhost.
bool is_allowed_url(const std::string& url);

// `cancel`, when given and set, makes the request fail within about a second (the app is quitting).
std::variant<FetchedText, FetchFailure> fetch_text(const std::string& url, const FetchLimits& limits,
                                                   const std::atomic<bool>* cancel = nullptr);

struct DownloadObserver {
  std::function<void(std::optional<std::uint64_t> content_length)> started;  // once, before any chunk
  std::function<void(std::uint64_t chunk_length)> chunk;
  const std::atomic<bool>* cancel = nullptr;  // set: the download fails soon
};

// Writes the body of a 2xx answer to `file`; nullopt on success, otherwise why not.
std::optional<std::string> download_file(const std::string& url, const std::filesystem::path& file,
                                         const FetchLimits& limits, const DownloadObserver& observer);

}  // namespace zub::shell::updater
