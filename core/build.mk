# Core targets. The app embeds dist/, so the UI is built first.
.PHONY: core-build core-test core-lint core-install-desktop-file host-bench core-package install
CORE_PRESET ?= debug
CORE_APP = build/$(CORE_PRESET)/src/lib/zub

core-build: ui-build
	cd core && cmake --preset $(CORE_PRESET) >/dev/null
	cd core && cmake --build --preset $(CORE_PRESET) -j2

core-test: core-build
	cd core && ctest --preset $(CORE_PRESET) -j2

# A sanitizer preset's build and its tests as two steps, so `make test` times them apart.
# They build no app: the presets turn it off.
CORE_SANITIZER_PRESETS := asan tsan
.PHONY: $(CORE_SANITIZER_PRESETS:%=core-build-%) $(CORE_SANITIZER_PRESETS:%=core-test-%)
$(CORE_SANITIZER_PRESETS:%=core-build-%): core-build-%:
	cd core && cmake --preset $* >/dev/null
	cd core && cmake --build --preset $* -j2

$(CORE_SANITIZER_PRESETS:%=core-test-%): core-test-%: core-build-%
	cd core && ctest --preset $* -j2

# clang-tidy over our own sources (needs the compile database of a configured build), plus
# a check of the .desktop file.
core-lint: core-build
	@find core/src/lib core/src/shell core/config -name '*.cpp' -print0 | \
	  xargs -0 -P 2 -n 4 clang-tidy -p build/$(CORE_PRESET) --quiet --warnings-as-errors='*' 2>/dev/null
	@sed -e 's|@EXEC@|/usr/bin/zub|g' core/config/com.zub.app.desktop.in >build/com.zub.app.desktop
	desktop-file-validate build/com.zub.app.desktop

core-install-desktop-file: core-build
	core/config/install-desktop-file $(CORE_APP)

# Start-up time and memory of the app under Xvfb; prints figures.
host-bench: core-build
	cd e2e && ZUB_APP=$(ROOT)/$(CORE_APP) npx tsx bench/host-startup.ts 7

# A release package of the optimised build: build/zub-<version>-linux-<arch>.tar.gz.
core-package: CORE_PRESET = release
core-package: core-build
	core/config/package-app build/$(CORE_PRESET) build/zub-linux-$$(uname -m).tar.gz

# Installs that package for the current user under the data folder, with ~/.local/bin/zub.
install: bootstrap core-package
	core/config/install-app build/zub-linux-$$(uname -m).tar.gz
