# Local service targets.
.PHONY: localservice-build localservice-test localservice-lint
localservice-build:
	@true

localservice-test:
	cd localservice && npx vitest run

localservice-lint:
	cd localservice && npx tsc --noEmit
