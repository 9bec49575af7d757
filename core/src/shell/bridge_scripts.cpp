/*
 * Builds the JavaScript that connects the page to the native side. The page script defines a
 * frozen window.__ZUB__ with invoke, listen and config, and talks only through window.postMessage
 * on the "zub-bridge" channel. The isolated script relays each invoke as a {command, args} JSON
 * request to the zub WebKit message handler and posts back a reply with the same id. Native events
 * reach the page through __zubDeliver, which posts an event message for the page's listeners.
 */
#include "shell/bridge_scripts.h"

#include <nlohmann/json.hpp>

namespace zub::shell {
namespace {

using nlohmann::json;

// Both worlds see the same window; messages carry this channel name and are accepted only
// when they come from this very window, never from a frame.
constexpr const char* kPageScript = R"JS((() => {
  if (window.top !== window || window.__ZUB__) return;
  const CHANNEL = "zub-bridge";
  const config = Object.freeze(__ZUB_CONFIG__);
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;

  window.addEventListener("message", (event) => {
    const message = event.data;
    if (event.source !== window || !message || message.channel !== CHANNEL) return;
    if (message.kind === "reply") {
      const call = pending.get(message.id);
      if (!call) return;
      pending.delete(message.id);
      if (!message.ok) { call.reject(new Error(message.error)); return; }
      try { call.resolve(JSON.parse(message.value)); } catch (error) { call.reject(error); }
    } else if (message.kind === "event") {
      const handlers = listeners.get(message.event);
      if (!handlers || handlers.size === 0) return;
      let payload;
      try { payload = JSON.parse(message.payload); } catch (error) { return; }
      for (const handler of Array.from(handlers)) {
        try { handler(payload); } catch (error) { console.error("[Zub] event listener failed:", error); }
      }
    }
  });

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      if (typeof command !== "string" || command === "") {
        reject(new Error("invoke needs a command name"));
        return;
      }
      let text;
      try {
        text = JSON.stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(new Error("The arguments of " + command + " cannot be sent: " + error.message));
        return;
      }
      const id = nextId++;
      pending.set(id, { resolve, reject });
      window.postMessage({ channel: CHANNEL, kind: "invoke", id, command, args: text }, "*");
    });
  }

  function listen(event, handler) {
    if (typeof handler !== "function") throw new TypeError("listen needs a handler function");
    let handlers = listeners.get(event);
    if (!handlers) { handlers = new Set(); listeners.set(event, handlers); }
    const entry = (payload) => handler(payload);
    handlers.add(entry);
    return () => { handlers.delete(entry); };
  }

  Object.defineProperty(window, "__ZUB__", {
    value: Object.freeze({ invoke, listen, config }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

// Exits in frames, when __zubDeliver already exists (so a second run adds no second listener), or
// when the zub handler is missing. Only invoke messages are forwarded, and a rejection's message
// becomes the reply's error text.
constexpr const char* kIsolatedScript = R"JS((() => {
  if (window.top !== window || typeof globalThis.__zubDeliver === "function") return;
  const CHANNEL = "zub-bridge";
  const core = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zub;
  if (!core) return;
  const post = (message) => window.postMessage(Object.assign({ channel: CHANNEL }, message), "*");

  window.addEventListener("message", (event) => {
    const message = event.data;
    if (event.source !== window || !message || message.channel !== CHANNEL || message.kind !== "invoke") return;
    const id = message.id;
    const request = JSON.stringify({ command: String(message.command), args: String(message.args) });
    core.postMessage(request).then(
      (value) => post({ kind: "reply", id, ok: true, value: String(value) }),
      (error) => post({ kind: "reply", id, ok: false, error: error && error.message ? error.message : String(error) }),
    );
  });

  globalThis.__zubDeliver = (event, payload) => post({ kind: "event", event, payload });
})();
)JS";

}  // namespace

std::string page_bridge_script(const PageConfig& config) {
  // The page reads these values as the frozen window.__ZUB__.config.
  json values = {
      {"serviceUrl", config.urls.service_url}, {"realtimeUrl", config.urls.realtime_url},
      {"calendarUrl", config.urls.calendar_url}, {"platform", config.platform},
      {"arch", config.arch}, {"version", config.version},
  };
  std::string script = kPageScript;
  const std::string placeholder = "__ZUB_CONFIG__";
  script.replace(script.find(placeholder), placeholder.size(),
                 values.dump(-1, ' ', true, json::error_handler_t::replace));
  return script;
}

// No substitution here: the isolated script carries no configuration.
std::string isolated_bridge_script() { return kIsolatedScript; }

std::string_view deliver_event_body() {
  // Body of a function taking event and payload. It coerces both to strings and does nothing when
  // __zubDeliver is undefined. The page listener JSON-parses the payload and drops any event that
  // fails to parse.
  return "if (typeof globalThis.__zubDeliver === \"function\") globalThis.__zubDeliver(String(event), String(payload));";
}

}  // namespace zub::shell
