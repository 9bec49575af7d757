# Streaming speech stand-in: the native recogniser helper and its tests.
.PHONY: speech-build speech-test
speech-build:
	@true

speech-test:
	@true
