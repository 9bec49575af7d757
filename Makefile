# Zub — the two commands of the README are `make run` and `make test`.
# Each area keeps its own targets in <area>/build.mk; this file only ties them together.

SHELL := /bin/bash
.DEFAULT_GOAL := run
ROOT := $(abspath .)

.PHONY: bootstrap run test bench lint fuzz e2e
bootstrap:
	@./scripts/bootstrap

include ui/build.mk
include core/build.mk
include core/call.mk
include core/voice.mk
include localservice/build.mk
include localservice/speech.mk
include e2e/build.mk

# Opens the app against the local service; the service stops when the app exits. The app is
# the optimised build with debug information; `make run CORE_PRESET=debug` runs the debug build.
run: CORE_PRESET = release
run: bootstrap ui-build core-build localservice-build speech-build core-install-desktop-file
	@CORE_PRESET=$(CORE_PRESET) ./scripts/run-app

# Lint first: type checks and ESLint of the UI, the local service and the flows are cheap and
# name the fault before the long suites run. Each stage is timed; the table at the end (also
# printed when a stage fails) shows where the time went. A stage written `stage:after` runs in
# a second lane once the stage `after` has finished, beside the builds that follow it: the
# suites that mostly wait on real time then overlap the compiles (scripts/run-stages explains
# the lanes). `make test ZUB_TEST_LANES=1` runs every stage one after another, output live.
TEST_STAGES := ui-lint localservice-lint e2e-lint ui-test:e2e-lint \
  speech-build localservice-test:speech-build speech-test:speech-build \
  ui-build core-build core-test:core-build e2e:core-build \
  core-build-asan core-test-asan:core-build-asan core-build-tsan core-test-tsan:core-build-tsan
ZUB_TEST_LANES ?= 2
test: bootstrap
	@MAKE="$(MAKE)" ZUB_TEST_LANES="$(ZUB_TEST_LANES)" ZUB_STAGES_FIGURE=make-test scripts/run-stages $(TEST_STAGES)

bench: bootstrap core-bench host-bench voice-bench speech-bench localservice-bench ui-bench e2e-bench

lint: bootstrap ui-lint localservice-lint core-lint e2e-lint

fuzz: bootstrap core-fuzz
