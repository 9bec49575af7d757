# UI targets. The build lands in dist/ at the repo root, which the core embeds.
.PHONY: ui-build ui-test ui-lint ui-bench
ui-build:
	cd ui && npm run --silent build

ui-test:
	cd ui && npx vitest run

# Type checks and ESLint (the layering zones among them); part of `make test`.
ui-lint:
	cd ui && npm run --silent lint

# Prints figures (a two-hour live call folded and drawn); asserts nothing.
ui-bench:
	cd ui && NODE_ENV=production npx vitest run --config bench/vitest.config.ts
