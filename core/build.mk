# Core targets. The app embeds dist/, so the UI is built first.
.PHONY: core-build core-test core-bench core-lint core-fuzz core-install-desktop-file
CORE_PRESET ?= debug

core-build: ui-build
	cmake --preset $(CORE_PRESET) >/dev/null
	cmake --build --preset $(CORE_PRESET)

core-test: core-build
	ctest --preset $(CORE_PRESET)

core-bench: ui-build
	cmake --preset release >/dev/null
	cmake --build --preset release

core-lint:
	@echo "core-lint: nothing yet"

core-fuzz:
	@echo "core-fuzz: nothing yet"

core-install-desktop-file:
	@echo "core-install-desktop-file: nothing yet"
