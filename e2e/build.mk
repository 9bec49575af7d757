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

# Figures only: the home screen's memory and idle CPU and the start-up paints beside a bare
# WebKitGTK window, transcript latency from the end of a sentence to the page, the app's
# CPU use during a call beside a bare window fed the same events, and the word error rate of each side of a call, alone, mixed and
# with the speakers' echo.
e2e-bench: core-build speech-build
	cd e2e && npx tsx bench/home-memory.ts 3 && npx tsx bench/start-paint.ts 5
	cd e2e && npx tsx bench/transcript-latency.ts && npx tsx bench/live-call-screen-cpu.ts
	cd e2e && npx tsx bench/review-render.ts && npx tsx bench/sides-accuracy.ts

# Type checks, then ESLint through the UI's install (the flows have none of their own).
e2e-lint:
	cd e2e && npx tsc --noEmit -p .
	ui/node_modules/.bin/eslint -c ui/eslint.node.config.js e2e

# Drawing times of the review screens in the real window; prints figures. REVIEW_BENCH_BUILDS
# compares app builds run by run ("before=/tmp/zub-old after=build/debug/src/lib/zub").
.PHONY: review-bench
REVIEW_BENCH_RUNS ?= 1
review-bench: core-build
	cd e2e && npx tsx bench/review-render.ts $(REVIEW_BENCH_RUNS) $(REVIEW_BENCH_BUILDS)

# Memory and idle CPU of the signed-in home screen beside a bare GTK + WebKitGTK window.
.PHONY: home-bench
home-bench: core-build localservice-build
	cd e2e && npx tsx bench/home-memory.ts $(HOME_BENCH_RUNS)
HOME_BENCH_RUNS ?= 3

# A long live call (LONG_CALL_MINUTES, 20 by default) with a reconnect half way: dropped
# audio, the transcript, memory growth from LONG_CALL_FROM_MINUTE to the end and
# responsiveness. Figures only; not part of make test.
.PHONY: e2e-endurance
LONG_CALL_MINUTES ?= 20
LONG_CALL_FROM_MINUTE ?= 2
e2e-endurance: core-build speech-build
	cd e2e && npx tsx bench/long-call.ts $(LONG_CALL_MINUTES) $(LONG_CALL_FROM_MINUTE)

# The performance budget in one table (figure, value, floor, ratio, goal): runs the benches
# that measure the budget's figures with ZUB_BENCH_FIGURES set, so each also appends its
# figures as JSON lines, then prints the table from those lines. A bench that fails leaves its
# rows at "—". BUDGET_LONG_CALL_MINUTES=0 leaves out the long call; `make bench-budget-table`
# only prints the table from the last figures.
.PHONY: bench-budget bench-budget-table
BUDGET_FIGURES = $(ROOT)/build/bench/figures.jsonl
BUDGET_LONG_CALL_MINUTES ?= 20
# The figures file starts afresh, keeping only what `make test` recorded (not rerun here).
bench-budget: core-build speech-build localservice-build
	if [ -f $(BUDGET_FIGURES) ]; then grep '"bench":"make-test"' $(BUDGET_FIGURES) >$(BUDGET_FIGURES).kept || true; \
	  mv $(BUDGET_FIGURES).kept $(BUDGET_FIGURES); fi
	cd e2e && export ZUB_BENCH_FIGURES=$(BUDGET_FIGURES); \
	  for bench in "bundle-size.ts" "home-memory.ts 3" "start-paint.ts 5" "live-call-screen-cpu.ts" "review-render.ts" \
	    $$([ "$(BUDGET_LONG_CALL_MINUTES)" = 0 ] || echo "long-call.ts:$(BUDGET_LONG_CALL_MINUTES)"); do \
	    echo "== bench $${bench/:/ }"; npx tsx bench/$${bench/:/ } || echo "== bench $${bench/:/ } failed; its figures show as —"; \
	  done
	cd e2e && npx tsx bench/budget.ts $(BUDGET_FIGURES)

bench-budget-table:
	cd e2e && npx tsx bench/budget.ts $(BUDGET_FIGURES)
