#pragma once

namespace zub {

// Starts the desktop app and returns its exit status when it quits. The process entry
// calls this and nothing else.
int run(int argc, char** argv);

}  // namespace zub
