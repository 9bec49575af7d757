# Realtime voice figures: a one-minute practice conversation with the local voice model
# through a private PulseAudio rig (microphone and speaker null sinks), with echo cancellation
# and without.
.PHONY: voice-bench
VOICE_BENCH_RIG := build/voice-bench-rig
VOICE_BENCH_SECONDS ?= 60

voice-bench: core-build speech-build
	cd core && cmake --build --preset $(CORE_PRESET) -j2 --target voice_bench
	scripts/pulse-rig start $(VOICE_BENCH_RIG)
	eval "$$(scripts/pulse-rig env $(VOICE_BENCH_RIG))" && build/$(CORE_PRESET)/tests/voice/voice_bench $(VOICE_BENCH_SECONDS) \
	  && build/$(CORE_PRESET)/tests/voice/voice_bench $(VOICE_BENCH_SECONDS) --no-echo-cancellation; \
	  status=$$?; scripts/pulse-rig stop $(VOICE_BENCH_RIG); exit $$status
