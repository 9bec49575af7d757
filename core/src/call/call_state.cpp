/*
 * Builds the engine state, with journals kept under the default journal root.
 */
#include "call/call_state.h"

#include "call/journal.h"

namespace zub::call {

CallState::CallState() : journals(std::make_shared<JournalStore>(default_journal_root())) {}

}  // namespace zub::call
