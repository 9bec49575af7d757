#pragma once
// Rules for the URLs that cross the app's boundary: links the UI asks to open in the
// browser, pages the web view may navigate to, and zub:// deep links from the system.

#include <optional>
#include <string>
#include <string_view>

namespace zub::shell {

inline constexpr std::size_t kMaxUrlLength = 8192;

// The lower-cased scheme of `url` ("https"), or null when it has none.
std::optional<std::string> url_scheme(std::string_view url);

// Null when `url` may be opened in the default browser (http, https or mailto with a
// sane shape); otherwise the error text shown to the user.
std::optional<std::string> refuse_to_open(std::string_view url);

// True only for the app's own origin, app://localhost, in any frame.
bool is_app_url(std::string_view url);

// The link when `argument` is a usable zub:// deep link; null for anything else.
std::optional<std::string> as_deep_link(std::string_view argument, std::string_view scheme);

}  // namespace zub::shell
