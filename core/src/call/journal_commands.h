#pragma once
// The journal's commands for the page: journal_note, journal_list, journal_read and
// journal_mark_saved, and the `journal` argument of start_call.

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

#include "shell/command.h"

namespace zub::call {

struct JournalArgs {
  std::string account;
  std::string key;
  double offset_secs = 0;
  std::string language;
};

// start_call's `journal`: { account, key, offsetSecs, language, kind: "call" }; an error text otherwise.
std::variant<JournalArgs, std::string> parse_journal_args(const nlohmann::json& value);

// {"type":"journal_error","message":"..."} on call-event.
nlohmann::ordered_json journal_error_event(const std::string& message);

void register_journal_commands(shell::CommandTable& table);

}  // namespace zub::call
