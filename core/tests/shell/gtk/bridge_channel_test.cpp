// Host events through a real WebKitGTK web view: the bridge's two scripts in their worlds, a
// page that listens with window.__ZUB__.listen, and deliver_event on the GTK main thread.
// Runs under a display of its own (xvfb-run).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/gtk/bridge_channel.h"

namespace zub::shell::gtk {
namespace {

// Keeps every payload it hears, from two event names into one list, and resolves
// window.arrived(count) once that many have come.
constexpr const char* kPage = R"HTML(<!doctype html><meta charset="utf-8"><script>
  window.received = [];
  const waiting = [];
  const keep = (payload) => {
    window.received.push(payload);
    for (const wait of waiting.splice(0)) wait();
  };
  window.__ZUB__.listen("call-event", keep);
  window.__ZUB__.listen("deep-link", keep);
  window.arrived = (count) => new Promise(function check(resolve) {
    if (window.received.length >= count) resolve(window.received); else waiting.push(() => check(resolve));
  });
</script>)HTML";

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

class BridgeChannel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display; run under xvfb-run";
    // A payload GLib refuses would otherwise only log and leave the page waiting.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  }

  void SetUp() override {
    context_ = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(context_, "app", serve_page, nullptr, nullptr);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    install_bridge(content, PageConfig{{}, "linux", "x86_64", "0.0.0"});
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                                           "user-content-manager", content, nullptr)));
    g_object_unref(content);
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);

    loop_ = g_main_loop_new(nullptr, FALSE);
    const gulong handler = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loop) {
                                              if (event == WEBKIT_LOAD_FINISHED) g_main_loop_quit(static_cast<GMainLoop*>(loop));
                                            }),
                                            loop_);
    webkit_web_view_load_uri(view_, "app://localhost/");
    g_main_loop_run(loop_);
    g_signal_handler_disconnect(view_, handler);
  }

  void TearDown() override {
    gtk_widget_destroy(window_);
    g_object_unref(view_);
    g_object_unref(context_);
    g_main_loop_unref(loop_);
  }

  // Runs `body` as an async function in the page's own world and returns its result as text.
  std::string in_page(const std::string& body) {
    struct Outcome {
      GMainLoop* loop;
      std::string text;
    } outcome{loop_, {}};
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
          auto& out = *static_cast<Outcome*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (value == nullptr) {
            out.text = std::string("script failed: ") + error->message;
            g_error_free(error);
          } else {
            char* text = jsc_value_to_string(value);
            out.text = text;
            g_free(text);
            g_object_unref(value);
          }
          g_main_loop_quit(out.loop);
        },
        &outcome);
    g_main_loop_run(loop_);
    return outcome.text;
  }

  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  GMainLoop* loop_ = nullptr;
};

// Texts that a payload embedded in a script's source would break or change arrive as the core
// wrote them; bytes that are not UTF-8 become U+FFFD instead of losing the event.
TEST_F(BridgeChannel, DeliversPayloadsUnchanged) {
  struct Case {
    const char* name;
    std::string payload;
    const char* holds;  // about the parsed payload `p`, in the page's JavaScript
  };
  const std::vector<Case> cases = {
      {"quotes, backslashes and a closing script tag", R"({"text":"she said \"no\", it's 'fine' \\ </script><!--"})",
       R"(p.text === "she said \"no\", it's 'fine' \\ </script><!--")"},
      {"line and paragraph separators", "{\"text\":\"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\"}", R"(p.text === "a\u2028b\u2029c")"},
      {"a lone surrogate written as an escape", R"({"text":"\ud800x\udfff"})",
       R"(p.text.length === 3 && p.text.charCodeAt(0) === 0xD800 && p.text.charCodeAt(2) === 0xDFFF)"},
      {"a surrogate encoded in bytes, which is not UTF-8", "{\"text\":\"\xED\xA0\x80x\"}", R"(/^\uFFFD+x$/.test(p.text))"},
      {"a payload of 1 MiB", R"({"text":")" + std::string(1 << 20, 'z') + R"("})",
       R"(p.text.length === 1048576 && /^z+$/.test(p.text))"},
      {"JSON that is not an object", R"([1,"two",null])", R"(JSON.stringify(p) === '[1,"two",null]')"},
  };
  for (const auto& c : cases) deliver_event(view_, "call-event", c.payload);

  std::string checks;
  for (const auto& c : cases) checks += std::string(checks.empty() ? "" : ", ") + "((p) => " + c.holds + ")(r[" +
                                        std::to_string(&c - cases.data()) + "])";
  const std::string verdicts = in_page("const r = await window.arrived(" + std::to_string(cases.size()) +
                                       "); return [" + checks + "].join(',');");
  std::vector<std::string> held;
  for (std::string::size_type from = 0, comma; from <= verdicts.size(); from = comma + 1) {
    comma = verdicts.find(',', from);
    if (comma == std::string::npos) comma = verdicts.size();
    held.push_back(verdicts.substr(from, comma - from));
  }
  ASSERT_EQ(held.size(), cases.size()) << verdicts;
  for (const auto& c : cases) EXPECT_EQ(held[&c - cases.data()], "true") << c.name;
}

// A burst of events of two names reaches the page in the order the core sent them, and the
// page's world never sees the isolated world's delivery function.
TEST_F(BridgeChannel, KeepsTheOrderOfABurst) {
  constexpr int kEvents = 3000;
  for (int n = 0; n < kEvents; ++n) {
    deliver_event(view_, n % 3 == 0 ? "deep-link" : "call-event", "{\"n\":" + std::to_string(n) + "}");
  }
  EXPECT_EQ(in_page("const r = await window.arrived(" + std::to_string(kEvents) +
                    "); const out = r.findIndex((p, i) => p.n !== i); return out === -1 ? 'in order' : 'first out of order at ' + out;"),
            "in order");
  EXPECT_EQ(in_page("return typeof window.__zubDeliver;"), "undefined");
}

}  // namespace
}  // namespace zub::shell::gtk
