// The updater: version rules, entry paths, the check against a release server, and the
// download, verification and installation of packages signed by the local service.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <future>
#include <thread>

#include "../test_support.h"
#include "canned_server.h"
#include "release_fixtures.h"
#include "shell/updater/package.h"
#include "shell/updater/updater_service.h"
#include "shell/updater/version.h"

namespace zub::shell::updater {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CannedResponse;
using testing::CannedServer;
using testing::TarEntry;
using testing::TempDir;

// The version InstalledApp installs and config_for reports as running; release requests therefore
// end in "/0.4.2".
constexpr const char* kRunning = "0.4.2";

// Semantic Versioning precedence, from the table the release service tests too: the app
// never refuses what the service offers, nor takes what it would not.
TEST(UpdaterVersion, OrdersVersionsAsTheReleaseServiceDoes) {
  std::ifstream in(ZUB_VERSION_CASES);
  ASSERT_TRUE(in) << "missing " << ZUB_VERSION_CASES;
  // The table holds "ordered" rows (a, b and order of -1, 0 or 1) and an "invalid" list of strings
  // that must not parse.
  const json table = json::parse(in);
  for (const auto& row : table["ordered"]) {
    const std::string a = row["a"];
    const std::string b = row["b"];
    const int order = row["order"];
    auto pa = parse_version(a);
    auto pb = parse_version(b);
    ASSERT_TRUE(pa && pb) << a << " / " << b;
    // Checking both directions makes sure the comparison is antisymmetric: if a ranks above b, b
    // must rank below a.
    EXPECT_EQ(compare_versions(*pa, *pb), order) << a << " vs " << b;
    EXPECT_EQ(compare_versions(*pb, *pa), -order) << b << " vs " << a;
    // is_newer(a, b) holds exactly when a ranks strictly above b; equal versions are not newer.
    EXPECT_EQ(is_newer(a, b), order > 0) << a << " vs " << b;
    EXPECT_EQ(same_version(a, b), order == 0) << a << " vs " << b;
  }
  for (const auto& text : table["invalid"]) {
    EXPECT_FALSE(parse_version(text.get<std::string>())) << text;
    // A string that does not parse is never treated as newer, not even than 0.1.0, so a malformed
    // release is never offered.
    EXPECT_FALSE(is_newer(text.get<std::string>(), "0.1.0")) << text;
  }
  // A hyphen suffix marks a pre-release; build metadata after "+" does not.
  EXPECT_TRUE(is_pre_release("0.5.0-beta.1"));
  EXPECT_FALSE(is_pre_release("0.5.0+build.1"));
}

// Entry names: relative, no "..", no empty parts; "./" and a trailing "/" are fine.
TEST(UpdaterPackage, SafeEntryPaths) {
  struct Case {
    const char* name;
    // A non-null path is the normalised form the entry must map to.
    const char* path;  // nullptr: refused
  } cases[] = {
      {"1.0.0/zub", "1.0.0/zub"}, {"./1.0.0/", "1.0.0"}, {"/etc/passwd", nullptr}, {"1.0.0/../../x", nullptr},
      {"..", nullptr},            {"a//b", nullptr},     {"", nullptr},            {"a/./b", nullptr},
  };
  for (const auto& c : cases) {
    auto path = safe_entry_path(c.name);
    if (c.path == nullptr) {
      EXPECT_FALSE(path) << c.name;
    } else {
      ASSERT_TRUE(path) << c.name;
      // The comparison uses the path's text, so normalisation has to give exactly the expected
      // string.
      EXPECT_EQ(path->string(), c.path);
    }
  }
}

// An installed app folder running kRunning, as `make install` leaves it.
struct InstalledApp {
  InstalledApp() {
    fs::create_directories(root() / kRunning);
    std::ofstream(root() / kRunning / "zub") << "old";
    std::ofstream(root() / kRunning / "manifest.json") << R"({"version":")" << kRunning << R"("})";
    // current is a relative link to the version folder, so the tree stays valid wherever the
    // temporary folder is.
    fs::create_directory_symlink(kRunning, root() / "current");
  }
  fs::path root() const { return dir.path() / "zub" / "app"; }
  // Returns the link's target text ("0.4.2"), not a resolved path.
  std::string current() const { return fs::read_symlink(root() / "current").string(); }
  // Everything under app/, to show that a refused update changed nothing.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    // The iterator does not follow the current link, so the link shows up as one entry and a
    // retargeted link changes the listing only through its new folder; sorting makes the listing
    // independent of directory order.
    for (const auto& entry : fs::recursive_directory_iterator(root())) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
};

UpdaterConfig config_for(const std::string& endpoint, const std::string& pubkey, const InstalledApp& app) {
  // The arch x86_64 fills the {{arch}} part of the endpoint and picks the "linux-x86_64" platform
  // entry of a release.
  UpdaterConfig config;
  config.endpoint = endpoint;
  config.pubkey = pubkey;
  config.arch = "x86_64";
  config.current_version = kRunning;
  config.layout = InstalledLayout{app.root()};
  return config;
}

// A release description the server would send.
std::string description(const std::string& version, const std::string& url, const std::string& signature) {
  // Only the linux-x86_64 platform is described, which is the one config_for selects.
  return json{{"version", version},
              {"notes", "Notes"},
              {"pub_date", "2026-12-01T00:00:00Z"},
              {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
      .dump();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Standard padded Base64: each 3 bytes become 4 characters; a tail of 2 bytes gives 3 characters
// and "=", a tail of 1 byte gives 2 characters and "==".
std::string base64_text(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Decodes Base64 by collecting 6 bits per character; bits starts at -8, so the first byte comes
// out after the second character (-8+6+6 = 4, then value >> 4). It stops at "=" or at any
// character outside the alphabet, such as a newline.
std::string base64_decode(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = -8;
  for (char c : text) {
    const char* at = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
    if (c == '=' || at == nullptr) break;
    value = (value << 6) | static_cast<unsigned>(at - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    bits += 6;
    if (bits >= 0) {
      out += static_cast<char>((value >> bits) & 0xff);
      bits -= 8;
    }
  }
  return out;
}

// A key that parses (a check never verifies anything with it).
std::string any_public_key() {
  // Base64 of a two-line key file whose second line is Base64 of the "Ed" tag and 40 filler bytes,
  // the size of a minisign key id plus an Ed25519 key.
  return base64_text("untrusted comment: minisign public key: 0\n" + base64_text("Ed" + std::string(40, '\1')) + "\n");
}

// What a check answers, for each kind of release endpoint answer.
TEST(UpdaterCheck, ReadsTheReleaseEndpoint) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string running;
    // Failures are matched by prefix only, since their details vary.
    std::string expect;  // "null", "offer <version>", or the failure text's start
    std::string failed_here = {};  // a version the launcher fell back from on this computer
  };
  // "0.10.0 over 0.9.0" shows that parts compare as numbers and that a leading "v" is accepted.
  // The last two cases show that a release equal to the failed version is skipped, while a newer
  // one is still offered.
  const std::vector<Case> cases = {
      {"204", 204, "", kRunning, "null"},
      {"500", 500, "oops", kRunning, "update endpoint did not respond with a successful status code"},
      {"bad JSON", 200, "{not json", kRunning, "failed to deserialize update response: "},
      {"newer", 200, description("0.5.0", "https://x/p.tar.gz", "c2ln"), kRunning, "offer 0.5.0"},
      {"equal", 200, description("0.4.2", "https://x/p.tar.gz", "c2ln"), kRunning, "null"},
      {"older", 200, description("0.4.1", "https://x/p.tar.gz", "c2ln"), kRunning, "null"},
      {"0.10.0 over 0.9.0", 200, description("v0.10.0", "https://x/p.tar.gz", "c2ln"), "0.9.0", "offer v0.10.0"},
      {"missing platform", 200, R"({"version":"0.5.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})",
       kRunning, "failed to deserialize update response: the release has no entry for the platform `linux-x86_64`"},
      {"top-level url", 200, R"({"version":"0.5.0","url":"https://x/p","signature":"s"})", kRunning, "offer 0.5.0"},
      {"pre-release over its older release", 200, description("0.5.0-beta.1", "https://x/p.tar.gz", "c2ln"), kRunning,
       "offer 0.5.0-beta.1"},
      {"no version", 200, R"({"url":"https://x/p","signature":"s"})", kRunning,
       "failed to deserialize update response: missing field `version`"},
      {"the version that did not start here", 200, description("v0.5.0", "https://x/p.tar.gz", "c2ln"), kRunning, "null",
       "0.5.0"},
      {"one newer than the version that did not start", 200, description("0.5.1", "https://x/p.tar.gz", "c2ln"), kRunning,
       "offer 0.5.1", "0.5.0"},
  };
  InstalledApp app;
  CannedServer server;
  for (const auto& c : cases) {
    // The server path ends with the running version, because the updater puts current_version into
    // the endpoint template.
    server.set("/api/releases/linux/x86_64/" + c.running, {c.status, c.body});
    auto config =
        config_for(server.url("/api/releases/{{target}}/{{arch}}/{{current_version}}"), any_public_key(), app);
    config.current_version = c.running;
    config.failed_version = c.failed_here;
    UpdaterService updater(config);
    ASSERT_FALSE(updater.disabled_reason()) << *updater.disabled_reason();
    auto result = updater.check();
    if (auto* failure = std::get_if<std::string>(&result)) {
      // rfind(prefix, 0) == 0 is a starts-with test.
      EXPECT_EQ(failure->rfind(c.expect, 0), 0u) << c.name << ": " << *failure;
      continue;
    }
    const auto& value = std::get<nlohmann::ordered_json>(result);
    if (c.expect == "null") {
      EXPECT_TRUE(value.is_null()) << c.name << ": " << value.dump();
    } else {
      ASSERT_TRUE(value.is_object()) << c.name;
      EXPECT_EQ("offer " + value["version"].get<std::string>(), c.expect) << c.name;
      // An offer also reports the version it would replace.
      EXPECT_EQ(value["currentVersion"], c.running) << c.name;
    }
  }
}

// Without a key, or outside the installed layout, updating is off: a check answers null.
TEST(UpdaterCheck, OffInDevelopmentAndWithoutAKey) {
  InstalledApp app;
  CannedServer server;
  // An empty pubkey switches updating off even though the layout is present.
  auto no_key = config_for(server.url("/r"), "", app);
  auto development = config_for(server.url("/r"), any_public_key(), app);
  // Without a layout the app counts as a development run.
  development.layout.reset();
  for (const auto& config : {no_key, development}) {
    UpdaterService updater(config);
    ASSERT_TRUE(updater.disabled_reason());
    auto result = updater.check();
    ASSERT_TRUE(std::holds_alternative<nlohmann::ordered_json>(result));
    EXPECT_TRUE(std::get<nlohmann::ordered_json>(result).is_null());
    // Any rid, here 1, is refused with a message starting "Updating is off".
    EXPECT_EQ(updater.download_and_install(1, [](nlohmann::ordered_json) {}).value_or("").rfind("Updating is off", 0), 0u);
  }
  // A disabled updater never contacts the endpoint.
  EXPECT_EQ(server.requests("/r"), 0);
}

// Changes one line of a signature field (Base64 of the four-line signature file).
std::string edit_signature(const std::string& signature, const std::function<void(std::vector<std::string>&)>& edit) {
  // The field decodes to the signature file, whose four lines are the untrusted comment, the
  // signature, the trusted comment and the global signature.
  std::string text = base64_decode(signature);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // Keeps a last line that has no newline after it.
  if (start < text.size()) lines.push_back(text.substr(start));
  edit(lines);
  std::string joined;
  // Every line is rejoined with a newline, so the edited file always ends with one.
  for (const auto& line : lines) joined += line + "\n";
  return base64_text(joined);
}

// Packages signed once by the local service for the whole suite.
class UpdaterInstall : public ::testing::Test {
 protected:
  struct Signed {
    std::string package;    // the bytes
    std::string signature;  // as the release endpoint gives it
  };

  static void SetUpTestSuite() {
    // The fixtures folder is shared by every test in the suite and is deleted in
    // TearDownTestSuite.
    fixtures_ = new TempDir;
    const fs::path dir = fixtures_->path();
    // Each package under its own architecture name, so the service offers each one.
    const std::vector<std::pair<std::string, std::vector<TarEntry>>> packages = {
        {"good", testing::version_folder("0.5.0")},
        {"link", {{"0.5.0", '5', "", "", 0755}, {"0.5.0/zub", '2', "", "/bin/sh", 0777}}},
        {"dotdot", {{"0.5.0/../escape", '0', "x", "", 0644}}},
        {"device", {{"0.5.0", '5', "", "", 0755}, {"0.5.0/null", '3', "", "", 0644}}},
        {"mislabelled", testing::version_folder("0.6.0")},  // offered as 0.5.0
        {"downgrade", testing::version_folder("0.4.1")},
        {"renamed", testing::version_folder("0.5.0", "..")},
    };
    testing::LocalServiceReleases service(dir / "service");
    // A second data folder gives a second key, for the "other key" case.
    testing::LocalServiceReleases other(dir / "other");
    std::vector<std::string> archs;
    for (const auto& [name, entries] : packages) {
      const fs::path file = dir / (name + ".tar.gz");
      testing::write_package(file, entries);
      service.publish(file, "0.5.0", name);
      archs.push_back(name);
    }
    other.publish(dir / "good.tar.gz", "0.5.0", "good");
    // releases[i] belongs to packages[i], because read answers in the order of archs.
    auto releases = service.read(archs);
    for (std::size_t i = 0; i < packages.size(); ++i) {
      signed_[packages[i].first] = {read_file(dir / (packages[i].first + ".tar.gz")), releases[i].signature};
    }
    // All releases come from one data folder and so share one key; the first one's key serves for
    // all.
    public_key_ = releases[0].public_key;
    other_signature_ = other.read({"good"})[0].signature;
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }

  // Offers `package` with `signature` as 0.5.0 on the canned server, checks and installs it.
  std::optional<std::string> offer_and_install(const std::string& package, const std::string& signature,
                                               std::vector<json>* events = nullptr) {
    // The package is served from the same canned server, so a test can swap the bytes at /p.tar.gz
    // without changing the description.
    server.set("/api/releases/linux/x86_64/0.4.2", {200, description("0.5.0", server.url("/p.tar.gz"), signature)});
    server.set("/p.tar.gz", {200, package});
    UpdaterService updater(config_for(server.url("/api/releases/{{target}}/{{arch}}/{{current_version}}"), public_key_, app));
    auto checked = updater.check();
    auto* offer = std::get_if<nlohmann::ordered_json>(&checked);
    if (offer == nullptr || offer->is_null()) return "no offer";
    // The rid from the check names the offer to install; a nullopt result means the install
    // succeeded. Each event is copied into plain json for comparison.
    return updater.download_and_install((*offer)["rid"].get<int>(), [events](nlohmann::ordered_json event) {
      if (events) events->push_back(json::parse(event.dump()));
    });
  }

  static TempDir* fixtures_;
  static std::map<std::string, Signed> signed_;
  static std::string public_key_;
  static std::string other_signature_;
  InstalledApp app;
  CannedServer server;
};

// Static members defined once for the suite.
TempDir* UpdaterInstall::fixtures_ = nullptr;
std::map<std::string, UpdaterInstall::Signed> UpdaterInstall::signed_;
std::string UpdaterInstall::public_key_;
std::string UpdaterInstall::other_signature_;

// Only the package whose signature verifies is installed; every other case leaves app/ as it was.
TEST_F(UpdaterInstall, VerifiesBeforeInstalling) {
  const auto& good = signed_["good"];
  // Flips the lowest bit of one byte in the middle of the compressed package.
  std::string flipped = good.package;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
  // Cutting off the last 10 bytes removes part of the gzip trailer.
  const std::string truncated = good.package.substr(0, good.package.size() - 10);
  const std::string wrong_key_id = edit_signature(good.signature, [](std::vector<std::string>& lines) {
    // lines[1] holds the signature; byte 2 is the first byte of the key id after the two-byte
    // algorithm tag.
    std::string bytes = base64_decode(lines[1]);
    bytes[2] = static_cast<char>(bytes[2] ^ 0xff);
    lines[1] = base64_text(bytes);
  });
  const std::string edited_comment =
      edit_signature(good.signature, [](std::vector<std::string>& lines) { lines[2] += " edited"; });
  struct Case {
    const char* name;
    std::string package;
    std::string signature;
    const char* failure;  // nullptr: installs
  };
  // "good" comes last, so the earlier cases all start from the untouched install of 0.4.2.
  const std::vector<Case> cases = {
      {"one flipped byte", flipped, good.signature, "The update was refused: the signature does not match"},
      {"truncated", truncated, good.signature, "The update was refused: the signature does not match"},
      {"other key", good.package, other_signature_, "The update was refused: the signature was made with another key"},
      {"wrong key id", good.package, wrong_key_id, "The update was refused: the signature was made with another key"},
      {"edited trusted comment", good.package, edited_comment,
       "The update was refused: the signature's trusted comment was changed"},
      {"garbage Base64", good.package, "@@not base64@@", "The update was refused: the signature is not Base64"},
      {"good", good.package, good.signature, nullptr},
  };
  for (const auto& c : cases) {
    // The listing is taken before each case, and each failing case must leave it exactly as it
    // was.
    const auto before = app.listing();
    auto failure = offer_and_install(c.package, c.signature);
    if (c.failure == nullptr) {
      EXPECT_FALSE(failure) << c.name << ": " << failure.value_or("");
      EXPECT_EQ(app.current(), "0.5.0");
      EXPECT_EQ(read_file(app.root() / "current" / "manifest.json"), R"({"version":"0.5.0"})");
      // The replaced version's folder is kept so the launcher can fall back to it.
      EXPECT_TRUE(fs::exists(app.root() / kRunning / "zub")) << "the previous version stays for rollback";
    } else {
      ASSERT_TRUE(failure) << c.name;
      EXPECT_EQ(failure->rfind(c.failure, 0), 0u) << c.name << ": " << *failure;
      EXPECT_EQ(app.listing(), before) << c.name << ": app/ is untouched";
    }
  }
}

// Signed packages that are unsafe or wrong inside fail during unpacking or checking, and
// `current` stays where it was, with nothing left behind.
TEST_F(UpdaterInstall, BadPackagesKeepCurrent) {
  struct Case {
    const char* name;
    const char* failure;
  } cases[] = {
      {"link", "The update could not be installed: the package holds a link, device or other special entry"},
      {"dotdot", "The update could not be installed: the package holds an unsafe path"},
      {"device", "The update could not be installed: the package holds a link, device or other special entry"},
      {"mislabelled", "The update could not be installed: the package holds version 0.6.0, not the offered 0.5.0"},
      {"downgrade", "The update could not be installed: the package's version 0.4.1 is not newer than the running 0.4.2"},
      {"renamed", "The update could not be installed: the package holds an unsafe path"},
  };
  // One listing for all cases: every failure must restore app/ exactly, or later cases would
  // differ.
  const auto before = app.listing();
  for (const auto& c : cases) {
    auto failure = offer_and_install(signed_[c.name].package, signed_[c.name].signature);
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->rfind(c.failure, 0), 0u) << c.name << ": " << *failure;
    EXPECT_EQ(app.current(), kRunning) << c.name;
    EXPECT_EQ(app.listing(), before) << c.name;
  }
}

// After the launcher fell back from a version that did not start, the next update keeps the
// running version for rollback, not the one that failed.
TEST_F(UpdaterInstall, AfterAFallBackTheRunningVersionStaysForRollback) {
  const fs::path failed = app.root() / "0.4.5";
  // Sets up the state after a fall-back: current points at 0.4.5, which did not start, and
  // previous at 0.4.2, which is running.
  fs::create_directories(failed);
  std::ofstream(failed / "zub") << "does not start";
  std::ofstream(failed / "manifest.json") << R"({"version":"0.4.5"})";
  fs::remove(app.root() / "current");
  fs::create_directory_symlink("0.4.5", app.root() / "current");
  fs::create_directory_symlink(kRunning, app.root() / "previous");

  // The config still reports 0.4.2 as running, which is the version kept as previous.
  ASSERT_FALSE(offer_and_install(signed_["good"].package, signed_["good"].signature));
  EXPECT_EQ(app.current(), "0.5.0");
  EXPECT_EQ(fs::read_symlink(app.root() / "previous").string(), kRunning);
}

// Progress arrives in order and adds up to the download's size.
TEST_F(UpdaterInstall, ReportsProgressInOrder) {
  std::vector<json> events;
  ASSERT_FALSE(offer_and_install(signed_["good"].package, signed_["good"].signature, &events));
  // At least three events means Started, one or more Progress events and Finished.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "Started");
  // contentLength is the full package size as announced by the server.
  EXPECT_EQ(events.front()["data"]["contentLength"], signed_["good"].package.size());
  std::uint64_t sum = 0;
  // Events between the first and the last must all be Progress.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress");
    sum += events[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  // The chunks add up to the whole package, with none lost or counted twice.
  EXPECT_EQ(sum, signed_["good"].package.size());
  EXPECT_EQ(events.back(), json::parse(R"({"event":"Finished"})"));
}

// A body shorter than its Content-Length, or an error status, fails the download.
TEST_F(UpdaterInstall, IncompleteDownloadsFail) {
  const auto& good = signed_["good"];
  // One updater serves both responses; each round makes a fresh check to get a new rid.
  UpdaterService updater(config_for(server.url("/api/releases/{{target}}/{{arch}}/{{current_version}}"), public_key_, app));
  for (const auto& [response, failure] : std::vector<std::pair<CannedResponse, std::string>>{
           {{200, good.package.substr(0, 100), false, static_cast<long>(good.package.size())},
            "The update could not be downloaded: "},
           {{404, "gone"}, "The update could not be downloaded: the download server answered with status 404"}}) {
    server.set("/api/releases/linux/x86_64/0.4.2", {200, description("0.5.0", server.url("/p.tar.gz"), good.signature)});
    server.set("/p.tar.gz", response);
    auto checked = updater.check();
    // The check must still offer 0.5.0, since only the download response differs.
    const int rid = std::get<nlohmann::ordered_json>(checked)["rid"];
    auto result = updater.download_and_install(rid, [](nlohmann::ordered_json) {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rfind(failure, 0), 0u) << *result;
    // A failed download leaves current on the running version.
    EXPECT_EQ(app.current(), kRunning);
  }
}

// Quitting cancels a check that is waiting on a slow server, instead of waiting it out.
TEST_F(UpdaterInstall, QuitCancelsACheckInFlight) {
  // The server sends headers and then holds the body, so the check blocks while reading it.
  server.set("/api/releases/linux/x86_64/0.4.2", {200, description("0.5.0", server.url("/p.tar.gz"), "c2ln"), /*hold_body_=*/true});
  UpdaterService updater(config_for(server.url("/api/releases/{{target}}/{{arch}}/{{current_version}}"), public_key_, app));
  // The check runs on another thread so that this thread can cancel it.
  auto check = std::async(std::launch::async, [&] { return updater.check(); });
  // Waits until the request has reached the server, so the cancel hits a check that is in flight.
  ASSERT_TRUE(server.wait_for_request("/api/releases/linux/x86_64/0.4.2"));
  updater.cancel();
  auto result = check.get();
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("cancelled"), std::string::npos) << std::get<std::string>(result);
  // Lets the held response finish.
  server.release();
}

// While a download runs, a check leaves it alone and a second install is refused.
TEST_F(UpdaterInstall, OneInstallAtATime) {
  const auto& good = signed_["good"];
  server.set("/api/releases/linux/x86_64/0.4.2", {200, description("0.5.0", server.url("/p.tar.gz"), good.signature)});
  // The download is held after its headers, which keeps the first install running.
  server.set("/p.tar.gz", {200, good.package, /*hold_body_=*/true});
  UpdaterService updater(config_for(server.url("/api/releases/{{target}}/{{arch}}/{{current_version}}"), public_key_, app));
  const int rid = std::get<nlohmann::ordered_json>(updater.check())["rid"];
  auto first = std::async(std::launch::async, [&] { return updater.download_and_install(rid, [](nlohmann::ordered_json) {}); });
  // Once the server has the download request, the first install is running.
  ASSERT_TRUE(server.wait_for_request("/p.tar.gz"));

  // A check during the install still gives an offer with a rid.
  const int again = std::get<nlohmann::ordered_json>(updater.check())["rid"];
  EXPECT_EQ(updater.download_and_install(again, [](nlohmann::ordered_json) {}).value_or(""),
            "An update is already being installed; wait for it to finish.");
  server.release();
  // The held download completes and the first install succeeds.
  EXPECT_FALSE(first.get());
  EXPECT_EQ(app.current(), "0.5.0");
  // The refused install never fetched the package: there was only one download request.
  EXPECT_EQ(server.requests("/p.tar.gz"), 1);
}

}  // namespace
}  // namespace zub::shell::updater
