/*
 * Builds the shell context from embedded configuration and the inputs, first checking that the
 * assets and granted operations are usable. generate_context runs that on a large-stack thread and
 * turns any failure into a fatal exit.
 */
#include "lib/app_context.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "lib/large_stack.h"
#include "shell/asset_resolver.h"

namespace zub {
namespace {

std::string machine_arch() {
  utsname names{};
  // Falls back to "unknown" when uname fails.
  return uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

}  // namespace

shell::ShellContext build_context(const ContextInputs& inputs) {
  if (inputs.assets == nullptr || inputs.getenv == nullptr) {
    throw std::runtime_error("the context was built without assets or environment");
  }
  shell::AssetResolver resolver(*inputs.assets);
  const shell::EmbeddedAsset* index = resolver.find("/index.html");
  if (index == nullptr) throw std::runtime_error("the embedded UI has no /index.html; rebuild with `make run`");
  // Fails when the embedded page is present but decompress_asset does not succeed on it.
  if (!shell::decompress_asset(*index)) throw std::runtime_error("the embedded /index.html is corrupt");
  for (const auto& area : config::granted_operations()) {
    if (area.commands.empty()) throw std::runtime_error("the granted operations list an empty area");
  }

  shell::ShellContext context;
  context.identity = config::identity();
  context.window = config::main_window();
  context.plugins = config::plugins();
  context.assets = inputs.assets;
  context.arguments = inputs.arguments;
  context.page = shell::PageConfig{config::effective_service_urls(inputs.getenv), "linux", machine_arch(),
                                   std::string(context.identity.version)};
  return context;
}

void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(kFatalStatus);
}

shell::ShellContext generate_context(const ContextInputs& inputs) {
  std::optional<shell::ShellContext> context;
  std::string failure;
  // Exceptions are caught inside the thread and carried out as text, since they cannot cross back
  // to this one.
  bool started = run_on_large_stack("gen-app-context", kContextStackBytes, [&] {
    try {
      context = build_context(inputs);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  });
  if (!started) fatal("unable to create thread with 8MiB stack");
  // A started thread with no context means build_context threw; its message goes into the fatal
  // line.
  if (!context) fatal("The generated application context failed during creation: " + failure);
  return std::move(*context);
}

}  // namespace zub
