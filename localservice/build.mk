# Local service targets. The service runs from its TypeScript sources (tsx), so building is
# type-checking; `localservice/bin/localservice --help` lists what it can do.
.PHONY: localservice-build localservice-test localservice-lint localservice-bench
localservice-build:
	cd localservice && npx tsc --noEmit

# The speech stand-in's tests run in speech-test; tests here may still start the recogniser.
localservice-test: speech-build
	cd localservice && npx vitest run --passWithNoTests --exclude 'src/speech/**'

# Type checks, then ESLint through the UI's install (the service has none of its own).
localservice-lint:
	cd localservice && npx tsc --noEmit
	ui/node_modules/.bin/eslint -c ui/eslint.node.config.js localservice

# Figures only: request throughput of a simple endpoint over loopback, rule timings, and the
# heaviest requests the size limits allow.
localservice-bench:
	cd localservice && npx tsx bench/throughput.ts 5 32 && npx tsx bench/rules.ts && npx tsx bench/worst-requests.ts
