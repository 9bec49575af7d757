// The web view: app:// asset protocol, the bridge in its isolated world, and the policy
// that keeps every frame on the app's own origin.

#include <string>

#include "config/app_config.h"
#include "shell/bridge_scripts.h"
#include "shell/gtk/bridge_channel.h"
#include "shell/gtk/shell_state.h"
#include "shell/gtk/web_memory.h"
#include "shell/log.h"
#include "shell/url_rules.h"

namespace zub::shell::gtk {
namespace {

// sizeof minus one leaves out the terminating NUL. The body is a static array, so the stream needs
// no destroy function.
void finish_not_found(WebKitURISchemeRequest* request) {
  static constexpr char kBody[] = "Not found";
  GInputStream* stream = g_memory_input_stream_new_from_data(kBody, sizeof(kBody) - 1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof(kBody) - 1);
  webkit_uri_scheme_response_set_status(response, 404, "Not Found");
  webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Any URI that is_app_url rejects gets the same 404 as a missing asset. A request with no path
// resolves as "/".
void on_app_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !is_app_url(uri)) {
    logger("shell")->warn("Refused an app:// request for a host other than localhost");
    return finish_not_found(request);
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = state.assets->resolve(path != nullptr ? path : "/");
  if (!asset) {
    logger("shell")->debug("No embedded asset for {}", path != nullptr ? path : "/");
    return finish_not_found(request);
  }
  auto size = static_cast<gint64>(asset->bytes.size());
  // g_bytes_new copies the asset's bytes, so the stream does not depend on the resolver's storage.
  // The local references are dropped after finishing, once the response holds what it needs.
  GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  // Builds a std::string so that WebKit is passed a NUL-terminated copy of the content type.
  webkit_uri_scheme_response_set_content_type(response, std::string(asset->content_type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Returning TRUE tells WebKit this handler will answer the reply, either at once with an error or
// later from the dispatcher's callback.
gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(
        reply, "The command request could not be read: it is not valid JSON.");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  std::string request(text != nullptr ? text : "");
  g_free(text);

  // Both are answered later on the main thread, so they are kept alive until then.
  webkit_script_message_reply_ref(reply);
  JSCContext* js = jsc_value_get_context(value);
  g_object_ref(js);
  // The dispatcher's callback may run on any thread, so the answer is posted to the main thread.
  // There the answer is returned as a string or an error message, and then both extra references
  // are released.
  state.dispatcher->dispatch(request, [reply, js](BridgeReply answer) {
    on_main_thread([reply, js, answer = std::move(answer)] {
      if (answer.ok) {
        JSCValue* result = jsc_value_new_string(js, answer.text.c_str());
        webkit_script_message_reply_return_value(reply, result);
        g_object_unref(result);
      } else {
        webkit_script_message_reply_return_error_message(reply, answer.text.c_str());
      }
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
  });
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!new_window && uri != nullptr && is_app_url(uri)) return FALSE;

  // Only the scheme is logged: a foreign address may carry secrets in its query.
  auto scheme = uri != nullptr ? url_scheme(uri) : std::nullopt;
  logger("shell")->warn("Refused {} to a {} page: only app://localhost may load in the app's window",
                        new_window ? "a new window" : "navigation", scheme.value_or("schemeless"));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Returning null means no new view is created for window.open or a target=_blank link.
GtkWidget* on_create_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Logs only whether the view has a URI, never the URI itself.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    logger("shell")->debug("Page load finished: {}", webkit_web_view_get_uri(view) != nullptr ? "app://localhost"
                                                                                                : "nothing");
  }
}

// Returning FALSE lets other handlers and WebKit's default failure handling go on.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer) {
  logger("shell")->error("The app's page failed to load: {}", error != nullptr ? error->message : "unknown error");
  return FALSE;
}

// A crash or the memory limit is named as such. Any other reason, including terminate_web_process,
// is logged as "ended on request". Without a web_process_lost hook, the page reloads at once. With
// the hook, the reload waits for the host's continuation.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED               ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                         : "ended on request";
  logger("shell")->error("The web view's process ended ({}); reloading the app", why);
  if (!state.runtime.web_process_lost) {
    webkit_web_view_reload(view);
    return;
  }
  // The page that started a call or a voice peer is gone: the host releases them before the
  // page comes back, so no microphone stays open behind a screen that does not show it.
  state.runtime.web_process_lost([&state] {
    // The continuation may be called off the main thread, and the view may be gone by then, so the
    // reload is posted to the main thread and checks the view first.
    on_main_thread([&state] {
      if (state.view != nullptr) webkit_web_view_reload(state.view);
    });
  });
}

// A driver asking for a view gets the main window's one view, created on first use.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  present_main_window(state);
  return state.view;
}

// The session reports the product name from the identity. Views it asks for come from
// on_automation_create_view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(state.context->identity.product_name).c_str());
  webkit_application_info_set_version(info, 0, 4, 2);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), &state);
  logger("shell")->info("Automation session started");
}

// Data and cache directories sit under the user's XDG data and cache folders, with the same
// subpath. Our references to the path strings and the data manager are released once the context
// holds what it needs.
WebKitWebContext* create_web_context(GtkShell::State& state) {
  // Web storage lives in the user's data folder, so the UI's few persisted values survive restarts.
  char* data_dir = g_build_filename(g_get_user_data_dir(), "zub", "webkit", nullptr);
  char* cache_dir = g_build_filename(g_get_user_cache_dir(), "zub", "webkit", nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                                    "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = new_web_context(data, web_memory_from_environment());
  g_object_unref(data);

  webkit_web_context_register_uri_scheme(context, "app", on_app_scheme_request, &state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  if (state.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &state);
  }
  return context;
}

}  // namespace

WebKitWebView* create_web_view(GtkShell::State& state) {
  // The web context is created once and kept in state, so any later view shares it.
  if (state.web_context == nullptr) state.web_context = create_web_context(state);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge scripts are installed before the view exists. The "::zub" detail limits the handler
  // to messages sent to the script handler of that name.
  install_bridge(content, state.context->page);
  g_signal_connect(content, "script-message-with-reply-received::zub", G_CALLBACK(on_bridge_message), &state);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            state.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Developer tools turn on when ZUB_DEVTOOLS is set at all, with any value, even an empty one.
  webkit_settings_set_enable_developer_extras(settings, g_getenv("ZUB_DEVTOOLS") != nullptr);
  apply_web_memory(settings, web_memory_from_environment());
  // The page is drawn without compositing layers: the UI is a flat document with a few small
  // CSS animations, and layer tiles rendered in software cost the web process about 100 MiB
  // (166 against 60 MiB of anonymous memory on the home screen under Xvfb) and a live call
  // several times the CPU. ZUB_COMPOSITING=1 brings the layers back, for comparing the two.
  if (g_strcmp0(g_getenv("ZUB_COMPOSITING"), "1") != 0) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  // Every handler receives &state, so the state must outlive the view.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
  g_signal_connect(view, "create", G_CALLBACK(on_create_window), &state);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &state);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
  return view;
}

}  // namespace zub::shell::gtk
