/*
 * Checks three URL gates against tables of inputs and expected answers. The first gate decides
 * which links may go to the browser and returns a refusal message when it says no. The second
 * recognises the app's own origin. The third accepts command-line arguments as deep links only
 * when they use the app's scheme.
 */
#include "shell/url_rules.h"

#include <gtest/gtest.h>

namespace zub::shell {
namespace {

// Only http, https and mailto links of a sane shape may go to the browser.
TEST(UrlRules, DecidesWhichLinksMayBeOpened) {
  // One row per input: the URL to test and the exact refusal text expected for it.
  struct Case {
    std::string url;
    const char* refusal;  // null: may be opened
  };
  // The rows cover several cases: case-insensitive schemes, non-ASCII paths, a scheme that starts
  // with a digit (treated as no scheme), and a scheme with no `//` (no host). The last row puts
  // kMaxUrlLength characters after a 10-character prefix, so it is over the limit whatever the
  // constant is.
  const Case cases[] = {
      {"https://zub.example/terms", nullptr},
      {"http://127.0.0.1:47800/desktop-auth?state=1", nullptr},
      {"HTTPS://ZUB.EXAMPLE/", nullptr},
      {"mailto:someone@example.com?subject=Follow%20up", nullptr},
      {"https://zub.example/ünïcode", nullptr},
      {"file:///etc/passwd", "Only http, https and mailto links can be opened; this link uses \"file:\"."},
      {"javascript:alert(1)", "Only http, https and mailto links can be opened; this link uses \"javascript:\"."},
      {"zub://auth-callback", "Only http, https and mailto links can be opened; this link uses \"zub:\"."},
      {"smb://host/share", "Only http, https and mailto links can be opened; this link uses \"smb:\"."},
      {"/relative/path", "The link has no scheme; only http, https and mailto links can be opened."},
      {"1http://x", "The link has no scheme; only http, https and mailto links can be opened."},
      {"", "The link is empty, so there is nothing to open."},
      {"https://zub.example/a b", "The link contains spaces or control characters; check the address and try again."},
      {"https://zub.example/\n", "The link contains spaces or control characters; check the address and try again."},
      {"https:", "The link has no host name; check the address and try again."},
      {"https:///path", "The link has no host name; check the address and try again."},
      {"http:example.com", "The link has no host name; check the address and try again."},
      {"https://x/" + std::string(kMaxUrlLength, 'a'), "The link is too long to open (over 8192 characters)."},
  };
  for (const auto& c : cases) {
    auto refusal = refuse_to_open(c.url);
    if (c.refusal == nullptr) {
      // On failure the message shows the refusal text that came back, so the wrong reason is
      // visible.
      EXPECT_FALSE(refusal) << c.url << ": " << refusal.value_or("");
    } else {
      // value_or gives a readable mismatch when a link that should be refused is allowed, instead
      // of throwing on an empty optional.
      EXPECT_EQ(refusal.value_or("(allowed)"), c.refusal) << c.url;
    }
  }
}

// Frames may show the app's own origin and nothing that merely looks like it.
TEST(UrlRules, RecognisesOnlyTheAppsOwnOrigin) {
  // Only an exact `localhost` host counts. Lookalikes built with a longer host name, userinfo or a
  // port are refused, and so are other schemes and the about:/data: pages a frame can hold.
  const std::pair<const char*, bool> cases[] = {
      {"app://localhost/index.html", true},
      {"app://localhost", true},
      {"app://localhost/call/42?tab=notes#x", true},
      {"APP://LOCALHOST/", true},
      {"app://localhost.evil.example/", false},
      {"app://localhost@evil.example/", false},
      {"app://localhost:8080/", false},
      {"app://other/", false},
      {"http://localhost/", false},
      {"about:blank", false},
      {"about:srcdoc", false},
      {"data:text/html,hi", false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(is_app_url(url), expected) << url;
}

// Deep links are zub:// URLs of a sane size; anything else from the command line is junk.
TEST(UrlRules, AcceptsOnlyZubDeepLinks) {
  const std::pair<std::string, bool> cases[] = {
      {"zub://auth-callback?token=t&user=%7B%7D", true},
      {"ZUB://calendar-connected", true},
      {"zub:calendar-error", true},
      {"https://zub.example", false},
      {"file:///home/user/zub://x", false},
      {"not a link", false},
      {"zub://a b", false},
      {"", false},
      {"zub://" + std::string(kMaxUrlLength, 'x'), false},
  };
  for (const auto& [argument, expected] : cases) {
    // Truncating to 60 characters keeps the failure output of the over-long case readable.
    EXPECT_EQ(as_deep_link(argument, "zub").has_value(), expected) << argument.substr(0, 60);
  }
}

}  // namespace
}  // namespace zub::shell
