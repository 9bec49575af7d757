# Whole-program flows against the real app in its real window (Xvfb, private session bus,
# private PulseAudio, the local service, WebKitWebDriver). Each flow starts and stops its own
# rig. Screenshots land in build/e2e/.
.PHONY: e2e e2e-repeat e2e-bench e2e-lint
E2E_RUNS ?= 5

e2e: core-build speech-build
	cd e2e && npx vitest run

# The flows several times in a row, stopping at the first failure: a check for flakiness.
e2e-repeat: core-build speech-build
	cd e2e && for run in $$(seq 1 $(E2E_RUNS)); do \
	  echo "== e2e run $$run of $(E2E_RUNS)"; npx vitest run || exit 1; done

# Figures only: transcript latency from the end of a sentence to the page, and the app's CPU
# use during a one-minute call.
e2e-bench: core-build speech-build
	cd e2e && npx tsx bench/transcript-latency.ts

e2e-lint:
	cd e2e && npx tsc --noEmit -p .
