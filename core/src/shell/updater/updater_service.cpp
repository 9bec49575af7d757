/*
 * Runs the updater behind the page's commands: `check` fetches the release endpoint, reads its
 * answer and, for a newer release, stores it under a fresh rid; `download_and_install` accepts
 * only that latest rid, downloads into a temporary file beside the app, verifies the signature and
 * hands the package to `install_package`. The stored offer and rid counter are shared under
 * `mutex_`, while `installing_` and `cancel_` are atomics read from any thread. A service whose
 * constructor set `disabled_` answers every check with null and refuses every install.
 * `register_updater` maps four `plugin:updater|…` commands onto these methods.
 */
#include "shell/updater/updater_service.h"

#include <unistd.h>

#include <random>
#include <regex>

#include "shell/log.h"
#include "shell/updater/version.h"

namespace zub::shell::updater {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

// Searching again from after the inserted text means a replacement that itself contains `from` is
// not expanded again; every occurrence is replaced in one left-to-right pass.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A null `data` leaves the "data" key out entirely, so a "Finished" event is just
// {"event":"Finished"}.
ordered_json progress_event(const char* name, ordered_json data) {
  ordered_json event;
  event["event"] = name;
  if (!data.is_null()) event["data"] = std::move(data);
  return event;
}

// Sums curl's small pieces into Progress events of at least 1 % (or 256 KiB without a
// length), so a large download does not flood the page with events; the sums stay exact.
class ProgressBatcher {
 public:
  explicit ProgressBatcher(const std::function<void(ordered_json)>& emit) : emit_(emit) {}
  void started(std::optional<std::uint64_t> length) {
    // One event per hundredth of a known length: a 52,428,800-byte package gives a step of 524,288
    // bytes, so about 100 Progress events. A length under 100 bytes, or none, falls back to 256
    // KiB.
    step_ = length && *length >= 100 ? *length / 100 : 256 * 1024;
    ordered_json data;
    data["contentLength"] = length ? json(*length) : json(nullptr);
    emit_(progress_event("Started", data));
  }
  void add(std::uint64_t bytes) {
    pending_ += bytes;
    if (pending_ >= step_) flush();
  }
  // Sends whatever is still pending, so the chunk lengths of all Progress events add up to every
  // byte passed to `add`; an empty batch sends nothing.
  void flush() {
    if (pending_ == 0) return;
    ordered_json data;
    data["chunkLength"] = pending_;
    emit_(progress_event("Progress", data));
    pending_ = 0;
  }

