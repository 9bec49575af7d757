# Call engine targets: sanitizer runs of the core tests, benchmarks, fuzzing.
.PHONY: core-test-sanitizers core-bench core-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_event_stream fuzz_transcript fuzz_update_signature fuzz_release_answer fuzz_package \
  fuzz_deep_links fuzz_bridge_request

# The core tests again under AddressSanitizer+UBSan and under ThreadSanitizer.
core-test-sanitizers:
	@set -e; for preset in asan tsan; do \
	  echo "core-test-sanitizers: $$preset"; \
	  (cd core && cmake --preset $$preset >/dev/null && cmake --build --preset $$preset -j2 \
	    && ctest --preset $$preset -j2); \
	done

# Google Benchmark programs; they print figures and assert nothing.
core-bench:
	cd core && cmake --preset bench >/dev/null
	cd core && cmake --build --preset bench -j2 --target audio_bench event_stream_bench stream_latency_bench journal_bench \
	  sides_bench
	build/bench/bench/audio_bench
	build/bench/bench/event_stream_bench
	build/bench/bench/stream_latency_bench
	build/bench/bench/journal_bench
	@# On a private PulseAudio: a microphone sink and the speakers, the default output.
	@set -e; rig=build/bench/pulse-rig; scripts/pulse-rig start $$rig; \
	  eval "$$(scripts/pulse-rig env $$rig)"; build/bench/bench/sides_bench || status=$$?; \
	  scripts/pulse-rig stop $$rig; exit $${status:-0}

# Each libFuzzer target for FUZZ_SECONDS, starting from the seeds in core/fuzz/corpus.
core-fuzz:
	cd core && cmake --preset fuzz >/dev/null
	cd core && cmake --build --preset fuzz -j2 --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	  corpus=build/fuzz/corpus/$$target; mkdir -p $$corpus; \
	  seeds=core/fuzz/corpus/$${target#fuzz_}; \
	  echo "core-fuzz: $$target for $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=build/fuzz/ $$corpus $$seeds; \
	done
