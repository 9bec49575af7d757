#pragma once
// The release endpoint's answer, read into what the updater offers.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zub::shell::updater {

struct ReleaseOffer {
  std::string version;
  std::string notes;     // empty when the release has none
  std::string pub_date;  // empty when absent
  std::string url;
  std::string signature;  // Base64 of the minisign signature file
};

struct NoUpdate {};  // 204, or a release that is not newer
struct CheckFailure {
  std::string message;
};

using CheckOutcome = std::variant<ReleaseOffer, NoUpdate, CheckFailure>;

// Reads an HTTP answer of the release endpoint for `platform` ("linux-x86_64"): 204 is no
// update, any other status outside 2xx fails, a 2xx body must be a release description with
// either `platforms.<platform>` or top-level `url` and `signature`. Offered only when the
// release is newer than `running_version`.
CheckOutcome read_release_answer(long status, std::string_view body, std::string_view platform,
                                 std::string_view running_version);

}  // namespace zub::shell::updater
