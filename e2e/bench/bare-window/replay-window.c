/* The floor for the app's CPU during a call: the bare window (one GTK window, one WebKitGTK
 * view, 1200 × 800 like the app's, drawn without compositing layers like the app's) whose page
 * is a plain list, fed recorded host events the way the app feeds its page. Each event calls
 * one fixed function in an isolated world with {event, payload} as arguments; that world posts
 * it to the page, which parses the JSON and writes transcript lines into the list. No framework,
 * nothing else drawn.
 *
 * Driven over stdin, one command a line:
 *   play <file>   replays the stretch in <file> with its original timing, then prints
 *                 "Played <n> events in <ms> ms"
 *   lines         prints "Lines <n>": how many transcript lines the page holds
 * A stretch file is tab-separated text: a first line "duration\t<ms>", then one line per event,
 * "<ms from the stretch's start>\t<event name>\t<payload JSON on one line>". End of input quits.
 * Prints "Page load finished" once the page is ready, like the app does. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

#define WORLD "bench-bridge"

/* The page keeps one line per transcript segment: an interim result rewrites its line, the
 * final one settles it; a new line keeps the end of the list in view, as a live transcript does. */
static const char *const PAGE =
    "<!doctype html><html><head><meta charset=\"utf-8\"><style>"
    "body{font:14px sans-serif;margin:16px}li{padding:4px 0}</style></head><body>"
    "<ul id=\"lines\"></ul><script>"
    "const list = document.getElementById('lines');"
    "const lines = new Map();"
    "window.addEventListener('message', (message) => {"
    "  const data = message.data;"
    "  if (message.source !== window || !data || data.channel !== 'bench-bridge' || data.kind !== 'event') return;"
    "  let payload; try { payload = JSON.parse(data.payload); } catch { return; }"
    "  if (data.event !== 'call-event' || !payload || payload.type !== 'transcript' || !payload.segment) return;"
    "  const segment = payload.segment;"
    "  let line = lines.get(segment.id);"
    "  const added = !line;"
    "  if (added) { line = document.createElement('li'); lines.set(segment.id, line); list.appendChild(line); }"
    "  line.textContent = (segment.speaker || '') + ': ' + segment.text;"
    "  if (added) line.scrollIntoView({ block: 'end' });"
    "});"
    "</script></body></html>";

/* The relay in the isolated world, shaped like the app's: it also listens to the page's
 * messages, as the app's relay does for requests. */
static const char *const RELAY =
    "(() => {"
    "  const CHANNEL = 'bench-bridge';"
    "  const post = (message) => window.postMessage(Object.assign({ channel: CHANNEL }, message), '*');"
    "  window.addEventListener('message', (event) => {"
    "    const message = event.data;"
    "    if (event.source !== window || !message || message.channel !== CHANNEL || message.kind !== 'invoke') return;"
    "  });"
    "  globalThis.__benchDeliver = (event, payload) => post({ kind: 'event', event, payload });"
    "})();";

static const char *const DELIVER =
    "if (typeof globalThis.__benchDeliver === \"function\") globalThis.__benchDeliver(String(event), String(payload));";

typedef struct {
  gint64 at_us;
  char *event;
  char *payload;
} Event;

typedef struct {
  WebKitWebView *view;
  GPtrArray *events; /* of Event*, NULL when no stretch plays */
  guint next;
  gint64 started_us;
  gint64 duration_us;
  guint timer;
} Replay;

static void free_event(gpointer data) {
  Event *event = data;
  g_free(event->event);
  g_free(event->payload);
  g_free(event);
}

static void deliver(WebKitWebView *view, const Event *event) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event->event));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(event->payload));
  webkit_web_view_call_async_javascript_function(view, DELIVER, -1, g_variant_builder_end(&arguments), WORLD,
                                                 "about:blank", NULL, NULL, NULL);
}

static gboolean on_tick(gpointer data);

