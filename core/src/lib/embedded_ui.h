#pragma once
// The UI build embedded at compile time (generated from dist/ by shell/tools/embed-assets.mjs).

#include "shell/embedded_assets.h"

namespace zub {

const shell::EmbeddedAssetTable& embedded_ui();

}  // namespace zub
