#pragma once
// The text of a GStreamer error message, for log lines and the user's error.

#include <gst/gst.h>

#include <string>

namespace zub::audio {

inline std::string error_text(GstMessage* message) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &err, &debug);
  std::string text = err ? err->message : "unknown audio error";
  if (err) g_error_free(err);
  g_free(debug);
  return text;
}

}  // namespace zub::audio
