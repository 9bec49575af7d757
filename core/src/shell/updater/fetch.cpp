/*
 * Fetches over HTTP with libcurl, either into memory (fetch_text) or into a newly created file
 * (download_file). Both fill a Transfer with limits, a body sink and an optional cancel flag, then
 * call follow. follow checks each URL with is_allowed_url and issues one request per hop,
 * following redirects itself up to max_redirects. request sets up a fresh easy handle for each
 * hop, and its on_body and on_progress callbacks enforce size, status and cancellation while the
 * body streams. It then folds curl's code and the Transfer's flags into a single failure text, and
 * downloads also report their start and each chunk to a DownloadObserver.
 */
#include "shell/updater/fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace zub::shell::updater {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The static initialiser runs curl_global_init once, on the first call, and the language makes
// that initialisation thread-safe; a failure is remembered, and every later fetch then fails.
bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// What one request gathers; the sink decides where the body goes.
struct Transfer {
  const FetchLimits* limits = nullptr;
  const DownloadObserver* observer = nullptr;
  CURL* handle = nullptr;
  std::function<bool(const char*, std::size_t)> sink;
  std::uint64_t received = 0;
  bool started = false;
  bool refused_status = false;  // a download whose answer is not 2xx: nothing is written
  const std::atomic<bool>* cancel = nullptr;  // set: the request fails soon
  bool too_large = false;
};

// started prevents a second announcement, since both on_body and download_file call this. An
// unknown length (-1) is reported as nullopt.
void announce_start(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  if (!transfer.observer || !transfer.observer->started) return;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  transfer.observer->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                         : std::nullopt);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  // Redirect bodies are skipped without counting toward the limit or reaching the sink, because
  // follow requests the next URL.
  if (status >= 300 && status < 400) return bytes;  // a redirect's own body is not the answer
  if (transfer.observer) {
    // Only downloads (observer set) refuse a non-2xx body, so an error page never lands in the
    // file. fetch_text keeps such bodies and returns them with their status.
    if (status < 200 || status > 299) {
      transfer.refused_status = true;
      return CURL_WRITEFUNC_ERROR;
    }
    announce_start(transfer);
  }
  // request resets received for each hop. With max_bytes 100, chunks of 60 then 50 bring received
  // to 110, so the second chunk is refused before it reaches the sink.
  transfer.received += bytes;
  if (transfer.received > transfer.limits->max_bytes) {
    transfer.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // A failing sink, such as a short fwrite, aborts the transfer.
  if (!transfer.sink(data, bytes)) return CURL_WRITEFUNC_ERROR;
  if (transfer.observer && transfer.observer->chunk) transfer.observer->chunk(bytes);
  return bytes;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. This is called only because
// NOPROGRESS is set to 0 in request.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  return transfer.cancel != nullptr && transfer.cancel->load() ? 1 : 0;
}

struct Answer {
  long status = 0;
  std::string redirect;  // the next URL for a 3xx answer
  std::optional<std::string> failure;
};

// One request, redirects not followed.
Answer request(const std::string& url, Transfer& transfer) {
  // A fresh handle for each hop, which CurlDeleter frees on every return path.
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return {0, {}, "could not start an HTTP request"};
  CURL* h = handle.get();
  transfer.handle = h;
  transfer.received = 0;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // curl follows no redirects itself and speaks only http and https, so follow can check each next
  // URL.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, as curl requires when it runs on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, transfer.limits->connect_timeout_s);
  // A transfer slower than 1 byte per second for stall_timeout_s seconds is ended. The total
  // timeout is set only when it is positive.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, transfer.limits->stall_timeout_s);
  if (transfer.limits->total_timeout_s > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, transfer.limits->total_timeout_s);
  // curl refuses early when the server declares a larger length; on_body's count covers bodies
  // whose length is not declared.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limits->max_bytes));
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Zub-Updater");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(h);

  Answer answer;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  if (answer.status >= 300 && answer.status < 400) {
    char* next = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
    if (next != nullptr) answer.redirect = next;
  }
  // The flags are checked before the curl code because both come from on_body returning
  // CURL_WRITEFUNC_ERROR, which curl reports only as a write error.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    answer.failure = "the download is larger than allowed";
  } else if (transfer.refused_status) {
    answer.failure = "the download server answered with status " + std::to_string(answer.status);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    answer.failure = "the download was cancelled";
  } else if (code != CURLE_OK) {
    answer.failure = curl_easy_strerror(code);
  } else if (answer.redirect.empty()) {
    // A final answer whose declared length differs from the bytes received is cut short. For
    // example, 640 bytes received of 1000 declared fails with "640 of 1000 bytes".
    curl_off_t length = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0 && static_cast<std::uint64_t>(length) != transfer.received) {
      answer.failure = "the download ended early (" + std::to_string(transfer.received) + " of " +
                       std::to_string(length) + " bytes)";
    }
  }
  return answer;
}