/* Delivers every event that is due, then sleeps until the next one (or the stretch's end). */
static void schedule(Replay *replay) {
  gint64 now = g_get_monotonic_time() - replay->started_us;
  while (replay->next < replay->events->len) {
    const Event *event = g_ptr_array_index(replay->events, replay->next);
    if (event->at_us > now) break;
    deliver(replay->view, event);
    replay->next++;
  }
  gint64 due = replay->next < replay->events->len ? ((const Event *)g_ptr_array_index(replay->events, replay->next))->at_us
                                                   : replay->duration_us;
  if (replay->next >= replay->events->len && now >= replay->duration_us) {
    printf("Played %u events in %" G_GINT64_FORMAT " ms\n", replay->events->len, now / 1000);
    fflush(stdout);
    g_ptr_array_unref(replay->events);
    replay->events = NULL;
    replay->timer = 0;
    return;
  }
  replay->timer = g_timeout_add((guint)((due - now + 999) / 1000), on_tick, replay);
}

static gboolean on_tick(gpointer data) {
  schedule(data);
  return G_SOURCE_REMOVE;
}

/* Reads a stretch file; NULL (and a message on stderr) when it cannot be read. */
static GPtrArray *read_stretch(const char *path, gint64 *duration_us) {
  gchar *text = NULL;
  GError *error = NULL;
  if (!g_file_get_contents(path, &text, NULL, &error)) {
    fprintf(stderr, "Cannot read the stretch %s: %s\n", path, error->message);
    g_error_free(error);
    return NULL;
  }
  GPtrArray *events = g_ptr_array_new_with_free_func(free_event);
  gchar **lines = g_strsplit(text, "\n", -1);
  *duration_us = 0;
  for (gchar **line = lines; *line != NULL; line++) {
    if (**line == '\0') continue;
    gchar **fields = g_strsplit(*line, "\t", 3);
    if (g_strcmp0(fields[0], "duration") == 0 && fields[1] != NULL) {
      *duration_us = (gint64)(g_ascii_strtod(fields[1], NULL) * 1000);
    } else if (fields[1] != NULL && fields[2] != NULL) {
      Event *event = g_new0(Event, 1);
      event->at_us = (gint64)(g_ascii_strtod(fields[0], NULL) * 1000);
      event->event = g_strdup(fields[1]);
      event->payload = g_strdup(fields[2]);
      g_ptr_array_add(events, event);
    }
    g_strfreev(fields);
  }
  g_strfreev(lines);
  g_free(text);
  return events;
}

static void on_line_count(GObject *view, GAsyncResult *result, gpointer data) {
  (void)data;
  GError *error = NULL;
  JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == NULL) {
    fprintf(stderr, "Cannot count the page's lines: %s\n", error->message);
    g_error_free(error);
    return;
  }
  printf("Lines %d\n", jsc_value_to_int32(value));
  fflush(stdout);
  g_object_unref(value);
}

static gboolean on_command(GIOChannel *input, GIOCondition condition, gpointer data) {
  Replay *replay = data;
  gchar *line = NULL;
  GIOStatus status = (condition & G_IO_IN) ? g_io_channel_read_line(input, &line, NULL, NULL, NULL) : G_IO_STATUS_EOF;
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  if (line != NULL) g_strchomp(line);
  if (line != NULL && g_str_has_prefix(line, "play ") && replay->events == NULL) {
    replay->events = read_stretch(line + 5, &replay->duration_us);
    if (replay->events != NULL) {
      replay->next = 0;
      replay->started_us = g_get_monotonic_time();
      schedule(replay);
    }
  } else if (g_strcmp0(line, "lines") == 0) {
    webkit_web_view_evaluate_javascript(replay->view, "document.querySelectorAll('li').length", -1, NULL, NULL, NULL,
                                        on_line_count, NULL);
  } else if (line != NULL && *line != '\0') {
    fprintf(stderr, "Unknown command or a stretch still playing: %s\n", line);
  }
  g_free(line);
  return G_SOURCE_CONTINUE;
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) {
    printf("Page load finished\n");
    fflush(stdout);
  }
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);

  WebKitUserContentManager *content = webkit_user_content_manager_new();
  WebKitUserScript *relay = webkit_user_script_new_for_world(RELAY, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, WORLD, NULL, NULL);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(relay);
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  Replay replay = {.view = WEBKIT_WEB_VIEW(view)};
  GIOChannel *input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_command, &replay);

  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), PAGE, "http://127.0.0.1/");
  gtk_widget_show_all(window);
  gtk_main();
  g_io_channel_unref(input);
  if (replay.events != NULL) g_ptr_array_unref(replay.events);
  return 0;
}
