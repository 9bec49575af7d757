#include "shell/token_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace zub::shell {
namespace {

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// The file keeps the token for the user alone, survives a new store, and goes on delete.
TEST(FileTokenStore, KeepsTheTokenPrivately) {
  testing::TempDir dir;
  auto file = dir.path() / "zub" / "auth-token";
  {
    FileTokenStore store(file);
    EXPECT_EQ(store.get().token, std::nullopt);
    ASSERT_EQ(store.set("first").status, TokenResult::Status::ok);
    ASSERT_EQ(store.set("tok\"en\nwith everything").status, TokenResult::Status::ok);
  }
  FileTokenStore store(file);
  EXPECT_EQ(store.get().token, "tok\"en\nwith everything");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(file.parent_path()), 0700u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

  EXPECT_EQ(store.remove().status, TokenResult::Status::ok);
  EXPECT_EQ(store.remove().status, TokenResult::Status::ok);  // removing twice is fine
  EXPECT_EQ(store.get().token, std::nullopt);
}

// A folder that cannot be created is reported, not ignored.
TEST(FileTokenStore, ReportsAFolderItCannotUse) {
  testing::TempDir dir;
  std::filesystem::path blocker = dir.path() / "not-a-folder";
  FILE* f = std::fopen(blocker.c_str(), "w");
  std::fclose(f);
  FileTokenStore store(blocker / "auth-token");
  auto result = store.set("token");
  EXPECT_EQ(result.status, TokenResult::Status::failed);
  EXPECT_NE(result.error.find("Could not create the folder"), std::string::npos) << result.error;
}

TEST(UserDataDir, FollowsXdgDataHomeThenHome) {
  static const char* xdg = nullptr;
  auto env = +[](const char* name) -> const char* {
    if (std::string_view(name) == "XDG_DATA_HOME") return xdg;
    if (std::string_view(name) == "HOME") return "/home/ana";
    return nullptr;
  };
  xdg = "/data";
  EXPECT_EQ(user_data_dir(env), "/data/zub");
  xdg = "relative/ignored";
  EXPECT_EQ(user_data_dir(env), "/home/ana/.local/share/zub");
  xdg = nullptr;
  EXPECT_EQ(user_data_dir(env), "/home/ana/.local/share/zub");
}

// A keyring stand-in whose reachability the test switches.
class FakeKeyring final : public TokenStore {
 public:
  explicit FakeKeyring(bool reachable) : reachable_(reachable) {}
  // The next `count` operations end as a prompt that timed out or was dismissed.
  void interrupt(int count) { interruptions_ = count; }
  TokenResult get() override {
    if (interruptions_ > 0 && interruptions_--) return TokenResult::interrupted("Prompt dismissed");
    return reachable_ ? TokenResult::found(value_) : down();
  }
  TokenResult set(const std::string& token) override {
    if (interruptions_ > 0 && interruptions_--) return TokenResult::interrupted("Prompt dismissed");
    if (!reachable_) return down();
    value_ = token;
    return TokenResult::done();
  }
  TokenResult remove() override {
    if (!reachable_) return down();
    value_.reset();
    return TokenResult::done();
  }
  std::optional<std::string> value_;
  int calls_when_down = 0;

 private:
  TokenResult down() {
    ++calls_when_down;
    return TokenResult::unreachable("The name org.freedesktop.secrets was not provided");
  }
  bool reachable_;
  int interruptions_ = 0;
};

// Without a keyring the token goes to the file, the switch is logged once, the token never.
TEST(FallbackTokenStore, FallsBackToTheFileOnceAndSaysSo) {
  testing::LogCapture logs;
  testing::TempDir dir;
  auto keyring = std::make_unique<FakeKeyring>(false);
  auto* keyring_view = keyring.get();
  FallbackTokenStore store(std::move(keyring), std::make_unique<FileTokenStore>(dir.path() / "auth-token"));

  ASSERT_EQ(store.set("secret-token-value").status, TokenResult::Status::ok);
  EXPECT_EQ(store.get().token, "secret-token-value");
  ASSERT_EQ(store.remove().status, TokenResult::Status::ok);
  EXPECT_EQ(store.get().token, std::nullopt);

  EXPECT_EQ(keyring_view->calls_when_down, 1);
  auto text = logs.text();
  auto first = text.find("No Secret Service is reachable");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("No Secret Service is reachable", first + 1), std::string::npos);
  EXPECT_EQ(text.find("secret-token-value"), std::string::npos);
}

// With a keyring the token lives there alone; a copy left in the file by an earlier run is
// still read, and removed once the keyring holds a token.
TEST(FallbackTokenStore, PrefersTheKeyringAndRetiresTheFile) {
  testing::TempDir dir;
  auto file_path = dir.path() / "auth-token";
  FileTokenStore(file_path).set("from-an-offline-run");
  auto keyring = std::make_unique<FakeKeyring>(true);
  auto* keyring_view = keyring.get();
  FallbackTokenStore store(std::move(keyring), std::make_unique<FileTokenStore>(file_path));

  EXPECT_EQ(store.get().token, "from-an-offline-run");
  ASSERT_EQ(store.set("fresh").status, TokenResult::Status::ok);
  EXPECT_EQ(keyring_view->value_, "fresh");
  EXPECT_FALSE(std::filesystem::exists(file_path));
  EXPECT_EQ(store.get().token, "fresh");
  ASSERT_EQ(store.remove().status, TokenResult::Status::ok);
  EXPECT_EQ(keyring_view->value_, std::nullopt);
}

// A dismissed or timed-out keyring prompt keeps the sign-in in memory for the run, writes no
// file, and the keyring is asked again next time (and takes the token then).
TEST(FallbackTokenStore, InterruptedKeyringIsAskedAgain) {
  testing::TempDir dir;
  auto file_path = dir.path() / "auth-token";
  auto keyring = std::make_unique<FakeKeyring>(true);
  FakeKeyring* keyring_view = keyring.get();
  FallbackTokenStore store(std::move(keyring), std::make_unique<FileTokenStore>(file_path));

  keyring_view->interrupt(1);
  ASSERT_EQ(store.set("kept-for-the-run").status, TokenResult::Status::ok);
  EXPECT_EQ(store.get().token, "kept-for-the-run");
  EXPECT_FALSE(std::filesystem::exists(file_path)) << "never moved to the file";
  EXPECT_EQ(keyring_view->value_, std::nullopt);

  ASSERT_EQ(store.set("next").status, TokenResult::Status::ok);
  EXPECT_EQ(keyring_view->value_, "next") << "the keyring is asked again";
  keyring_view->interrupt(1);
  EXPECT_EQ(store.get().status, TokenResult::Status::ok) << "a read that is interrupted finds no token, without failing";
  EXPECT_EQ(store.get().token, "next");
  EXPECT_EQ(keyring_view->calls_when_down, 0);
}

}  // namespace
}  // namespace zub::shell
