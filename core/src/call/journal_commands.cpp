/*
 * Turns the page's journal commands into calls on the JournalStore held in CallState, and parses
 * the `journal` argument of start_call. Each command reads its string arguments with string_arg
 * and answers with the first argument error it finds. Otherwise it passes the store's
 * JournalResult to answer, which turns an error text into an error outcome and a value into JSON.
 * All four commands are registered as blocking because they touch files.
 */
#include "call/journal_commands.h"

#include "call/call_state.h"
#include "call/journal.h"

namespace zub::call {
namespace {

namespace asio = boost::asio;
using shell::CommandContext;
using shell::CommandOutcome;

// Example: invalid("key", "journal_read", "a string") gives "invalid args `key` for command
// `journal_read`: expected a string".
std::string invalid(const char* key, const char* command, const char* expected) {
  return std::string("invalid args `") + key + "` for command `" + command + "`: expected " + expected;
}

// Reads a required string argument; an error text when it is missing or not a string.
std::variant<std::string, std::string> string_arg(const nlohmann::json& args, const char* key, const char* command) {
  // Both alternatives are std::string, so plain construction from a string would be ambiguous;
  // in_place_index picks 0 for a value and 1 for an error.
  if (!args.is_object()) return std::variant<std::string, std::string>(std::in_place_index<1>, invalid(key, command, "a string"));
  auto it = args.find(key);
  // A missing key and a non-string value give the same text; an empty string passes here.
  if (it == args.end() || !it->is_string()) {
    return std::variant<std::string, std::string>(std::in_place_index<1>, invalid(key, command, "a string"));
  }
  return std::variant<std::string, std::string>(std::in_place_index<0>, it->get<std::string>());
}

// Throws instead of answering with an error when CallState or its store is absent, so every
// command below assumes registration happened first.
std::shared_ptr<JournalStore> store(CommandContext& ctx) {
  auto state = ctx.state.get<CallState>();
  if (!state || !state->journals) throw std::logic_error("CallState is not registered");
  return state->journals;
}

// T is always given explicitly at the call sites, because a lambda argument cannot deduce T
// through std::function.
template <typename T>
CommandOutcome answer(const JournalResult<T>& result, const std::function<nlohmann::ordered_json(const T&)>& to_json) {
  if (const auto* error = std::get_if<std::string>(&result)) return CommandOutcome::error(*error);
  return CommandOutcome::ok(to_json(std::get<T>(result)));
}

// Commands whose store call returns std::monostate answer with JSON null on success.
const auto kNull = [](const std::monostate&) { return nlohmann::ordered_json(nullptr); };

asio::awaitable<CommandOutcome> journal_note(nlohmann::json args, CommandContext ctx) {
  auto account = string_arg(args, "account", "journal_note");
  auto key = string_arg(args, "key", "journal_note");
  auto kind = string_arg(args, "kind", "journal_note");
  // Arguments are checked in the order account, key, kind, and only the first error is returned.
  for (auto* arg : {&account, &key, &kind}) {
    if (arg->index() == 1) co_return CommandOutcome::error(std::get<1>(*arg));
  }
  const std::string kind_text = std::get<0>(kind);
  if (kind_text != "call" && kind_text != "practice") {
    co_return CommandOutcome::error(invalid("kind", "journal_note", "\"call\" or \"practice\""));
  }
  // args is known to be an object here, since string_arg rejected anything else above.
  auto note = args.find("note");
  if (note == args.end() || !note->is_object()) co_return CommandOutcome::error(invalid("note", "journal_note", "an object"));
  co_return answer<std::monostate>(
      store(ctx)->append_note(std::get<0>(account), std::get<0>(key), kind_text, nlohmann::ordered_json(*note)), kNull);
}

asio::awaitable<CommandOutcome> journal_list(nlohmann::json args, CommandContext ctx) {
  auto account = string_arg(args, "account", "journal_list");
  if (account.index() == 1) co_return CommandOutcome::error(std::get<1>(account));
  // Summaries keep the order list returns; an empty list answers [].
  co_return answer<std::vector<JournalSummary>>(store(ctx)->list(std::get<0>(account)), [](const auto& list) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const JournalSummary& summary : list) out.push_back(journal_summary_json(summary));
    return out;
  });
}

asio::awaitable<CommandOutcome> journal_read(nlohmann::json args, CommandContext ctx) {
  auto account = string_arg(args, "account", "journal_read");
  auto key = string_arg(args, "key", "journal_read");
  for (auto* arg : {&account, &key}) {
    if (arg->index() == 1) co_return CommandOutcome::error(std::get<1>(*arg));
  }
  co_return answer<nlohmann::ordered_json>(store(ctx)->read(std::get<0>(account), std::get<0>(key)),
                                           [](const nlohmann::ordered_json& json) { return json; });
}

asio::awaitable<CommandOutcome> journal_mark_saved(nlohmann::json args, CommandContext ctx) {
  auto account = string_arg(args, "account", "journal_mark_saved");
  auto key = string_arg(args, "key", "journal_mark_saved");
  for (auto* arg : {&account, &key}) {
    if (arg->index() == 1) co_return CommandOutcome::error(std::get<1>(*arg));
  }
  co_return answer<std::monostate>(store(ctx)->mark_saved(std::get<0>(account), std::get<0>(key)), kNull);
}

}  // namespace

// Null is not an object and gets this error, so a caller that treats null as "no journal" has to
// check for it before calling.
std::variant<JournalArgs, std::string> parse_journal_args(const nlohmann::json& value) {
  if (!value.is_object()) return invalid("journal", "start_call", "an object or null");
  JournalArgs args;
  auto account = value.find("account");
  // The account must be a non-empty string.
  if (account == value.end() || !account->is_string() || account->get<std::string>().empty()) {
    return invalid("journal.account", "start_call", "the signed-in account id");
  }
  args.account = account->get<std::string>();
  auto key = value.find("key");
  // The key gets its own user-facing text instead of the generic invalid() form.
  if (key == value.end() || !key->is_string() || !valid_journal_key(key->get<std::string>())) {
    return std::string("Invalid journal key: use 1 to 128 letters, digits, '-' or '_'.");
  }
  args.key = key->get<std::string>();
  // Absent or null leaves 0; a negative or non-number value is rejected, e.g. -1.5 fails and 12
  // becomes 12.0.
  if (auto offset = value.find("offsetSecs"); offset != value.end() && !offset->is_null()) {
    if (!offset->is_number() || offset->get<double>() < 0) return invalid("journal.offsetSecs", "start_call", "a number of seconds");
    args.offset_secs = offset->get<double>();
  }
  // Unlike the other fields, a non-string language is silently ignored and leaves the default.
  if (auto language = value.find("language"); language != value.end() && language->is_string()) {
    args.language = language->get<std::string>();
  }
  // kind may be left out, but if present it must be exactly "call"; "practice", which journal_note
  // accepts, is rejected here.
  if (auto kind = value.find("kind"); kind != value.end() && !(kind->is_string() && *kind == "call")) {
    return invalid("journal.kind", "start_call", "\"call\"");
  }
  return args;
}

nlohmann::ordered_json journal_error_event(const std::string& message) {
  nlohmann::ordered_json event;
  event["type"] = "journal_error";
  event["message"] = message;
  return event;
}

void register_journal_commands(shell::CommandTable& table) {
  // File work: never on the pool the streaming tasks share.
  table.add_blocking("journal_note", journal_note);
  table.add_blocking("journal_list", journal_list);
  table.add_blocking("journal_read", journal_read);
  table.add_blocking("journal_mark_saved", journal_mark_saved);
}

}  // namespace zub::call