// Follows up to max_redirects redirects, each checked by is_allowed_url.
Answer follow(std::string url, Transfer& transfer) {
  if (!curl_ready()) return {0, {}, "the HTTP library could not start"};
  // hop counts the redirects already taken. With max_redirects 2, hops 0 and 1 may redirect, and a
  // redirect at hop 2 fails, so there are at most three requests.
  for (int hop = 0;; ++hop) {
    if (!is_allowed_url(url)) return {0, {}, "refused to fetch a URL that is not https"};
    Answer answer = request(url, transfer);
    // A 3xx answer without a next URL also ends the loop here and is returned without a failure.
    if (answer.failure || answer.redirect.empty()) return answer;
    if (hop == transfer.limits->max_redirects) return {answer.status, {}, "too many redirects"};
    url = answer.redirect;
  }
}

}  // namespace

// Plain http is accepted only for loopback hosts. A URL that does not parse, or that has no host,
// is refused.
bool is_allowed_url(const std::string& url) {
  std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool allowed = false;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string s = scheme;
    const std::string h = host;
    allowed = s == "https" || (s == "http" && (h == "127.0.0.1" || h == "[::1]" || h == "localhost"));
  }
  curl_free(scheme);
  curl_free(host);
  return allowed;
}

std::variant<FetchedText, FetchFailure> fetch_text(const std::string& url, const FetchLimits& limits,
                                                   const std::atomic<bool>* cancel) {
  Transfer transfer;
  transfer.limits = &limits;
  transfer.cancel = cancel;
  std::string body;
  transfer.sink = [&body](const char* data, std::size_t size) {
    body.append(data, size);
    return true;
  };
  Answer answer = follow(url, transfer);
  if (answer.failure) return FetchFailure{*answer.failure};
  return FetchedText{answer.status, std::move(body)};
}

std::optional<std::string> download_file(const std::string& url, const std::filesystem::path& file,
                                         const FetchLimits& limits, const DownloadObserver& observer) {
  // The "x" mode makes fopen fail when the file already exists, so a download never writes into an
  // existing file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wbx"), &std::fclose);
  if (!out) return "could not create the download file";
  Transfer transfer;
  transfer.limits = &limits;
  transfer.observer = &observer;
  transfer.cancel = observer.cancel;
  transfer.sink = [&out](const char* data, std::size_t size) { return std::fwrite(data, 1, size, out.get()) == size; };
  Answer answer = follow(url, transfer);
  if (answer.failure) return answer.failure;
  // A non-2xx answer that sent no body, such as a 3xx without a next URL, gets here without
  // on_body having refused it.
  if (answer.status < 200 || answer.status > 299) {
    return "the download server answered with status " + std::to_string(answer.status);
  }
  announce_start(transfer);  // an empty body still starts (and then fails verification)
  // fflush brings out write errors still held in the buffer; the unique_ptr closes the file on
  // return.
  if (std::fflush(out.get()) != 0) return "could not write the download file";
  return std::nullopt;
}

}  // namespace zub::shell::updater
