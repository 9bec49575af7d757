#pragma once
// The updater plug-in: asks the release endpoint for a newer release, downloads it with
// progress events, verifies its minisign signature before anything is unpacked, and installs
// it into the installed layout. Updating is off (checks answer "no update") in a development
// build and without an update-signature key; verification is never skipped.
//
//   UpdaterService updater(config);
//   register_updater(table, updater);  // plugin:updater|check, plugin:updater|download_and_install

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell/command.h"
#include "shell/updater/fetch.h"
#include "shell/updater/layout.h"
#include "shell/updater/minisign.h"
#include "shell/updater/release.h"

namespace zub::shell::updater {

struct UpdaterConfig {
  std::string endpoint;  // with {{target}}, {{arch}} and {{current_version}} still in it
  std::string pubkey;    // Base64 minisign public key; empty: updating is off
  std::string target = "linux";
  std::string arch;
  std::string current_version;
  // A version that did not start on this computer (the launcher fell back from it): never
  // offered again, so the user is not led back into it. Empty: none.
  std::string failed_version;
  std::optional<InstalledLayout> layout;  // nullopt: a development build, not updated
  FetchLimits limits;
};

// The endpoint URL with its placeholders filled.
std::string fill_endpoint(const UpdaterConfig& config);

class UpdaterService {
 public:
  explicit UpdaterService(UpdaterConfig config);

  // Why updating is off, or nullopt when it is on.
  const std::optional<std::string>& disabled_reason() const { return disabled_; }

  // A newer release as the UI reads it ({rid, version, body, date, currentVersion}), null for
  // none, or the failure text. Blocks on the network.
  std::variant<nlohmann::ordered_json, std::string> check();

  // Downloads, verifies and installs the release `rid` named by the last check, emitting
  // {"event": "Started"|"Progress"|"Finished", "data": …} in order through `emit`. nullopt once
  // installed; otherwise why not, with the installed app untouched. One at a time.
  std::optional<std::string> download_and_install(int rid, const std::function<void(nlohmann::ordered_json)>& emit);

  // Makes a running check or download fail within about a second, and any later one at once
  // (the app is quitting). Safe from any thread.
  void cancel() { cancel_ = true; }

  // The version the launcher fell back from at this start (it did not start), or empty.
  const std::string& failed_version() const { return config_.failed_version; }

  // Records that this version started and painted its main view, so the launcher never falls
  // back from it. Does nothing in a development build.
  void mark_running_version_healthy();

 private:
  std::optional<std::string> install(const ReleaseOffer& offer, const std::function<void(nlohmann::ordered_json)>& emit);

  UpdaterConfig config_;
  std::optional<PublicKey> key_;
  std::optional<std::string> disabled_;
  std::mutex mutex_;  // guards offer_ and next_rid_; taken alone, never across the network
  std::optional<ReleaseOffer> offer_;
  int offer_rid_ = 0;
  int next_rid_ = 1;
  std::atomic<bool> installing_{false};
  std::atomic<bool> cancel_{false};
};

void register_updater(CommandTable& table, UpdaterService& updater);

}  // namespace zub::shell::updater
