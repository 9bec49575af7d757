# Core targets. The app embeds dist/, so the UI is built first.
.PHONY: core-build core-test core-lint core-install-desktop-file host-bench
CORE_PRESET ?= debug

core-build: ui-build
	cmake --preset $(CORE_PRESET) >/dev/null
	cmake --build --preset $(CORE_PRESET)

core-test: core-build
	ctest --preset $(CORE_PRESET)

core-lint:
	@echo "core-lint: nothing yet"

host-bench:
	@echo "host-bench: nothing yet"

core-install-desktop-file:
	@echo "core-install-desktop-file: nothing yet"
