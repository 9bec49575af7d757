# Local service targets.
.PHONY: localservice-build localservice-test localservice-lint
localservice-build:
	@true

# The speech stand-in's tests run in speech-test; tests here may still start the recogniser.
localservice-test: speech-build
	cd localservice && npx vitest run --passWithNoTests --exclude 'src/speech/**'

localservice-lint:
	cd localservice && npx tsc --noEmit