 private:
  // Held by reference: the emitter passed in must outlive the batcher, as it does inside
  // `install`.
  const std::function<void(ordered_json)>& emit_;
  std::uint64_t step_ = 256 * 1024;
  std::uint64_t pending_ = 0;
};

// Removes the downloaded package whatever happens.
struct DownloadFile {
  fs::path path;
  // Errors are swallowed because this runs in a destructor; a file that was never created is
  // simply not found.
  ~DownloadFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

}  // namespace

std::string fill_endpoint(const UpdaterConfig& config) {
  std::string url = config.endpoint;
  replace_all(url, "{{target}}", config.target);
  replace_all(url, "{{arch}}", config.arch);
  replace_all(url, "{{current_version}}", config.current_version);
  return url;
}

UpdaterService::UpdaterService(UpdaterConfig config) : config_(std::move(config)) {
  // The key is checked before the layout, so a missing or unreadable key is the reason reported
  // even in a development build. `key_` is set exactly when neither key check fails, which
  // `install` relies on.
  if (config_.pubkey.empty()) {
    disabled_ = "no update-signature key was built in (ZUB_UPDATE_PUBKEY)";
  } else if (auto key = parse_public_key(config_.pubkey); std::holds_alternative<std::string>(key)) {
    disabled_ = std::get<std::string>(key);
  } else {
    key_ = std::get<PublicKey>(key);
  }
  if (!disabled_ && !config_.layout) {
    disabled_ = "this is a development build, not the installed app; install it with `make install` to get updates";
  }
}

std::variant<ordered_json, std::string> UpdaterService::check() {
  if (disabled_) {
    logger("updater")->info("Not checking for updates: {}", *disabled_);
    // Off is not an error: the page sees "no update" rather than a failure.
    return ordered_json(nullptr);
  }
  // A check is small: it never holds up a quit (cancel) nor hangs on a slow server (time-out).
  auto fetched = fetch_text(fill_endpoint(config_), FetchLimits{.max_bytes = 1024 * 1024, .total_timeout_s = 30}, &cancel_);
  if (auto* failure = std::get_if<FetchFailure>(&fetched)) return "update check failed: " + failure->message;
  const auto& answer = std::get<FetchedText>(fetched);
  const std::string platform = config_.target + "-" + config_.arch;
  CheckOutcome outcome = read_release_answer(answer.status, answer.body, platform, config_.current_version);
  if (auto* failure = std::get_if<CheckFailure>(&outcome)) return failure->message;
  if (std::holds_alternative<NoUpdate>(outcome)) return ordered_json(nullptr);

  const auto& offer = std::get<ReleaseOffer>(outcome);
  // Compared by precedence, so "v1.3.0" or "1.3.0+build.2" still matches a failed "1.3.0".
  if (!config_.failed_version.empty() && same_version(offer.version, config_.failed_version)) {
    logger("updater")->info("Not offering Zub {} again: it did not start on this computer", offer.version);
    return ordered_json(nullptr);
  }
  int rid = 0;
  {
    // A running download keeps its own copy; this only changes what the next one fetches.
    std::lock_guard lock(mutex_);
    // Each offer gets a new rid, so an install request carrying the rid of an earlier check (say 1
    // after a second check returned 2) is refused rather than installing something the user was
    // not shown.
    offer_ = offer;
    rid = offer_rid_ = next_rid_++;
  }
  logger("updater")->info("Update {} is available (running {})", offer.version, config_.current_version);
  ordered_json update;
  update["rid"] = rid;
  update["version"] = offer.version;
  update["body"] = offer.notes;
  // An absent publication date reaches the page as null, not as an empty string.
  update["date"] = offer.pub_date.empty() ? json(nullptr) : json(offer.pub_date);
  update["currentVersion"] = config_.current_version;
  return update;
}

std::optional<std::string> UpdaterService::download_and_install(int rid,
                                                                const std::function<void(ordered_json)>& emit) {
  // Checked again here because the command can be called without any prior check.
  if (disabled_) return "Updating is off: " + *disabled_;
  std::optional<ReleaseOffer> offer;
  {
    std::lock_guard lock(mutex_);
    // The offer is copied under the lock so a concurrent check replacing `offer_` cannot change it
    // mid-install.
    if (offer_ && offer_rid_ == rid) offer = offer_;
  }
  if (!offer) return "This update is no longer offered; check for updates again.";
  // `exchange` sets the flag and reports its old value in one step, so of two overlapping calls
  // only one proceeds.
  if (installing_.exchange(true)) return "An update is already being installed; wait for it to finish.";
  auto result = install(*offer, emit);
  installing_ = false;
  return result;
}

std::optional<std::string> UpdaterService::install(const ReleaseOffer& offer,
                                                   const std::function<void(ordered_json)>& emit) {
  // Not disabled implies both a layout and a key, so dereferencing `layout` here and `key_` below
  // is guarded by `download_and_install`.
  const InstalledLayout& layout = *config_.layout;
  std::random_device random;
  // A random name inside the app root keeps two downloads from sharing a file; the guard deletes
  // it on every return path, including after a successful install.
  DownloadFile download{layout.app_root / (".download-" + std::to_string(random()) + ".tar.gz")};
  ProgressBatcher progress(emit);
  DownloadObserver observer;
  observer.started = [&progress](std::optional<std::uint64_t> length) { progress.started(length); };
  observer.chunk = [&progress](std::uint64_t bytes) { progress.add(bytes); };
  observer.cancel = &cancel_;
  logger("updater")->info("Downloading update {}", offer.version);
  if (auto failure = download_file(offer.url, download.path, config_.limits, observer)) {
    return "The update could not be downloaded: " + *failure;
  }
  // The last partial batch goes out before "Finished", so the page's running total reaches the
  // full size.
  progress.flush();
  emit(progress_event("Finished", nullptr));

  // The signature is checked before a single byte of the package is unpacked.
  if (auto failure = verify_file(*key_, offer.signature, download.path)) {
    logger("updater")->error("Update {} refused: {}", offer.version, *failure);
    return "The update was refused: " + *failure + ".";
  }
  // The downloaded file is removed only when `download` goes out of scope, after this call has
  // returned.
  if (auto failure = install_package(layout, download.path, offer.version, config_.current_version)) {
    logger("updater")->error("Update {} not installed: {}", offer.version, *failure);
    return "The update could not be installed: " + *failure + ".";
  }
  logger("updater")->info("Update {} installed; it runs from the next start", offer.version);
  return std::nullopt;
}

void UpdaterService::mark_running_version_healthy() {
  // A development build has no layout to record anything in, so nothing is marked.
  if (!config_.layout) return;
  if (auto failure = mark_healthy(*config_.layout, config_.current_version)) {
    logger("updater")->warn("Could not mark version {} as started: {}", config_.current_version, *failure);
  }
}

void register_updater(CommandTable& table, UpdaterService& updater) {
  // The page calls this once its main view is on screen: only then is the version known to start.
  table.add_blocking("plugin:updater|mark_healthy", [&updater](json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    updater.mark_running_version_healthy();
    co_return CommandOutcome::ok(nullptr);
  });

  // The version the launcher fell back from at this start, for the page to tell the user; null for none.
  table.add("plugin:updater|failed_version", [&updater](json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    const std::string& failed = updater.failed_version();
    co_return CommandOutcome::ok(failed.empty() ? json(nullptr) : json(failed));
  });

  table.add_blocking("plugin:updater|check", [&updater](json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    auto result = updater.check();
    if (auto* failure = std::get_if<std::string>(&result)) {
      logger("updater")->error("{}", *failure);
      co_return CommandOutcome::error(*failure);
    }
    co_return CommandOutcome::ok(std::get<ordered_json>(std::move(result)));
  });

  table.add_blocking("plugin:updater|download_and_install",
                     [&updater](json args, CommandContext ctx) -> boost::asio::awaitable<CommandOutcome> {
                       // Limits the name the page will be sent events under to 1–100 safe
                       // characters.
                       static const std::regex kEventName("[A-Za-z0-9_:/-]{1,100}");
                       auto rid = args.find("rid");
                       auto event = args.find("onEvent");
                       // Only an integer is accepted; a rid sent as a string or float is refused
                       // before anything runs.
                       if (rid == args.end() || !rid->is_number_integer()) {
                         co_return CommandOutcome::error("Missing argument rid: pass the rid of the checked update.");
                       }
                       if (event == args.end() || !event->is_string() ||
                           !std::regex_match(event->get<std::string>(), kEventName)) {
                         co_return CommandOutcome::error(
                             "Missing argument onEvent: pass an event name of letters, digits, '-', '_', ':' or '/'.");
                       }
                       const std::string name = event->get<std::string>();
                       // The emitter captures `name` and `ctx` by reference; both outlive it
                       // because `download_and_install` returns before this coroutine does.
                       auto failure = updater.download_and_install(
                           rid->get<int>(), [&ctx, &name](ordered_json payload) { ctx.events.emit(name, payload); });
                       if (failure) co_return CommandOutcome::error(*failure);
                       co_return CommandOutcome::ok(nullptr);
                     });
}

}  // namespace zub::shell::updater
