# Call engine targets: sanitizer runs of the core tests, benchmarks, fuzzing.
.PHONY: core-test-sanitizers core-bench core-fuzz
core-test-sanitizers:
	@echo "core-test-sanitizers: nothing yet"

core-bench:
	@echo "core-bench: nothing yet"

core-fuzz:
	@echo "core-fuzz: nothing yet"
