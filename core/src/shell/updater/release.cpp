/*
 * Turns the update endpoint's answer into a CheckOutcome. A 204, or a version not newer than the
 * running one, is NoUpdate. Any other non-2xx status, or a body that cannot be read, is a
 * CheckFailure. Otherwise the offer's version, notes, date, URL and signature are returned. Every
 * reading error is thrown and caught in one place, where its message becomes the failure text.
 */
#include "shell/updater/release.h"

#include <nlohmann/json.hpp>

#include "shell/log.h"
#include "shell/updater/version.h"

namespace zub::shell::updater {
namespace {

using nlohmann::json;

std::string text_field(const json& object, const char* name, bool required) {
  auto it = object.find(name);
  // A null counts as missing: an optional field gives an empty text, and a required one throws.
  if (it == object.end() || it->is_null()) {
    if (required) throw std::runtime_error(std::string("missing field `") + name + "`");
    return {};
  }
  if (!it->is_string()) throw std::runtime_error(std::string("field `") + name + "` is not a text");
  return it->get<std::string>();
}

ReleaseOffer read_description(std::string_view body, std::string_view platform) {
  json description = json::parse(body);  // throws with the parser's reason
  if (!description.is_object()) throw std::runtime_error("the release description is not a JSON object");
  ReleaseOffer offer;
  offer.version = text_field(description, "version", true);
  offer.notes = text_field(description, "notes", false);
  offer.pub_date = text_field(description, "pub_date", false);
  // A `platforms` object selects this platform's url and signature; without one, both are read
  // from the top level, and version, notes and date are always read from the top level.
  if (auto platforms = description.find("platforms"); platforms != description.end()) {
    if (!platforms->is_object()) throw std::runtime_error("field `platforms` is not an object");
    auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end() || !entry->is_object()) {
      throw std::runtime_error("the release has no entry for the platform `" + std::string(platform) + "`");
    }
    offer.url = text_field(*entry, "url", true);
    offer.signature = text_field(*entry, "signature", true);
  } else {
    offer.url = text_field(description, "url", true);
    offer.signature = text_field(description, "signature", true);
  }
  if (!parse_version(offer.version)) throw std::runtime_error("`" + offer.version + "` is not a version like 1.2.3");
  return offer;
}

}  // namespace

CheckOutcome read_release_answer(long status, std::string_view body, std::string_view platform,
                                 std::string_view running_version) {
  if (status == 204) {
    logger("updater")->debug("update endpoint returned 204 No Content");
    return NoUpdate{};
  }
  if (status < 200 || status > 299) return CheckFailure{"update endpoint did not respond with a successful status code"};
  try {
    ReleaseOffer offer = read_description(body, platform);
    // An offer equal to or older than the running version means no update rather than a failure.
    if (!is_newer(offer.version, running_version)) return NoUpdate{};
    return offer;
  } catch (const std::exception& error) {
    return CheckFailure{std::string("failed to deserialize update response: ") + error.what()};
  }
}

}  // namespace zub::shell::updater
