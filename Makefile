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

# Opens the app against the local service; the service stops when the app exits. It opens the
# optimised build (RUN_PRESET=debug for the debug one); the tests keep using CORE_PRESET.
RUN_PRESET ?= release
run: bootstrap ui-build localservice-build speech-build
	$(MAKE) --no-print-directory CORE_PRESET=$(RUN_PRESET) core-build core-install-desktop-file
	@CORE_PRESET=$(RUN_PRESET) ./scripts/run-app

test: bootstrap
	$(MAKE) ui-test localservice-test speech-test core-test core-test-sanitizers e2e

bench: bootstrap core-bench host-bench voice-bench speech-bench localservice-bench ui-bench e2e-bench

lint: bootstrap ui-lint localservice-lint core-lint e2e-lint

fuzz: bootstrap core-fuzz
