# UI targets. The build lands in dist/ at the repo root, which the core embeds.
.PHONY: ui-build ui-test ui-lint
ui-build:
	cd ui && npm run --silent build

ui-test:
	cd ui && npx vitest run

ui-lint:
	cd ui && npm run --silent lint
